#include "app/royxat/tester_kodi.h"

#include "app/core/json_oquvchi.h"

#include <array>

namespace zumrak {

namespace {

constexpr std::array<const char*, 6> kodSimlari{"TAYYOR", "UZILGAN", "ERTAGA", "QAYTA", "BLOK", "YOQ"};

}  // namespace

QString wire(TesterKodi k) { return QString::fromUtf8(kodSimlari[static_cast<std::size_t>(k)]); }

TesterKodi testerKodiOqi(const QJsonValue& qiymat) {
    if (qiymat.isString()) {
        const QString m = qiymat.toString();
        for (std::size_t i = 0; i < kodSimlari.size(); ++i)
            if (m == QLatin1String(kodSimlari[i])) return static_cast<TesterKodi>(i);
    }
    throw ShaklXatosi(QStringLiteral("noma'lum holat kodi: ") + qiymatMatni(qiymat, false));
}

}  // namespace zumrak
