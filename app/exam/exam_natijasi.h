#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace zumrak {

// The student's next step after a passed exam. `type` is the step kind's wire value as sent
// (empty when missing).
struct KeyingiQadam {
    int number = 0;
    QString type;
    QString topic;

    bool operator==(const KeyingiQadam&) const = default;
};

// The final result of an attempt.
struct ExamNatijasi {
    bool otdi = false;                   // "status" "OTDI"; else "YIQILDI"
    std::optional<QString> reason;       // the server's failure reason
    int correctCount = 0;
    int totalQuestions = 0;
    std::optional<int> durationSec;
    std::optional<KeyingiQadam> next;    // only when passed
    bool retakeNeedsTest = true;         // false only when the server says exactly false

    // Nothing unless the value is an object whose "status" is "OTDI" or "YIQILDI".
    static std::optional<ExamNatijasi> oqi(const QJsonValue& qiymat, const QString& yol = {});
    bool operator==(const ExamNatijasi&) const = default;
};

}  // namespace zumrak
