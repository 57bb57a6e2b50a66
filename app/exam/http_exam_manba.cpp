#include "app/exam/http_exam_manba.h"

#include "app/core/json_oquvchi.h"
#include "app/core/shakl_xatosi.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <stdexcept>

namespace zumrak {

namespace {

const QByteArray post = QByteArrayLiteral("POST");
const QByteArray get = QByteArrayLiteral("GET");

}  // namespace

HttpExamManba::HttpExamManba(Stansiya stansiya, HttpMuddatlar muddatlar)
    : _stansiya(std::move(stansiya)), _mijoz(_stansiya.api, muddatlar) {}

QUrl HttpExamManba::manzil(const QString& yol) const {
    return manzilYasa(_stansiya.api, QStringLiteral("/exams/") + yol);
}

QString HttpExamManba::segment(const QString& attemptId) {
    if (attemptId.isEmpty() || attemptId == u"." || attemptId == u"..")
        throw std::invalid_argument("urinish raqami yo'l bo'lagi bo'la olmaydi");
    return QString::fromLatin1(QUrl::toPercentEncoding(attemptId));
}

template <class F>
auto HttpExamManba::_shakl(F&& oqish) -> decltype(oqish()) {
    return javobShakli(std::forward<F>(oqish));
}

QJsonValue HttpExamManba::_tahlil(int holat, const QString& matn) {
    const QJsonValue qiymat = jsonOqi(matn);
    if (holat >= 200 && holat <= 299) {
        if (qiymat.isNull() && !matn.isEmpty())
            throw AloqaXatosi(AloqaXatoTuri::server, QStringLiteral("javob shakli noto'g'ri"));
        return qiymat;
    }
    // A 401 here is one the session could not mend by refreshing: the account was refused.
    if (holat == 401) throw AloqaXatosi::holatdan(holat);
    if (holat == 408 || holat == 429 || holat >= 500)
        throw AloqaXatosi(AloqaXatoTuri::server, QStringLiteral("HTTP %1").arg(holat));

    const QJsonObject o = qiymat.toObject();  // anything but an object reads as {}
    const QJsonValue error = o.value(QStringLiteral("error"));
    const QJsonValue message = o.value(QStringLiteral("message"));
    QString xabar;
    if (message.isString()) {
        xabar = message.toString();
    } else if (message.isArray()) {
        QStringList qismlar;
        for (const QJsonValue& v : message.toArray()) qismlar << jsonMatni(v);
        xabar = qismlar.join(QStringLiteral("; "));
    } else {
        xabar = QStringLiteral("HTTP %1").arg(holat);
    }
    throw ExamRad(holat, error.isString() ? std::optional(error.toString()) : std::nullopt, xabar);
}

QCoro::Task<QJsonValue> HttpExamManba::_sorov(QByteArray usul, QString yol,
                                              std::optional<TartibliObyekt> jsonTana) {
    HttpSorov sorov;
    sorov.usul = std::move(usul);
    sorov.yol = QStringLiteral("/exams/") + yol;
    if (jsonTana) sorov.jsonTana = jsonYoz(*jsonTana);
    // Nothing of `this` is touched after the wait: the service may go away meanwhile.
    const HttpJavob javob = co_await _mijoz.yuborQaytarib(std::move(sorov), _stansiya);
    co_return _tahlil(javob.holat, javob.matn);
}

QCoro::Task<ExamUrinishi> HttpExamManba::boshla(QString studentId) {
    // Bodies are built before the await: GCC 12 cannot keep a braced list inside one.
    TartibliObyekt t;
    t.append({QStringLiteral("studentId"), studentId});
    t.append({QStringLiteral("deferQuestion"), true});
    const QJsonValue v = co_await _sorov(post, QStringLiteral("start"), std::move(t));
    co_return _shakl([&] { return ExamUrinishi::oqi(v); });
}

QCoro::Task<ExamUrinishi> HttpExamManba::savol(QString attemptId) {
    const QJsonValue v = co_await _sorov(post, segment(attemptId) + QStringLiteral("/question"));
    co_return _shakl([&] { return ExamUrinishi::oqi(v); });
}

QCoro::Task<JavobNatijasi> HttpExamManba::javob(QString attemptId, QString questionId,
                                                int optionIndex) {
    TartibliObyekt t;
    t.append({QStringLiteral("questionId"), questionId});
    t.append({QStringLiteral("optionIndex"), optionIndex});
    t.append({QStringLiteral("deferQuestion"), true});
    const QJsonValue v =
        co_await _sorov(post, segment(attemptId) + QStringLiteral("/answer"), std::move(t));
    co_return _shakl([&] { return JavobNatijasi::oqi(v); });
}

QCoro::Task<JavobNatijasi> HttpExamManba::nutqJavob(QString attemptId, QString questionId,
                                                    QString givenAnswer) {
    TartibliObyekt t;
    t.append({QStringLiteral("questionId"), questionId});
    t.append({QStringLiteral("givenAnswer"), givenAnswer});
    t.append({QStringLiteral("deferQuestion"), true});
    const QJsonValue v =
        co_await _sorov(post, segment(attemptId) + QStringLiteral("/answer"), std::move(t));
    co_return _shakl([&] { return JavobNatijasi::oqi(v); });
}

QCoro::Task<std::optional<ExamNatijasi>> HttpExamManba::tugat(QString attemptId,
                                                             std::optional<QString> reason) {
    TartibliObyekt t;
    if (reason) t.append({QStringLiteral("reason"), *reason});
    const QJsonValue v =
        co_await _sorov(post, segment(attemptId) + QStringLiteral("/finish"), std::move(t));
    // The server took the finish: that is what matters. A result that cannot be read is no
    // result; reporting a failure here would make the senders deliver a done verdict again.
    if (!v.isObject()) co_return std::nullopt;
    try {
        co_return ExamNatijasi::oqi(v.toObject().value(QStringLiteral("result")),
                                    QStringLiteral("result"));
    } catch (const ShaklXatosi&) {
        co_return std::nullopt;
    }
}

QCoro::Task<ExamUrinishi> HttpExamManba::holat(QString attemptId) {
    const QJsonValue v = co_await _sorov(get, segment(attemptId));
    co_return _shakl([&] { return ExamUrinishi::oqi(v); });
}

QCoro::Task<> HttpExamManba::qaytaOch(QString studentId) {
    TartibliObyekt t;
    t.append({QStringLiteral("studentId"), studentId});
    co_await _sorov(post, QStringLiteral("reopen"), std::move(t));
}

}  // namespace zumrak
