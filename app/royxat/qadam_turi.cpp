#include "app/royxat/qadam_turi.h"

#include "app/core/json_oquvchi.h"

#include <array>

namespace zumrak {

namespace {

struct QadamYozuvi {
    const char* wire;
    const char* label;
    const char* rasm;
};

constexpr std::array<QadamYozuvi, 5> qadamJadvali{{
    {"GRAMMATIKA", "Grammatika", "assets/dizayn/img/grammatika.png"},
    {"LUGAT", "Lug'at", "assets/dizayn/img/lugat.png"},
    {"SHADOWING", "Shadowing", "assets/dizayn/img/shadowing.png"},
    {"SPEAKING", "Speaking", "assets/dizayn/img/speaking.png"},
    {"SHAXSIY_RIVOJLANISH", "Shaxsiy rivojlanish", qadamYoqRasmi},
}};

const QadamYozuvi& qadamYozuviniOl(QadamTuri t) {
    return qadamJadvali[static_cast<std::size_t>(t)];
}

}  // namespace

QString wire(QadamTuri t) { return QString::fromUtf8(qadamYozuviniOl(t).wire); }
QString label(QadamTuri t) { return QString::fromUtf8(qadamYozuviniOl(t).label); }
QString rasm(QadamTuri t) { return QString::fromUtf8(qadamYozuviniOl(t).rasm); }
QString rasm(const std::optional<QadamTuri>& t) {
    return t ? rasm(*t) : QString::fromUtf8(qadamYoqRasmi);
}

QadamTuri qadamTuriOqi(const QJsonValue& qiymat) {
    if (qiymat.isString()) {
        const QString m = qiymat.toString();
        for (std::size_t i = 0; i < qadamJadvali.size(); ++i)
            if (m == QLatin1String(qadamJadvali[i].wire)) return static_cast<QadamTuri>(i);
    }
    throw ShaklXatosi(QStringLiteral("noma'lum qadam turi: ") + qiymatMatni(qiymat, false));
}

}  // namespace zumrak
