// The server's HTTP connections: request limits, slow and idle clients, connection counts, the
// head parser, and TLS. Raw sockets, so what a misbehaving client sends is exactly what is tested.
#include "markaz_jarayoni.h"
#include "shakl.h"

#include "markaz/http_tinglovchi.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <gmock/gmock.h>

#include <memory>
#include <vector>

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using zumrak::sinov::MarkazJarayoni;
namespace shakl = zumrak::sinov::shakl;

namespace {

// A client that sends bytes as given and reads replies as they come.
class XomUlanish {
public:
    explicit XomUlanish(quint16 port) {
        _s.connectToHost(QHostAddress::LocalHost, port);
        _s.waitForConnected(5000);
    }
    bool ulandimi() const { return _s.state() == QAbstractSocket::ConnectedState; }
    void yoz(const QByteArray& b) {
        _s.write(b);
        _s.waitForBytesWritten(5000);
    }

    struct Javob {
        int holat = 0;
        QByteArray bosh;
        QByteArray tana;
        QJsonValue json() const { return QJsonDocument::fromJson(tana).object(); }
    };
    // One reply (status line, headers, Content-Length body); holat 0 when none came in time.
    Javob oqi(int kutishMs = 5000) {
        QElapsedTimer t;
        t.start();
        Javob j;
        qsizetype oxiri = -1;
        while ((oxiri = _tampon.indexOf("\r\n\r\n")) < 0) {
            if (!_kut(t, kutishMs)) return j;
        }
        j.bosh = _tampon.left(oxiri);
        _tampon.remove(0, oxiri + 4);
        j.holat = j.bosh.mid(9, 3).toInt();
        qint64 uzunlik = 0;
        for (const QByteArray& q : j.bosh.split('\n'))
            if (q.toLower().startsWith("content-length:")) uzunlik = q.mid(15).trimmed().toLongLong();
        while (_tampon.size() < uzunlik)
            if (!_kut(t, kutishMs)) return Javob{};
        j.tana = _tampon.left(uzunlik);
        _tampon.remove(0, uzunlik);
        return j;
    }
    // Whether the server closes the connection within the time (unread replies are kept).
    bool yopildimi(int kutishMs) {
        QElapsedTimer t;
        t.start();
        while (_s.state() == QAbstractSocket::ConnectedState && t.elapsed() < kutishMs) {
            _s.waitForReadyRead(50);
            _tampon += _s.readAll();
        }
        _tampon += _s.readAll();
        return _s.state() != QAbstractSocket::ConnectedState;
    }
    QByteArray qolgan() const { return _tampon; }

private:
    bool _kut(const QElapsedTimer& t, int kutishMs) {
        if (t.elapsed() >= kutishMs) return false;
        if (!_s.bytesAvailable()) _s.waitForReadyRead(int(qMax<qint64>(1, kutishMs - t.elapsed())));
        const QByteArray b = _s.readAll();
        _tampon += b;
        return !b.isEmpty() || _s.state() == QAbstractSocket::ConnectedState;
    }

    QTcpSocket _s;
    QByteArray _tampon;
};

QByteArray get(const QByteArray& yol, const QByteArray& qoshimcha = {}) {
    return "GET " + yol + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + qoshimcha + "\r\n";
}

QByteArray post(const QByteArray& yol, const QByteArray& tana, const QByteArray& qoshimcha = {}) {
    return "POST " + yol + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(tana.size()) + "\r\n" + qoshimcha + "\r\n" + tana;
}

// A refusal the station can read.
void radShakli(const XomUlanish::Javob& j, int holat) {
    EXPECT_EQ(j.holat, holat) << j.bosh.toStdString();
    EXPECT_THAT(shakl::rad(j.json()), IsEmpty()) << j.tana.toStdString();
}

// Short request and idle times, so slow clients are seen off within the test.
class MarkazUlanish : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m.ishlayapti()) << m.xato().toStdString(); }
    MarkazJarayoni m{{"--sorov-vaqti", "0.5", "--bosh-vaqt", "0.8"}};
};

