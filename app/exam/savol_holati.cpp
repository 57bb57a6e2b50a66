#include "app/exam/savol_holati.h"

#include <array>

namespace zumrak {

namespace {

constexpr std::array<const char*, 3> simlar{"JONLI", "BERILMAGAN", "UZILGAN"};

}  // namespace

QString wire(SavolHolati h) { return QString::fromUtf8(simlar[static_cast<std::size_t>(h)]); }

std::optional<SavolHolati> savolHolatiOqi(const QJsonValue& qiymat) {
    if (!qiymat.isString()) return std::nullopt;
    const QString m = qiymat.toString();
    for (std::size_t i = 0; i < simlar.size(); ++i)
        if (m == QLatin1String(simlar[i])) return static_cast<SavolHolati>(i);
    return std::nullopt;
}

}  // namespace zumrak
