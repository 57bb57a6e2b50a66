#pragma once

#include "app/core/http_mijoz.h"
#include "app/core/stansiya.h"
#include "app/exam/exam_manba.h"
#include "app/exam/exam_rad.h"

#include <QByteArray>
#include <QJsonValue>
#include <QUrl>

#include <optional>

namespace zumrak {

// The exam endpoints under "/exams/". The token is read from the station record for every
// request; after a 401 that the session refreshes, the request goes once more.
class HttpExamManba final : public ExamManba {
public:
    static constexpr HttpMuddatlar standartMuddatlar{5000, 10000, 10000};

    explicit HttpExamManba(Stansiya stansiya, HttpMuddatlar muddatlar = standartMuddatlar);

    QCoro::Task<ExamUrinishi> boshla(QString studentId) override;
    QCoro::Task<ExamUrinishi> savol(QString attemptId) override;
    QCoro::Task<JavobNatijasi> javob(QString attemptId, QString questionId,
                                     int optionIndex) override;
    QCoro::Task<JavobNatijasi> nutqJavob(QString attemptId, QString questionId,
                                         QString givenAnswer) override;
    QCoro::Task<std::optional<ExamNatijasi>> tugat(
        QString attemptId, std::optional<QString> reason = std::nullopt) override;
    QCoro::Task<ExamUrinishi> holat(QString attemptId) override;
    QCoro::Task<> qaytaOch(QString studentId) override;

    // The base without trailing "/", then "/exams/", then `yol`.
    QUrl manzil(const QString& yol) const;
    // An attempt id as one path segment, percent-encoded. Ids that cannot be one segment
    // ("", ".", "..") are refused with std::invalid_argument.
    static QString segment(const QString& attemptId);

private:
    // The decoded answer of a 2xx; every other outcome is an error.
    QCoro::Task<QJsonValue> _sorov(QByteArray usul, QString yol,
                                   std::optional<TartibliObyekt> tana = std::nullopt);
    static QJsonValue _tahlil(int holat, const QString& matn);
    // Reading a record: every failure but AloqaXatosi becomes "javob shakli noto'g'ri: ...".
    template <class F>
    static auto _shakl(F&& oqish) -> decltype(oqish());

    Stansiya _stansiya;
    HttpMijoz _mijoz;
};

}  // namespace zumrak