TEST_F(MarkazUlanish, KattaTanaVaSarlavha_RadEtiladiUlanishYopiladi) {
    // The length is refused before any of the body is read or buffered.
    XomUlanish katta(m.port());
    katta.yoz("POST /api/ovoz HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 65537\r\n\r\n");
    radShakli(katta.oqi(), 413);
    EXPECT_TRUE(katta.yopildimi(3000));

    // A body of exactly the limit is read and reaches the route (which wants a token).
    XomUlanish chegarada(m.port());
    chegarada.yoz(post("/api/ovoz", QByteArray(64 * 1024, ' ')));
    radShakli(chegarada.oqi(), 401);

    XomUlanish sarlavha(m.port());
    sarlavha.yoz("GET /api/app/exam/latest HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Uzun: " + QByteArray(20000, 'a') +
                 "\r\n\r\n");
    radShakli(sarlavha.oqi(), 431);
    EXPECT_TRUE(sarlavha.yopildimi(3000));

    // Headers that never end are refused as soon as they pass the limit, not buffered on.
    XomUlanish cheksiz(m.port());
    cheksiz.yoz("GET / HTTP/1.1\r\nX-Uzun: " + QByteArray(20000, 'a'));
    radShakli(cheksiz.oqi(), 431);
}

TEST_F(MarkazUlanish, SekinVaJimMijoz_VaqtdanKeyinYopiladi) {
    // Hazard: a client that sends a request slowly, or nothing, holds a socket for ever.
    struct Hol {
        const char* nomi;
        QByteArray yuborilgan;
        int holat;  // 0: closed without a reply
    };
    const Hol hollar[] = {
        {"sarlavha yarim", "GET /api/app/exam/latest HTTP/1.1\r\nHost: 127.0.0.1\r\n", 408},
        {"tana yarim", "POST /api/ovoz HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 10\r\n\r\n{\"m", 408},
        {"hech narsa", "", 0},
    };
    std::vector<std::unique_ptr<XomUlanish>> ulanishlar;
    for (const Hol& h : hollar) {
        ulanishlar.push_back(std::make_unique<XomUlanish>(m.port()));
        ulanishlar.back()->yoz(h.yuborilgan);
    }
    for (size_t i = 0; i < ulanishlar.size(); ++i) {
        SCOPED_TRACE(hollar[i].nomi);
        XomUlanish& u = *ulanishlar[i];
        EXPECT_TRUE(u.yopildimi(4000));
        if (hollar[i].holat) {
            // The reply was read into the buffer while waiting for the close.
            const QByteArray b = u.qolgan();
            EXPECT_TRUE(b.startsWith("HTTP/1.1 408 ")) << b.toStdString();
        } else {
            EXPECT_EQ(u.qolgan(), QByteArray());
        }
    }

    // A kept connection serves the next request at once, then is closed when left idle.
    XomUlanish qolgan(m.port());
    qolgan.yoz(get("/api/app/exam/latest"));
    EXPECT_EQ(qolgan.oqi().holat, 404);
    qolgan.yoz(get("/api/app/exam/latest"));
    const auto ikkinchi = qolgan.oqi();
    EXPECT_EQ(ikkinchi.holat, 404);
    EXPECT_THAT(ikkinchi.bosh.toStdString(), HasSubstr("Connection: keep-alive"));
    EXPECT_TRUE(qolgan.yopildimi(4000));
}

TEST(MarkazUlanishSoni, BirManzilUlanishlariCheklanadi_BoshagandaQaytaOchiladi) {
    MarkazJarayoni m;
    ASSERT_TRUE(m.ishlayapti()) << m.xato().toStdString();
    const int ruxsat = zumrak::markaz::HttpChegaralar{}.manzilUlanishlari;
    std::vector<std::unique_ptr<XomUlanish>> ochiq;
    for (int i = 0; i < ruxsat; ++i) {
        ochiq.push_back(std::make_unique<XomUlanish>(m.port()));
        ASSERT_TRUE(ochiq.back()->ulandimi());
    }
    XomUlanish ortiqcha(m.port());
    ortiqcha.yoz(get("/api/app/exam/latest"));
    radShakli(ortiqcha.oqi(), 503);
    EXPECT_TRUE(ortiqcha.yopildimi(3000));

    // Every kept connection still works, and a closed one frees its place.
    ochiq.front()->yoz(get("/api/app/exam/latest"));
    EXPECT_EQ(ochiq.front()->oqi().holat, 404);
    ochiq.pop_back();
    int holat = 0;
    QElapsedTimer t;
    t.start();
    while (holat != 404 && t.elapsed() < 5000) {
        XomUlanish yangi(m.port());
        yangi.yoz(get("/api/app/exam/latest"));
        holat = yangi.oqi().holat;
    }
    EXPECT_EQ(holat, 404);
}

