#pragma once

#include "app/exam/savol_turi.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace zumrak {

// One question as the server issued it. Its "issuedAt" is checked, not kept.
struct ExamSavoli {
    QString id;
    int number = 0;  // 1-based position in the exam
    int total = 0;
    SavolTuri type = SavolTuri::tarjima;
    std::optional<QString> prompt;
    QStringList options;                      // the variants' texts, in order
    QString speakText;                        // empty when none
    QString speakLang = QStringLiteral("en-US");
    QDateTime deadlineAt;                     // end of the answer window, server time, UTC
    int readMs = 0;
    int answerMs = 0;
    bool hideText = false;                    // answered by speaking, not by clicking
    QStringList sttOptions;                   // phrases the recogniser listens for
    std::optional<QString> shart;             // instruction line
    bool muddatsiz = false;                   // "timed" exactly false: no deadline

    // `yol` names the question in error messages; without it a non-object is
    // "javob obyekt emas".
    static ExamSavoli oqi(const QJsonValue& qiymat, const QString& yol = {});
    bool operator==(const ExamSavoli&) const = default;
};

}  // namespace zumrak
