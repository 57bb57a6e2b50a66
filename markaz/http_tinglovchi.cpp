/*
 * Serves HTTP/1.x over plain or TLS sockets. HttpTinglovchi accepts each socket and answers 503
 * when the total or per-address count is full; otherwise it hands the socket to an HttpUlanish,
 * which it tracks both in a list and by address key. Each HttpUlanish buffers bytes, finds the end
 * of the head, parses it with sorovBoshiniOqi, waits for the Content-Length body, then calls the
 * handler with a JavobYoli tagged with a fresh request number. The reply returns through
 * JavobYoli::ber to javob, which writes it, streams any file in bounded chunks, then closes or
 * goes back to reading. One single-shot timer guards every phase, and each connection's destructor
 * reports back through _ketdi so the counts stay in step.
 */
#include "markaz/http_tinglovchi.h"

#include "markaz/rad.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

namespace zumrak::markaz {

namespace {

// Content-Type of every refusal body, both from _radEt and from the 503 sent before a connection
// is set up.
const QByteArray jsonTuri = QByteArrayLiteral("application/json; charset=utf-8");

// Bytes a socket may hold unread or unsent; past them the connection waits instead of buffering.
constexpr qint64 oqishTampon = 64 * 1024;
// Once more than this is pending on the socket, the reply is drained in the yozilmoqda phase and
// the next request waits for bytesWritten.
constexpr qint64 yozishChegarasi = 256 * 1024;
// Size of each read from a streamed file.
constexpr qint64 faylBolagi = 64 * 1024;
// After a refusal the client's remaining bytes are read and dropped this long before closing, so
// the close does not reset the connection before the client has read why.
constexpr int raddanKeyinMs = 1000;

// Reason phrase for the status line; any code not listed gets "Status", so the line stays well
// formed.
QByteArray sabab(int holat) {
    switch (holat) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Status";
    }
}

// The tchar set of the HTTP token grammar: letters, digits and these punctuation marks.
bool tokenBelgisi(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

// An empty name is not a token, so a header line that starts with ':' is refused.
bool tokenmi(QByteArrayView b) {
    if (b.isEmpty()) return false;
    for (char c : b)
        if (!tokenBelgisi(c)) return false;
    return true;
}

// Tab and visible ASCII and bytes above it; no other control character may stand in a value.
bool qiymatmi(QByteArrayView b) {
    for (char c : b) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t') || u == 0x7F) return false;
    }
    return true;
}

// True when every byte of b is in ruxsat; an empty b passes, so callers that need a value check
// emptiness themselves, as Content-Length does.
bool belgilardanmi(QByteArrayView b, QByteArrayView ruxsat) {
    for (char c : b)
        if (!ruxsat.contains(c)) return false;
    return true;
}

// Strips the optional spaces and tabs around a header value.
QByteArrayView qirq(QByteArrayView b) {
    while (!b.isEmpty() && (b.front() == ' ' || b.front() == '\t')) b = b.sliced(1);
    while (!b.isEmpty() && (b.back() == ' ' || b.back() == '\t')) b.chop(1);
    return b;
}

// Splits a comma list, trims and lowercases each item, and drops empty ones: "Keep-Alive, , Close"
// gives ["keep-alive", "close"].
QList<QByteArray> vergulBilan(const QByteArray& b) {
    QList<QByteArray> r;
    for (const QByteArray& q : b.split(','))
        if (const QByteArray t = q.trimmed().toLower(); !t.isEmpty()) r << t;
    return r;
}

}  // namespace

// Linear scan in header order, so the first of repeated headers wins; an absent header and an
// empty one both give an empty array.
QByteArray HttpSorov::sarlavha(QByteArrayView nom) const {
    for (const auto& [k, v] : sarlavhalar)
        if (QByteArrayView(k).compare(nom, Qt::CaseInsensitive) == 0) return v;
    return {};
}