TEST_F(MarkazUlanish, KetmaKetSorovlar_TartibdaJavobBoriladi) {
    // Two requests in one write, the second's body split across writes: replies in order.
    XomUlanish u(m.port());
    const QByteArray ikkinchi = post("/api/_sinov/soat", "{\"oldingaMs\": 0}");
    u.yoz(get("/api/app/exam/latest") + ikkinchi.left(ikkinchi.size() - 5));
    const auto a = u.oqi();
    EXPECT_EQ(a.holat, 404);
    EXPECT_EQ(a.json().toObject()["error"].toString(), "YANGILANISH_YOQ");
    u.yoz(ikkinchi.right(5));
    const auto b = u.oqi();
    EXPECT_EQ(b.holat, 200);
    EXPECT_TRUE(b.json().toObject().contains("serverNow"));

    // A client that waits for permission before the body gets it; one that asks to close is closed.
    XomUlanish davom(m.port());
    const QByteArray tana = "{\"oldingaMs\": 0}";
    davom.yoz("POST /api/_sinov/soat HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\nConnection: close\r\n"
              "Content-Length: " +
              QByteArray::number(tana.size()) + "\r\n\r\n");
    EXPECT_EQ(davom.oqi().holat, 100);
    davom.yoz(tana);
    const auto c = davom.oqi();
    EXPECT_EQ(c.holat, 200);
    EXPECT_THAT(c.bosh.toStdString(), HasSubstr("Connection: close"));
    EXPECT_TRUE(davom.yopildimi(3000));

    XomUlanish buzuq(m.port());
    buzuq.yoz("BU HTTP EMAS\r\n\r\n");
    radShakli(buzuq.oqi(), 400);
    EXPECT_TRUE(buzuq.yopildimi(3000));
}

TEST(MarkazSorovBoshi, SarlavhaJadvali) {
    using zumrak::markaz::HttpChegaralar;
    using zumrak::markaz::sorovBoshiniOqi;
    const QByteArray h = "\r\nHost: x";
    struct Hol {
        QByteArray bosh;
        int rad;
        qint64 tana = 0;
    };
    QByteArray kopSarlavha = "GET / HTTP/1.1" + h;
    for (int i = 0; i < 101; ++i) kopSarlavha += "\r\nX-" + QByteArray::number(i) + ": 1";
    const Hol hollar[] = {
        {"GET /api/x?q=1 HTTP/1.1" + h, 0},
        {"GET / HTTP/1.0", 0},  // HTTP/1.0 needs no Host
        {"POST / HTTP/1.1" + h + "\r\nContent-Length: 12", 0, 12},
        {"POST / HTTP/1.1" + h + "\r\nContent-Length: 12\r\nContent-Length: 12", 0, 12},
        {"GET / HTTP/1.1", 400},                       // no Host
        {"get / HTTP/1.1" + h, 400},                   // method in lower case
        {"GET http://x/ HTTP/1.1" + h, 400},           // not a path
        {"GET  / HTTP/1.1" + h, 400},                  // two spaces
        {"GET /a b HTTP/1.1" + h, 400},
        {"GET /\x01 HTTP/1.1" + h, 400},
        {"GET / HTTP/2.0" + h, 505},
        {"GET / FTP/1.1" + h, 400},
        {"GET / HTTP/1.1" + h + "\r\n X-Qatlangan: 1", 400},
        {"GET / HTTP/1.1" + h + "\r\nX-Bosh : 1", 400},
        {"GET / HTTP/1.1" + h + "\r\nIkkinuqtasiz", 400},
        {"GET / HTTP/1.1" + h + QByteArray("\r\nX: a\0b", 9), 400},
        {"POST / HTTP/1.1" + h + "\r\nContent-Length: -1", 400},
        {"POST / HTTP/1.1" + h + "\r\nContent-Length: 1e3", 400},
        {"POST / HTTP/1.1" + h + "\r\nContent-Length: 99999999999999999999", 400},
        {"POST / HTTP/1.1" + h + "\r\nContent-Length: 5\r\nContent-Length: 6", 400},
        {"POST / HTTP/1.1" + h + "\r\nTransfer-Encoding: chunked", 411},
        {kopSarlavha, 431},
    };
    for (const Hol& c : hollar) {
        SCOPED_TRACE(c.bosh.toStdString());
        const auto r = sorovBoshiniOqi(c.bosh, HttpChegaralar{});
        EXPECT_EQ(r.rad, c.rad);
        if (!c.rad) {
            EXPECT_EQ(r.tanaUzunligi, c.tana);
        }
    }

    const auto a = sorovBoshiniOqi("GET /api/x?q=1&b=2 HTTP/1.1" + h + "\r\nCONNECTION: Close", HttpChegaralar{});
    EXPECT_EQ(a.sorov.yol, "/api/x");
    EXPECT_EQ(a.sorov.sorovQatori, "q=1&b=2");
    EXPECT_EQ(a.sorov.sarlavha("connection"), "Close");
    EXPECT_TRUE(a.sorov.yopilsin);
    EXPECT_FALSE(sorovBoshiniOqi("GET / HTTP/1.1" + h, HttpChegaralar{}).sorov.yopilsin);
    EXPECT_TRUE(sorovBoshiniOqi("GET / HTTP/1.0", HttpChegaralar{}).sorov.yopilsin);
    EXPECT_FALSE(sorovBoshiniOqi("GET / HTTP/1.0\r\nConnection: keep-alive", HttpChegaralar{}).sorov.yopilsin);
    EXPECT_TRUE(sorovBoshiniOqi("POST / HTTP/1.1" + h + "\r\nExpect: 100-Continue", HttpChegaralar{}).davomKutadi);
}

