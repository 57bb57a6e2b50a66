#include "app/exam/exam_urinishi.h"

#include "app/core/json_oquvchi.h"

namespace zumrak {

ExamUrinishi ExamUrinishi::oqi(const QJsonValue& qiymat) {
    const JsonOquvchi j = JsonOquvchi::obyektga(qiymat);
    ExamUrinishi u;
    u.attemptId = j.matn(QStringLiteral("attemptId"));
    if (u.attemptId.isEmpty() || u.attemptId == u"." || u.attemptId == u"..")
        throw ShaklXatosi(QStringLiteral("\"attemptId\" yaroqsiz: ") +
                          qiymatMatni(QJsonValue(u.attemptId)));
    u.status = j.matn(QStringLiteral("status"));
    u.totalQuestions = j.son(QStringLiteral("totalQuestions"));
    u.answeredCount = j.son(QStringLiteral("answeredCount"));
    // Not every server sends it; anything but a count is read as not saying.
    try {
        u.correctCount = j.sonYoki(QStringLiteral("correctCount"));
    } catch (const ShaklXatosi&) {
    }
    u.maxMistakes = j.sonYoki(QStringLiteral("maxMistakes")).value_or(1);
    u.resumed = j.aniqRost(QStringLiteral("resumed"));
    u.questionState = savolHolatiOqi(j.qiymat(QStringLiteral("questionState")));
    const QJsonValue savol = j.qiymat(QStringLiteral("question"));
    if (savol.isObject()) u.question = ExamSavoli::oqi(savol, QStringLiteral("question"));
    u.serverNow = j.vaqt(QStringLiteral("serverNow"));
    u.result = ExamNatijasi::oqi(j.qiymat(QStringLiteral("result")), QStringLiteral("result"));
    return u;
}

}  // namespace zumrak