// Stops at the first fault with rad set; fields parsed before it may already be filled in r.sorov.
SorovBoshi sorovBoshiniOqi(QByteArrayView bosh, const HttpChegaralar& ch) {
    SorovBoshi r;
    // Records the refusal status and returns r as it stands.
    auto rad = [&](int h) {
        r.rad = h;
        return r;
    };
    QList<QByteArrayView> satrlar;
    while (!bosh.isEmpty()) {
        // Lines end at LF, with a CR before it dropped, so bare-LF heads are read like CRLF ones.
        const qsizetype n = bosh.indexOf('\n');
        QByteArrayView s = n < 0 ? bosh : bosh.first(n);
        bosh = n < 0 ? QByteArrayView() : bosh.sliced(n + 1);
        if (s.endsWith('\r')) s.chop(1);
        satrlar << s;
    }
    if (satrlar.isEmpty()) return rad(400);

    // METHOD SP target SP HTTP/x.y
    const QByteArrayView birinchi = satrlar.first();
    const qsizetype a = birinchi.indexOf(' ');
    const qsizetype b = a < 0 ? -1 : birinchi.indexOf(' ', a + 1);
    // Exactly two spaces and a non-empty method: "GET /a HTTP/1.1" gives a=3, b=6, and a third
    // space means 400.
    if (a <= 0 || b < 0 || birinchi.indexOf(' ', b + 1) >= 0) return rad(400);
    const QByteArrayView usul = birinchi.first(a);
    const QByteArrayView nishon = birinchi.sliced(a + 1, b - a - 1);
    const QByteArrayView versiya = birinchi.sliced(b + 1);
    // Methods are uppercase ASCII letters only, at most 16 of them.
    if (usul.size() > 16 || !belgilardanmi(usul, "ABCDEFGHIJKLMNOPQRSTUVWXYZ")) return rad(400);
    if (!nishon.startsWith('/')) return rad(400);
    // The target may hold no space, control byte, DEL or non-ASCII byte.
    for (char c : nishon) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F) return rad(400);
    }
    bool bir0 = false;
    // Any other "HTTP/..." version is answered 505; anything else in that place is 400.
    if (versiya == "HTTP/1.0") bir0 = true;
    else if (versiya != "HTTP/1.1") return rad(versiya.startsWith("HTTP/") ? 505 : 400);

    HttpSorov& s = r.sorov;
    s.usul = usul.toByteArray();
    // Only the first '?' splits: "/a?b?c" gives path "/a" and query "b?c".
    const qsizetype savol = nishon.indexOf('?');
    s.yol = (savol < 0 ? nishon : nishon.first(savol)).toByteArray();
    if (savol >= 0) s.sorovQatori = nishon.sliced(savol + 1).toByteArray();

    // Lines after the request line are all header lines here, so their count is the header count.
    if (satrlar.size() - 1 > ch.sarlavhaSoni) return rad(431);
    std::optional<qint64> uzunlik;
    bool host = false;
    for (qsizetype i = 1; i < satrlar.size(); ++i) {
        const QByteArrayView q = satrlar[i];
        // A folded line (leading space) and a space before the colon are refused outright: they
        // are how one request gets read as two by different parsers.
        const qsizetype ikki = q.indexOf(':');
        if (ikki <= 0 || !tokenmi(q.first(ikki))) return rad(400);
        const QByteArrayView qiymat = qirq(q.sliced(ikki + 1));
        if (!qiymatmi(qiymat)) return rad(400);
        // Names are stored lowercased, which the comparisons below and sarlavha rely on.
        const QByteArray nom = q.first(ikki).toByteArray().toLower();
        s.sarlavhalar.append({nom, qiymat.toByteArray()});
        if (nom == "content-length") {
            // Digits only, at most 15 of them, so toLongLong cannot overflow; repeated
            // Content-Length headers must agree, e.g. 5 and 5 pass, 5 and 6 give 400.
            if (qiymat.isEmpty() || qiymat.size() > 15 || !belgilardanmi(qiymat, "0123456789")) return rad(400);
            const qint64 n = qiymat.toLongLong();
            if (uzunlik && *uzunlik != n) return rad(400);
            uzunlik = n;
        } else if (nom == "transfer-encoding") {
            // Bodies come with their length; chunked bodies are not read.
            return rad(411);
        } else if (nom == "host") {
            host = true;
        }
    }
    // HTTP/1.1 requires a Host header; HTTP/1.0 does not.
    if (!bir0 && !host) return rad(400);
    r.tanaUzunligi = uzunlik.value_or(0);

    const QList<QByteArray> ulanish = vergulBilan(s.sarlavha("connection"));
    // HTTP/1.0 closes unless the client asks for keep-alive; HTTP/1.1 keeps the connection unless
    // it asks for close.
    s.yopilsin = bir0 ? !ulanish.contains("keep-alive") : ulanish.contains("close");
    // The whole Expect value must be 100-continue, in any case; HTTP/1.0 never gets an interim
    // reply.
    r.davomKutadi = !bir0 && s.sarlavha("expect").toLower() == "100-continue";
    return r;
}

