#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include "app/core/reyestr.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zumrak {

class StansiyaSessiyasi;

// The station record. The one read from the file carries the password and no session; the one
// handed to the server clients carries the session and no password.
struct Stansiya {
    QUrl api;
    std::optional<QString> nom;
    std::optional<QString> telefon;
    std::optional<QString> parol;
    std::shared_ptr<StansiyaSessiyasi> sessiya;

    // The session's current bearer token, or nothing.
    std::optional<QString> joriyToken() const;
};

// The built-in production base, or the development base when the built-in text is not a URL.
QUrl standartApi(const QString& ichki = QStringLiteral(ZUMRAK_API_BASE));

// True for text that can serve as an API base: an absolute http(s) URL with a host.
bool apiManzilmi(const QUrl& url);

// The object of "stansiya.json" in the folder; nothing when the file is missing, unreadable,
// not UTF-8 or not a JSON object.
std::optional<QJsonObject> stansiyaFayliObyekti(const QString& papka);

// Reads "stansiya.json" in the folder. Never fails: every problem falls back per key.
QCoro::Task<Stansiya> stansiyaniOqi(QString papka);
Stansiya stansiyaFaylidan(const QString& papka);

// The station's display name from the station file, or nothing.
inline const Provider<QString> stansiyaProvider{QStringLiteral("stansiyaProvider"),
                                                [](Reyestr&) { return std::shared_ptr<QString>(); }};

}  // namespace zumrak
