#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <memory>

#include "app/core/http_mijoz.h"
#include "app/platforma/kanal_ovoz.h"

namespace zumrak {

// The text as the server and the cache see it: every run of white space one space, trimmed.
QString ovozMatni(const QString& matn);

// The cache file's name: hex SHA-256 of a voice prefix ("reradori-v2" for Uzbek, "zuza-v2" for
// anything else), a line feed and the normalised text, then ".mp3".
QString ovozFayliNomi(const QString& matn, const QString& til);

// An ID3 tag or an MPEG frame header, in at least 8 bytes.
bool mp3mi(const QByteArray& baytlar);

// The server's recorded voice, downloaded once per text and voice and then played from disk.
// A text the server refused (400/404) is not asked for again while the program runs; after a
// 503 no download is tried for ten minutes.
class HttpOvozManba {
public:
    static constexpr const char* yol = "/ovoz";
    static constexpr HttpMuddatlar muddatlar{4000, 12000, 12000};
    static constexpr qint64 kutishMs = 600'000;

    // `token` is asked at the moment of every request; `papka` is created when first needed.
    HttpOvozManba(QUrl asos, TokenOquvchi token, QString papka);
    ~HttpOvozManba();
    HttpOvozManba(const HttpOvozManba&) = delete;
    HttpOvozManba& operator=(const HttpOvozManba&) = delete;

    // The path of the complete cache file of the text. Throws OvozYuklanmadi (or FaylXatosi
    // when the file could not be written).
    QCoro::Task<QString> operator()(QString matn, QString til = QStringLiteral("en-US")) const;
    // The same as the recorded-voice source of KanalOvoz; it keeps the cache state alive.
    Mp3Manba mp3Manba() const;

    struct Ichki;

private:
    std::shared_ptr<Ichki> _ichki;
};

}  // namespace zumrak
