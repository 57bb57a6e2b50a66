#pragma once

#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace zumrak {

// Time limits of the update client. A stalled server fails the exchange instead of keeping
// the updater busy until the program restarts; a slow but steady download is never cut.
struct YangilanishMuddatlari {
    qint64 ochishMs = 15000;     // connect and TLS, until the request is written
    qint64 sarlavhaMs = 30000;   // until the response headers arrive
    qint64 manifestMs = 30000;   // the whole manifest body
    qint64 jimlikMs = 60000;     // the longest silence between two pieces of a download
};

// The update server: the manifest of the newest version and the version's zip file. No token
// is sent; the server's answer is trusted only through the digest the manifest names.
class HttpYangilanishTarmogi {
public:
    explicit HttpYangilanishTarmogi(QUrl asos, YangilanishMuddatlari muddatlar = {});
    ~HttpYangilanishTarmogi();
    HttpYangilanishTarmogi(const HttpYangilanishTarmogi&) = delete;
    HttpYangilanishTarmogi& operator=(const HttpYangilanishTarmogi&) = delete;

    const QUrl& asos() const { return _asos; }
    const YangilanishMuddatlari& muddatlar() const { return _muddatlar; }

    // GET "/app/exam/latest" without caching. Nothing on 404 (nothing published); the JSON
    // value on 200. Throws AloqaXatosi for a socket failure, a time-out or any other status
    // ("manifest HTTP " + status), YangilanishXatosi for a body that is not UTF-8 JSON or is
    // larger than `manifestChegarasi`.
    QCoro::Task<std::optional<QJsonValue>> manifest();

    // GET "/app/exam/files/" + the name as one percent-encoded component, streamed into
    // `maqsad` piece by piece. A body longer than `chegara` is cut off after one byte more, so
    // the file's length shows the excess and no more arrives. Throws AloqaXatosi (socket,
    // time-out, "fayl HTTP " + status; the partial file is removed) or YangilanishXatosi (the
    // file could not be written).
    QCoro::Task<> yukla(QString fayl, QString maqsad, qint64 chegara);

    static constexpr qint64 manifestChegarasi = 1024 * 1024;

    struct Ichki;

private:
    QUrl _asos;
    YangilanishMuddatlari _muddatlar;
    std::shared_ptr<Ichki> _ichki;
};

// The update server's base: the built-in production base, whatever the station file says.
// Builds made for tests (ZUMRAK_YANGILANISH_MUHITI) also take ZUMRAK_YANGILANISH_ASOSI from
// the environment; a release build has no such switch.
QUrl yangilanishAsosi();

}  // namespace zumrak
