#include "app/royxat/http_tester_manba.h"

#include "app/core/json_oquvchi.h"

namespace zumrak {

namespace {

const QString yol = QStringLiteral("/exams/waiting");

// QUrlQuery would leave "+" as it is, which servers read as a space: every value goes out
// fully percent-encoded instead.
void sorovgaQosh(QString& qator, const char* kalit, const QString& qiymat) {
    if (!qator.isEmpty()) qator += QLatin1Char('&');
    qator += QLatin1String(kalit) + QLatin1Char('=') +
             QString::fromLatin1(QUrl::toPercentEncoding(qiymat));
}

}  // namespace

HttpTesterManba::HttpTesterManba(Stansiya stansiya, HttpMuddatlar muddatlar)
    : _stansiya(std::move(stansiya)), _mijoz(_stansiya.api, muddatlar, TanaBosqichi::alohida) {}

QUrlQuery HttpTesterManba::_sorovQatori(Filtr filtr, const std::optional<QString>& kursor,
                                        const QString& query, int limit) {
    QString qator;
    sorovgaQosh(qator, "v", QStringLiteral("2"));
    const QString q = query.trimmed();
    if (!q.isEmpty()) sorovgaQosh(qator, "q", q);
    if (filtr != Filtr::hammasi) sorovgaQosh(qator, "filter", wire(filtr));
    if (kursor) sorovgaQosh(qator, "cursor", *kursor);
    sorovgaQosh(qator, "limit", QString::number(limit));
    return QUrlQuery(qator);
}

QUrl HttpTesterManba::manzil(Filtr filtr, const std::optional<QString>& kursor,
                             const QString& query, int limit) const {
    return manzilYasa(_stansiya.api, yol, _sorovQatori(filtr, kursor, query, limit));
}

QCoro::Task<RoyxatSahifasi> HttpTesterManba::royxat(Filtr filtr, int limit, QString query,
                                                    std::optional<QString> kursor) {
    HttpSorov sorov;
    sorov.yol = yol;
    sorov.sorov = _sorovQatori(filtr, kursor, query, limit);
    // Nothing of `this` is touched after the wait: the service may go away meanwhile.
    const HttpJavob javob = co_await _mijoz.yuborQaytarib(std::move(sorov), _stansiya);
    if (javob.holat < 200 || javob.holat > 299) throw AloqaXatosi::holatdan(javob.holat);
    co_return javobShakli([&] { return RoyxatSahifasi::oqi(jsonTana(javob.matn)); });
}

}  // namespace zumrak
