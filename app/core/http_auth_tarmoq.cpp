#include "app/core/http_auth_tarmoq.h"

namespace zumrak {

HttpAuthTarmoq::HttpAuthTarmoq(QUrl api, HttpMuddatlar muddatlar)
    : _mijoz(std::move(api), muddatlar) {}

QCoro::Task<AuthJavob> HttpAuthTarmoq::post(QString amal, TartibliObyekt tana,
                                            std::optional<QString> token) {
    HttpSorov sorov;
    sorov.usul = "POST";
    sorov.yol = QStringLiteral("/auth/") + amal;
    sorov.jsonTana = jsonYoz(tana);
    // The client copies what it needs, so this object may go away while the request runs.
    auto kutish = _mijoz.yubor(std::move(sorov), std::move(token));
    const HttpJavob javob = co_await std::move(kutish);
    co_return AuthJavob{javob.holat, jsonOqi(javob.matn)};
}

}  // namespace zumrak
