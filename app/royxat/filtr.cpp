#include "app/royxat/filtr.h"

#include "app/core/json_oquvchi.h"

namespace zumrak {

namespace {

struct FiltrYozuvi {
    Filtr f;
    const char* wire;
    const char* label;
};

constexpr std::array<FiltrYozuvi, 4> jadval{{
    {Filtr::hammasi, "all", "Hammasi"},
    {Filtr::tayyor, "ready", "Tayyor"},
    {Filtr::uzilgan, "resume", "Uzilgan"},
    {Filtr::bugunEmas, "blocked", "Bugun emas"},
}};

const FiltrYozuvi& filtrYozuviniOl(Filtr f) { return jadval[static_cast<std::size_t>(f)]; }

}  // namespace

QString wire(Filtr f) { return QString::fromUtf8(filtrYozuviniOl(f).wire); }
QString label(Filtr f) { return QString::fromUtf8(filtrYozuviniOl(f).label); }

Filtr filtrOqi(const QJsonValue& qiymat) {
    if (qiymat.isString()) {
        const QString m = qiymat.toString();
        for (const FiltrYozuvi& y : jadval)
            if (m == QLatin1String(y.wire)) return y.f;
    }
    throw ShaklXatosi(QStringLiteral("noma'lum filtr: ") + qiymatMatni(qiymat, false));
}

}  // namespace zumrak
