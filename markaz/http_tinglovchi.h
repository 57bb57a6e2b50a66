#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QHostAddress>
#include <QIODevice>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <memory>
#include <optional>

namespace zumrak::markaz {

using Sarlavhalar = QList<QPair<QByteArray, QByteArray>>;

struct HttpSorov {
    QByteArray usul;
    QByteArray yol;          // the path as sent (percent-encoded), without the query
    QByteArray sorovQatori;  // the query, without '?'
    Sarlavhalar sarlavhalar;
    QByteArray tana;
    QHostAddress manzil;     // the peer
    bool yopilsin = false;   // the client does not keep the connection after this reply

    // The first header of that name (case-insensitive), or empty.
    QByteArray sarlavha(QByteArrayView nom) const;
};

struct HttpJavob {
    int holat = 200;
    QByteArray turi;
    QByteArray tana;
    std::shared_ptr<QIODevice> oqim;  // an open file streamed instead of `tana`
    Sarlavhalar sarlavhalar;
};

// What one client may take. A request larger or slower than this is refused, connections beyond
// the counts are turned away, and a socket's buffers stay bounded while a reply is prepared, so
// one client cannot use up the server's memory or sockets.
struct HttpChegaralar {
    int sarlavhaBayt = 16 * 1024;  // request line and headers
    int sarlavhaSoni = 100;
    qint64 tanaBayt = 64 * 1024;
    int sorovMs = 10'000;          // a whole request, from its first byte (or the connection's start)
    int boshMs = 30'000;           // a kept connection waiting for its next request, or a stalled reader
    int ulanishlar = 512;
    int manzilUlanishlari = 32;
};

// The request line and headers, read: the request without its body and how long the body is, or
// the status to refuse the request with.
struct SorovBoshi {
    HttpSorov sorov;
    qint64 tanaUzunligi = 0;
    bool davomKutadi = false;  // "Expect: 100-continue"
    int rad = 0;               // 0, or the refusal status
};

// Reads the head of a request: `bosh` runs up to the empty line, without it.
SorovBoshi sorovBoshiniOqi(QByteArrayView bosh, const HttpChegaralar& ch);

// One key per client for counting: an IPv4 address (also when mapped into IPv6) or the /64
// network of an IPv6 address, which one machine can fill with addresses of its own.
QString manzilKaliti(const QHostAddress& a);

class HttpUlanish;

// The way back to the client of one request: answer now or later, once. A reply for a connection
// that has closed meanwhile is dropped.
class JavobYoli {
public:
    JavobYoli() = default;
    void ber(HttpJavob j) const;

private:
    friend class HttpUlanish;
    JavobYoli(HttpUlanish* u, quint64 raqam);
    QPointer<QObject> _ulanish;
    quint64 _raqam = 0;
};

// A small HTTP/1.1 server: keep-alive, one request at a time per connection (so replies keep the
// order of requests), bodies by Content-Length only, optional TLS. The handler is called on this
// object's thread and answers through the JavobYoli whenever it is ready.
class HttpTinglovchi : public QTcpServer {
public:
    using Ishlovchi = std::function<void(const HttpSorov&, const JavobYoli&)>;
    // Requests the connection layer refuses by itself (method and path when known).
    using RadJurnali = std::function<void(const QByteArray& usul, const QByteArray& yol, int holat)>;

    HttpTinglovchi(const HttpChegaralar& ch, Ishlovchi ishlovchi, RadJurnali jurnal, QObject* ota = nullptr);
    ~HttpTinglovchi() override;

    void tlsBer(const QSslConfiguration& c) { _tls = c; }

protected:
    void incomingConnection(qintptr deskriptor) override;

private:
    friend class HttpUlanish;
    void _ketdi(HttpUlanish* u, const QString& kalit);

    HttpChegaralar _ch;
    Ishlovchi _ishlovchi;
    RadJurnali _jurnal;
    std::optional<QSslConfiguration> _tls;
    QHash<QString, int> _manzilSoni;
    QList<HttpUlanish*> _ulanishlar;
};

// The body of a refusal the connection layer sends on its own.
QByteArray httpRadTanasi(int holat);

}  // namespace zumrak::markaz
