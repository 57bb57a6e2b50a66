#pragma once

#include "app/core/http_auth_tarmoq.h"
#include "app/core/stansiya.h"
#include "app/core/stansiya_sessiyasi.h"
#include "ortaq/kutib_ol.h"
#include "ortaq/sinov_server.h"

#include <QJsonObject>

#include <memory>

namespace zumrak::sinov {

// A station record on the test server's base, with a session or without.
inline Stansiya stansiya(const QUrl& api, std::shared_ptr<StansiyaSessiyasi> sessiya = nullptr) {
    Stansiya s;
    s.api = api;
    s.sessiya = std::move(sessiya);
    return s;
}

// A session signed in on the test server with access token "a1" and refresh token "r1".
inline std::shared_ptr<StansiyaSessiyasi> kirganSessiya(SinovServer& server) {
    server.navbat(QStringLiteral("/api/auth/login"),
                  SinovJavob::json(200, QJsonObject{{"accessToken", "a1"},
                                                    {"refreshToken", "r1"},
                                                    {"user", QJsonObject{{"role", "EXAM_STATION"}}}}));
    auto s = std::make_shared<StansiyaSessiyasi>(
        QStringLiteral("parol"), std::make_shared<HttpAuthTarmoq>(server.asos()),
        QStringLiteral("+998901234567"));
    kutibOl(s->kir(QStringLiteral("parol")));
    return s;
}

}  // namespace zumrak::sinov