TEST(MarkazSorovBoshi, ManzilKaliti_Ipv6TarmoqBoyicha) {
    using zumrak::markaz::manzilKaliti;
    EXPECT_EQ(manzilKaliti(QHostAddress("10.0.0.7")), "10.0.0.7");
    EXPECT_EQ(manzilKaliti(QHostAddress("::ffff:10.0.0.7")), "10.0.0.7");
    // One machine owns a whole /64: its addresses count as one client.
    EXPECT_EQ(manzilKaliti(QHostAddress("2001:db8:1:2:aaaa::1")), manzilKaliti(QHostAddress("2001:db8:1:2::ffff")));
    EXPECT_NE(manzilKaliti(QHostAddress("2001:db8:1:2::1")), manzilKaliti(QHostAddress("2001:db8:1:3::1")));
}

TEST(MarkazTls, HttpsIshlaydi_QolQisishsizUlanishYopiladi) {
    QTemporaryDir papka;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("sh", {ZUMRAK_TLS_SERTIFIKATLAR, papka.path()});
    ASSERT_TRUE(p.waitForFinished(30000) && p.exitCode() == 0) << p.readAll().toStdString();

    MarkazJarayoni m({"--tls", papka.filePath("server.crt"), papka.filePath("server.key"), "--sorov-vaqti", "0.5"});
    ASSERT_TRUE(m.ishlayapti()) << m.xato().toStdString();

    QFile ca(papka.filePath("ca.crt"));
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setCaCertificates({QSslCertificate(ca.readAll())});
    QNetworkAccessManager tarmoq;
    QNetworkRequest r(QUrl(QStringLiteral("https://127.0.0.1:%1/api/app/exam/latest").arg(m.port())));
    r.setSslConfiguration(c);
    QNetworkReply* javob = tarmoq.get(r);
    QEventLoop halqa;
    QObject::connect(javob, &QNetworkReply::finished, &halqa, &QEventLoop::quit);
    QTimer::singleShot(20000, &halqa, &QEventLoop::quit);
    halqa.exec();
    EXPECT_EQ(javob->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404) << javob->errorString().toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(javob->readAll()).object()["error"].toString(), "YANGILANISH_YOQ");
    delete javob;

    // A connection that never starts the handshake is closed like any silent client.
    XomUlanish jim(m.port());
    ASSERT_TRUE(jim.ulandimi());
    EXPECT_TRUE(jim.yopildimi(4000));
}

}  // namespace
