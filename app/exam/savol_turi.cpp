#include "app/exam/savol_turi.h"

#include "app/core/json_oquvchi.h"

#include <array>

namespace zumrak {

namespace {

constexpr std::array<const char*, 4> turSimlari{"BOSH_JOY", "TARJIMA_TANLASH", "SOZ_KARTOCHKA",
                                            "AYTING"};

}  // namespace

QString wire(SavolTuri t) { return QString::fromUtf8(turSimlari[static_cast<std::size_t>(t)]); }

SavolTuri savolTuriOqi(const QJsonValue& qiymat) {
    if (qiymat.isString()) {
        const QString m = qiymat.toString();
        for (std::size_t i = 0; i < turSimlari.size(); ++i)
            if (m == QLatin1String(turSimlari[i])) return static_cast<SavolTuri>(i);
    }
    throw ShaklXatosi(QStringLiteral("noma'lum savol turi: ") + qiymatMatni(qiymat, false));
}

}  // namespace zumrak
