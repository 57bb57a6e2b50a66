#include "app/royxat/oquvchi.h"

#include "app/core/json_oquvchi.h"

namespace zumrak {

Qadam Qadam::oqi(const JsonOquvchi& j) {
    Qadam q;
    q.number = j.son(QStringLiteral("number"));
    q.type = qadamTuriOqi(j.qiymat(QStringLiteral("type")));
    q.topic = j.matnYoki(QStringLiteral("topic")).value_or(QString());
    q.questions = j.son(QStringLiteral("questions"));
    return q;
}

Davom Davom::oqi(const JsonOquvchi& j) {
    j.matn(QStringLiteral("attemptId"));
    Davom d;
    d.answered = j.son(QStringLiteral("answered"));
    d.total = j.son(QStringLiteral("total"));
    d.fromQuestion = j.son(QStringLiteral("fromQuestion"));
    return d;
}

Sabab Sabab::oqi(const JsonOquvchi& j) {
    testerKodiOqi(j.qiymat(QStringLiteral("code")));
    Sabab s;
    s.step = j.sonYoki(QStringLiteral("step"));
    j.matnYoki(QStringLiteral("retakeOn"));
    return s;
}

Oquvchi Oquvchi::oqi(const QJsonValue& qiymat, const QString& yol) {
    const JsonOquvchi j = JsonOquvchi::obyektga(qiymat, yol);
    Oquvchi o;
    o.studentId = j.matn(QStringLiteral("studentId"));
    o.fullName = j.matn(QStringLiteral("fullName"));
    o.groupName = j.matnYoki(QStringLiteral("groupName"));
    o.code = testerKodiOqi(j.qiymat(QStringLiteral("code")));
    o.filter = filtrOqi(j.qiymat(QStringLiteral("filter")));
    const JsonOquvchi chip = j.ichki(QStringLiteral("chip"));
    o.text = chip.matn(QStringLiteral("text"));
    o.note = chip.matnYoki(QStringLiteral("note"));
    o.canStart = j.mantiq(QStringLiteral("canStart"));
    o.queue = j.sonlar(QStringLiteral("queue"));
    if (const auto s = j.ichkiYoki(QStringLiteral("step"))) o.step = Qadam::oqi(*s);
    if (const auto d = j.ichkiYoki(QStringLiteral("resume"))) o.resume = Davom::oqi(*d);
    if (const auto s = j.ichkiYoki(QStringLiteral("reason"))) o.reason = Sabab::oqi(*s);
    return o;
}

QString Oquvchi::osti() const {
    if (!groupName || groupName->isEmpty()) return {};
    return QStringLiteral("«") + *groupName + QStringLiteral("»");
}

std::optional<int> Oquvchi::yiqilganQadam() const {
    if (text != u"YIQILDI") return std::nullopt;
    if (reason && reason->step) return reason->step;
    if (!queue.isEmpty()) return queue.first();
    return std::nullopt;
}

}  // namespace zumrak