// toIPv4Address also succeeds for IPv4-mapped IPv6, so both forms share a key; other IPv6 keeps
// its first 8 bytes, e.g. 2001:db8:1:2:a:b:c:d becomes "2001:db8:1:2::/64".
QString manzilKaliti(const QHostAddress& a) {
    bool v4 = false;
    const quint32 x = a.toIPv4Address(&v4);
    if (v4) return QHostAddress(x).toString();
    if (a.protocol() == QAbstractSocket::IPv6Protocol) {
        Q_IPV6ADDR t = a.toIPv6Address();
        for (int i = 8; i < 16; ++i) t[i] = 0;
        return QHostAddress(t).toString() + QStringLiteral("/64");
    }
    return a.toString();
}

// Statuses without a message of their own, 400 among them, share the default text.
QByteArray httpRadTanasi(int holat) {
    QString xabar;
    switch (holat) {
    case 408: xabar = QStringLiteral("So'rov o'z vaqtida to'liq kelmadi"); break;
    case 411: xabar = QStringLiteral("So'rov tanasi Content-Length bilan yuborilishi kerak"); break;
    case 413: xabar = QStringLiteral("So'rov tanasi juda katta"); break;
    case 431: xabar = QStringLiteral("So'rov sarlavhalari juda katta"); break;
    case 503: xabar = QStringLiteral("Server band: ulanishlar juda ko'p"); break;
    case 505: xabar = QStringLiteral("Faqat HTTP/1.0 va HTTP/1.1"); break;
    default: xabar = QStringLiteral("So'rov noto'g'ri tuzilgan"); break;
    }
    return radTanasi(Rad(holat, QStringLiteral("SOROV_RAD"), xabar));
}

// One client connection: reads one request at a time, hands it over, writes its reply, then reads
// the next. While a reply is pending nothing more is read, so the socket's bounded buffer is all
// a client can fill.
class HttpUlanish : public QObject {
public:
    // The socket is parented to the connection so it is deleted with it; the read buffer bound
    // caps what Qt holds while reading is paused. An error ends the connection only once the
    // socket is unconnected.
    HttpUlanish(QTcpSocket* soket, HttpTinglovchi& t, QString kalit)
        : QObject(&t), _soket(soket), _t(t), _kalit(std::move(kalit)) {
        _soket->setParent(this);
        _soket->setReadBufferSize(oqishTampon);
        _taymer.setSingleShot(true);
        connect(&_taymer, &QTimer::timeout, this, [this] { _vaqtTugadi(); });
        connect(_soket, &QIODevice::readyRead, this, [this] { _oqi(); });
        connect(_soket, &QIODevice::bytesWritten, this, [this] { _yozildi(); });
        connect(_soket, &QAbstractSocket::disconnected, this, [this] { _tugat(); });
        connect(_soket, &QAbstractSocket::errorOccurred, this, [this] {
            if (_soket->state() == QAbstractSocket::UnconnectedState) _tugat();
        });
        // The first request, and a TLS handshake before it, must arrive in the request time.
        _taymer.start(_t._ch.sorovMs);
    }

    // Runs after deleteLater from _tugat, or from the listener's destructor, and removes this
    // connection from the listener's counts.
    ~HttpUlanish() override { _t._ketdi(this, _kalit); }

    // Drops a reply for an older request, one given twice (the phase has already moved on), or one
    // after the end. When a file is streaming or much is still pending, it waits for bytesWritten
    // under the boshMs timer.
    void javob(quint64 raqam, HttpJavob j) {
        if (_tugadi || raqam != _raqam || _bosqich != Bosqich::ishlanmoqda) return;
        // HEAD gets the headers only, but with the Content-Length the body would have.
        _yubor(j, _yopilsin, _bosh.sorov.usul == "HEAD");
        if (_oqim || _soket->bytesToWrite() > yozishChegarasi) {
            _bosqich = Bosqich::yozilmoqda;
            _taymer.start(_t._ch.boshMs);
            return;
        }
        _keyingisi();
    }

private:
    // sarlavha reads the head, tana the body, ishlanmoqda waits for the handler, yozilmoqda drains
    // a large reply, yopilmoqda closes.
    enum class Bosqich { sarlavha, tana, ishlanmoqda, yozilmoqda, yopilmoqda };

