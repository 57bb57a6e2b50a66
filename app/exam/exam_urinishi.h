#pragma once

#include "app/exam/exam_natijasi.h"
#include "app/exam/exam_savoli.h"
#include "app/exam/savol_holati.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace zumrak {

// An exam attempt as the server sees it.
struct ExamUrinishi {
    QString attemptId;
    QString status;          // "JARAYONDA" running, "OTDI" passed, "YIQILDI" failed
    int totalQuestions = 0;
    int answeredCount = 0;
    // Right answers so far, when the server says: tells a counted wrong answer from a right one
    // after a reconnect.
    std::optional<int> correctCount;
    int maxMistakes = 1;
    bool resumed = false;
    std::optional<SavolHolati> questionState;
    std::optional<ExamSavoli> question;
    QDateTime serverNow;     // UTC
    std::optional<ExamNatijasi> result;

    bool tugagan() const { return status != u"JARAYONDA"; }

    // Fails with ShaklXatosi; "javob obyekt emas" for anything but an object. An attempt id
    // that could not stand as one path segment ("", ".", "..") is refused here.
    static ExamUrinishi oqi(const QJsonValue& qiymat);
    bool operator==(const ExamUrinishi&) const = default;
};

}  // namespace zumrak
