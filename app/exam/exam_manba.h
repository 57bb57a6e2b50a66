#pragma once

#include "app/core/reyestr.h"
#include "app/exam/exam_natijasi.h"
#include "app/exam/exam_urinishi.h"
#include "app/exam/javob_natijasi.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zumrak {

// The exam protocol with the server. Failures are AloqaXatosi (no usable answer) or ExamRad
// (the server refused).
class ExamManba {
public:
    virtual ~ExamManba() = default;

    virtual QCoro::Task<ExamUrinishi> boshla(QString studentId) = 0;
    virtual QCoro::Task<ExamUrinishi> savol(QString attemptId) = 0;
    // `optionIndex` is 0-based into the question's `options`.
    virtual QCoro::Task<JavobNatijasi> javob(QString attemptId, QString questionId,
                                             int optionIndex) = 0;
    virtual QCoro::Task<JavobNatijasi> nutqJavob(QString attemptId, QString questionId,
                                                 QString givenAnswer) = 0;
    // `reason` is "vaqt" or "oyna"; nothing abandons a fresh attempt.
    virtual QCoro::Task<std::optional<ExamNatijasi>> tugat(
        QString attemptId, std::optional<QString> reason = std::nullopt) = 0;
    virtual QCoro::Task<ExamUrinishi> holat(QString attemptId) = 0;
    virtual QCoro::Task<> qaytaOch(QString studentId) = 0;
};

// The exam service; startup installs the HTTP client on the service station record.
inline const Provider<ExamManba> examManbaProvider{
    QStringLiteral("examManbaProvider"), [](Reyestr&) -> std::shared_ptr<ExamManba> {
        throw HolatXatosi("examManbaProvider berilmagan");
    }};

}  // namespace zumrak