    void _oqi() {
        if (_tugadi) return;
        // While closing, incoming bytes are read and dropped so the client is not stalled before
        // reading the refusal.
        if (_bosqich == Bosqich::yopilmoqda) {
            _soket->readAll();
            return;
        }
        // While a reply is pending, data stays in the socket's bounded buffer; the queued read in
        // _keyingisi picks it up.
        if (_bosqich != Bosqich::sarlavha && _bosqich != Bosqich::tana) return;
        _tampon += _soket->readAll();
        _tahlil();
    }

    void _tahlil() {
        const HttpChegaralar& ch = _t._ch;
        if (_bosqich == Bosqich::sarlavha) {
            // Empty lines before a request are allowed and skipped.
            qsizetype bosh = 0;
            while (bosh < _tampon.size() && (_tampon[bosh] == '\r' || _tampon[bosh] == '\n')) ++bosh;
            _tampon.remove(0, bosh);
            if (_tampon.isEmpty()) return;
            // sorovMs is restarted at the first byte of each request, so the boshMs wait between
            // requests does not eat into it.
            if (!_sorovKeldi) {
                _sorovKeldi = true;
                _taymer.start(ch.sorovMs);
            }
            // The head ends at whichever comes first, CRLFCRLF or LFLF; "GET / HTTP/1.1\n\n" ends
            // at the LF pair.
            const qsizetype crlf = _tampon.indexOf("\r\n\r\n");
            const qsizetype lf = _tampon.indexOf("\n\n");
            qsizetype oxiri = -1;
            qsizetype ajratgich = 0;
            if (crlf >= 0 && (lf < 0 || crlf < lf)) {
                oxiri = crlf;
                ajratgich = 4;
            } else if (lf >= 0) {
                oxiri = lf;
                ajratgich = 2;
            }
            if (oxiri < 0) {
                // With no end in sight, a buffer already over the limit is refused at once rather
                // than read further.
                if (_tampon.size() > ch.sarlavhaBayt) _radEt(431);
                return;
            }
            if (oxiri > ch.sarlavhaBayt) return _radEt(431);
            _bosh = sorovBoshiniOqi(QByteArrayView(_tampon).first(oxiri), ch);
            // The head and its separator are removed; what remains is the body and maybe a
            // pipelined request.
            _tampon.remove(0, oxiri + ajratgich);
            if (_bosh.rad) return _radEt(_bosh.rad);
            if (_bosh.tanaUzunligi > ch.tanaBayt) return _radEt(413);
            _bosqich = Bosqich::tana;
            // The interim reply is sent only when the body has not already arrived in full.
            if (_bosh.davomKutadi && _tampon.size() < _bosh.tanaUzunligi)
                _soket->write("HTTP/1.1 100 Continue\r\n\r\n");
        }
        if (_bosqich != Bosqich::tana || _tampon.size() < _bosh.tanaUzunligi) return;

        // Exactly tanaUzunligi bytes form the body; extra bytes stay in _tampon for the next
        // request.
        _bosh.sorov.tana = _tampon.first(_bosh.tanaUzunligi);
        _tampon.remove(0, _bosh.tanaUzunligi);
        _bosh.sorov.manzil = _soket->peerAddress();
        _yopilsin = _bosh.sorov.yopilsin;
        _bosqich = Bosqich::ishlanmoqda;
        // The timer stops while the handler works, so handler time is not limited here.
        _taymer.stop();
        // The number is incremented before it is handed over, so a JavobYoli from an earlier
        // request no longer matches.
        _t._ishlovchi(_bosh.sorov, JavobYoli(this, ++_raqam));
    }

