#pragma once

#include "app/core/http_mijoz.h"

#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zumrak {

// A reply of the auth endpoints: the status and the body as JSON (null when it is empty or
// not JSON).
struct AuthJavob {
    int holat = 0;
    QJsonValue tana;
};

// The sign-in transport: JSON POSTs under "/auth/". It never resends after a 401; the session
// decides what a refused token means.
class HttpAuthTarmoq {
public:
    static constexpr HttpMuddatlar standartMuddatlar{5000, 15000, 15000};

    explicit HttpAuthTarmoq(QUrl api, HttpMuddatlar muddatlar = standartMuddatlar);

    const QUrl& api() const { return _mijoz.asos(); }

    // `amal` is "login", "refresh" or "logout"; `token`, when given, goes out as the bearer.
    // Fails with AloqaXatosi only.
    QCoro::Task<AuthJavob> post(QString amal, TartibliObyekt tana,
                                std::optional<QString> token = std::nullopt);

private:
    HttpMijoz _mijoz;
};

}  // namespace zumrak
