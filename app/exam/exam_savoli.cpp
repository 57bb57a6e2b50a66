#include "app/exam/exam_savoli.h"

#include "app/core/json_oquvchi.h"

namespace zumrak {

ExamSavoli ExamSavoli::oqi(const QJsonValue& qiymat, const QString& yol) {
    const JsonOquvchi j = JsonOquvchi::obyektga(qiymat, yol);
    ExamSavoli s;
    s.id = j.matn(QStringLiteral("id"));
    s.number = j.son(QStringLiteral("number"));
    s.total = j.son(QStringLiteral("total"));
    s.type = savolTuriOqi(j.qiymat(QStringLiteral("type")));
    s.prompt = j.matnYoki(QStringLiteral("prompt"));
    if (const auto options = j.royxatYoki(QStringLiteral("options"))) {
        s.options.reserve(options->size());
        for (qsizetype i = 0; i < options->size(); ++i) {
            const QString ichki = j.yol(QStringLiteral("options")) + QStringLiteral("[%1]").arg(i);
            s.options.append(JsonOquvchi::obyektga(options->at(i), ichki).matn(QStringLiteral("text")));
        }
    }
    s.speakText = j.matnYoki(QStringLiteral("speakText")).value_or(QString());
    s.speakLang = j.matnYoki(QStringLiteral("speakLang")).value_or(QStringLiteral("en-US"));
    j.vaqt(QStringLiteral("issuedAt"));
    s.deadlineAt = j.vaqt(QStringLiteral("deadlineAt"));
    s.readMs = j.son(QStringLiteral("readMs"));
    s.answerMs = j.son(QStringLiteral("answerMs"));
    s.hideText = j.aniqRost(QStringLiteral("hideText"));
    if (const auto stt = j.royxatYoki(QStringLiteral("sttOptions"))) {
        // Only texts are phrases: a number or null turned into "5" or "null" would stand as a
        // phrase and keep the recogniser from falling back to the variants.
        for (const QJsonValue& v : *stt)
            if (v.isString()) s.sttOptions.append(v.toString());
    }
    s.shart = j.matnYoki(QStringLiteral("shart"));
    s.muddatsiz = j.aniqYolgon(QStringLiteral("timed"));
    return s;
}

}  // namespace zumrak