    // Content-Length comes from the file size or the body size; the handler's headers follow it as
    // given, and the Connection header reflects yopilsin.
    void _yubor(const HttpJavob& j, bool yopilsin, bool faqatBosh) {
        const qint64 uzunlik = j.oqim ? j.oqim->size() : j.tana.size();
        QByteArray b = "HTTP/1.1 " + QByteArray::number(j.holat) + ' ' + sabab(j.holat) + "\r\n";
        if (!j.turi.isEmpty()) b += "Content-Type: " + j.turi + "\r\n";
        b += "Content-Length: " + QByteArray::number(uzunlik) + "\r\n";
        for (const auto& [k, v] : j.sarlavhalar) b += k + ": " + v + "\r\n";
        b += yopilsin ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
        if (!faqatBosh && !j.oqim) b += j.tana;
        _soket->write(b);
        if (!faqatBosh && j.oqim) {
            _oqim = j.oqim;
            _oqimQoldi = uzunlik;
            _oqimDavom();
        }
    }

    void _oqimDavom() {
        // Writes file chunks only until 256 KiB is pending; bytesWritten resumes the rest through
        // _yozildi.
        while (_oqimQoldi > 0 && _soket->bytesToWrite() < yozishChegarasi) {
            const QByteArray bolak = _oqim->read(qMin(faylBolagi, _oqimQoldi));
            if (bolak.isEmpty()) {
                // The file shrank or failed under us: the promised length cannot be kept.
                _oqim.reset();
                _soket->abort();
                _tugat();
                return;
            }
            _soket->write(bolak);
            _oqimQoldi -= bolak.size();
        }
        // The file is released as soon as every promised byte is written.
        if (_oqimQoldi == 0) _oqim.reset();
    }

    void _yozildi() {
        if (_tugadi || _bosqich != Bosqich::yozilmoqda) return;
        // Every write progress restarts boshMs, so only a reader that stalls for that long is cut
        // off.
        _taymer.start(_t._ch.boshMs);
        if (_oqim) _oqimDavom();
        // _tugadi is checked again because _oqimDavom may have ended the connection.
        if (!_tugadi && !_oqim && _soket->bytesToWrite() <= yozishChegarasi) _keyingisi();
    }

    void _keyingisi() {
        if (_yopilsin) {
            _bosqich = Bosqich::yopilmoqda;
            _taymer.start(_t._ch.boshMs);
            // disconnectFromHost lets pending bytes go out first; the timer catches a reader that
            // never drains them.
            _soket->disconnectFromHost();
            return;
        }
        _bosqich = Bosqich::sarlavha;
        _sorovKeldi = false;
        // _tampon is kept, since it may already hold a pipelined request.
        _bosh = SorovBoshi{};
        _taymer.start(_t._ch.boshMs);
        // Queued: a pipelined request is read after this reply returns, not inside it.
        QTimer::singleShot(0, this, [this] {
            if (_tugadi || _bosqich != Bosqich::sarlavha) return;
            _tampon += _soket->readAll();
            _tahlil();
        });
    }

    // Logs the refusal, sends it with Connection: close and drops buffered input. It does not
    // disconnect itself: the short timer leads to the yopilmoqda branch of _vaqtTugadi.
    void _radEt(int holat) {
        if (_t._jurnal) _t._jurnal(_bosh.sorov.usul, _bosh.sorov.yol, holat);
        _yubor(HttpJavob{holat, jsonTuri, httpRadTanasi(holat), {}, {}}, true, false);
        _tampon.clear();
        _bosqich = Bosqich::yopilmoqda;
        _taymer.start(qMin(raddanKeyinMs, _t._ch.boshMs));
    }

    void _vaqtTugadi() {
        switch (_bosqich) {
        case Bosqich::sarlavha:
            // Nothing of a request came: close quietly. Part of one came: tell the client why.
            if (!_sorovKeldi) {
                _bosqich = Bosqich::yopilmoqda;
                _taymer.start(_t._ch.boshMs);
                _soket->disconnectFromHost();
                return;
            }
            _radEt(408);
            return;
        case Bosqich::tana: _radEt(408); return;
        // The timer is stopped in this phase; a late timeout is ignored.
        case Bosqich::ishlanmoqda: return;
        case Bosqich::yozilmoqda:
        case Bosqich::yopilmoqda:
            // A client that reads nothing of its reply gives its socket back this way.
            if (_bosqich == Bosqich::yopilmoqda && _soket->bytesToWrite() == 0 &&
                _soket->state() == QAbstractSocket::ConnectedState) {
                _soket->disconnectFromHost();
                _taymer.start(_t._ch.boshMs);
                return;
            }
            _soket->abort();
            _tugat();
            return;
        }
    }

