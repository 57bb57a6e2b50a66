#include "app/exam/savol_holati.h"

#include <array>

namespace zumrak {

namespace {

constexpr std::array<const char*, 3> holatSimlari{"JONLI", "BERILMAGAN", "UZILGAN"};

}  // namespace

QString wire(SavolHolati h) { return QString::fromUtf8(holatSimlari[static_cast<std::size_t>(h)]); }

std::optional<SavolHolati> savolHolatiOqi(const QJsonValue& qiymat) {
    if (!qiymat.isString()) return std::nullopt;
    const QString m = qiymat.toString();
    for (std::size_t i = 0; i < holatSimlari.size(); ++i)
        if (m == QLatin1String(holatSimlari[i])) return static_cast<SavolHolati>(i);
    return std::nullopt;
}

}  // namespace zumrak