    // Safe to call more than once; deleteLater defers destruction, so it can be called from the
    // socket's own signal handlers.
    void _tugat() {
        if (_tugadi) return;
        _tugadi = true;
        _taymer.stop();
        _oqim.reset();
        deleteLater();
    }

    QTcpSocket* _soket;
    HttpTinglovchi& _t;
    QString _kalit;
    QTimer _taymer;
    // Bytes read but not yet consumed: part of a head or body, or pipelined requests.
    QByteArray _tampon;
    Bosqich _bosqich = Bosqich::sarlavha;
    // Whether any byte of the current request has arrived; it decides between a quiet close and a
    // 408.
    bool _sorovKeldi = false;
    SorovBoshi _bosh;
    // Number of the last request handed to the handler; only a JavobYoli carrying it can answer.
    quint64 _raqam = 0;
    bool _yopilsin = false;
    std::shared_ptr<QIODevice> _oqim;
    // Bytes of the streamed file still to write.
    qint64 _oqimQoldi = 0;
    bool _tugadi = false;
};

JavobYoli::JavobYoli(HttpUlanish* u, quint64 raqam) : _ulanish(u), _raqam(raqam) {}

void JavobYoli::ber(HttpJavob j) const {
    // The QPointer is null once the connection is deleted, so the reply is dropped; only
    // HttpUlanish can build a JavobYoli with a connection, so the cast holds.
    if (auto* u = static_cast<HttpUlanish*>(_ulanish.data())) u->javob(_raqam, std::move(j));
}

HttpTinglovchi::HttpTinglovchi(const HttpChegaralar& ch, Ishlovchi ishlovchi, RadJurnali jurnal, QObject* ota)
    : QTcpServer(ota), _ch(ch), _ishlovchi(std::move(ishlovchi)), _jurnal(std::move(jurnal)) {}

HttpTinglovchi::~HttpTinglovchi() {
    // The connections go first: each tells this object it is leaving.
    const QList<HttpUlanish*> ulanishlar = _ulanishlar;
    qDeleteAll(ulanishlar);
}

void HttpTinglovchi::incomingConnection(qintptr deskriptor) {
    QTcpSocket* soket = _tls ? new QSslSocket : new QTcpSocket;
    if (!soket->setSocketDescriptor(deskriptor)) {
        delete soket;
        return;
    }
    const QString kalit = manzilKaliti(soket->peerAddress());
    // Both the total and the per-key limit are checked before any per-connection state is created.
    if (_ulanishlar.size() >= _ch.ulanishlar || _manzilSoni.value(kalit) >= _ch.manzilUlanishlari) {
        if (_jurnal) _jurnal(QByteArray(), QByteArray(), 503);
        soket->setParent(this);
        // A TLS socket has no handshake yet, so no plain-text reply can be sent; it is aborted.
        if (_tls) {
            soket->abort();
            soket->deleteLater();
            return;
        }
        const QByteArray tana = httpRadTanasi(503);
        // A plain socket gets the 503 and a graceful close; it is deleted on disconnect, or after
        // raddanKeyinMs at most.
        soket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Type: " + jsonTuri + "\r\nContent-Length: " +
                     QByteArray::number(tana.size()) + "\r\nConnection: close\r\n\r\n" + tana);
        soket->disconnectFromHost();
        connect(soket, &QAbstractSocket::disconnected, soket, &QObject::deleteLater);
        QTimer::singleShot(raddanKeyinMs, soket, [soket] {
            soket->abort();
            soket->deleteLater();
        });
        return;
    }
    // Counted before the connection is built; _ketdi undoes this.
    ++_manzilSoni[kalit];
    auto* u = new HttpUlanish(soket, *this, kalit);
    _ulanishlar << u;
    if (_tls) {
        auto* ssl = static_cast<QSslSocket*>(soket);
        ssl->setSslConfiguration(*_tls);
        // The handshake starts after HttpUlanish's timer is running, so it counts towards sorovMs.
        ssl->startServerEncryption();
    }
}

void HttpTinglovchi::_ketdi(HttpUlanish* u, const QString& kalit) {
    _ulanishlar.removeOne(u);
    // Keys whose count reaches zero are removed, so the hash holds only live addresses.
    if (--_manzilSoni[kalit] <= 0) _manzilSoni.remove(kalit);
}

}  // namespace zumrak::markaz
