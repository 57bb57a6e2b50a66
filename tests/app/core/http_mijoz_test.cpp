// The HTTP layer against a real server on 127.0.0.1: URLs, headers, bodies, and how every
// failure of every phase is classified.
#include "app/core/http_mijoz.h"

#include "ortaq/kutib_ol.h"
#include "ortaq/sinov_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace zumrak {
namespace {

using sinov::KelganSorov;
using sinov::SinovJavob;
using sinov::SinovServer;
using X = SinovJavob::Xulq;

// Short limits so that stalls end quickly on the real clock.
constexpr HttpMuddatlar tez{600, 600, 600};
// A real TLS handshake that is meant to finish (either way) gets the station's own limits: on a
// loaded machine, or under Wine, it can take longer than the short ones.
constexpr HttpMuddatlar odatiy{};

HttpSorov postSorovi(QString yol, TartibliObyekt tana) {
    HttpSorov s;
    s.usul = "POST";
    s.yol = std::move(yol);
    s.jsonTana = jsonYoz(tana);
    return s;
}

HttpSorov getSorovi(QString yol) {
    HttpSorov s;
    s.yol = std::move(yol);
    return s;
}

TEST(ManzilYasa, TrailingSlashesOfTheBaseMakeNoDifference) {
    for (const char* asos : {"https://m.example/api", "https://m.example/api/",
                             "https://m.example/api///", "https://m.example:8443/api//"}) {
        const QUrl url = manzilYasa(QUrl(QString::fromUtf8(asos)), QStringLiteral("/auth/login"));
        EXPECT_EQ(url.path(), QStringLiteral("/api/auth/login")) << asos;
        EXPECT_FALSE(url.toString().contains(QStringLiteral("//auth"))) << asos;
    }
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("q"), QStringLiteral("Ali Valiyev"));
    const QUrl url = manzilYasa(QUrl(QStringLiteral("http://h/api/")), "/exams/waiting", q);
    EXPECT_EQ(url.path(), QStringLiteral("/api/exams/waiting"));
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("q")), QStringLiteral("Ali Valiyev"));
}

TEST(JsonYoz, KeepsKeyOrderAndEscapes) {
    const QByteArray b = jsonYoz(TartibliObyekt{{QStringLiteral("phone"), QStringLiteral("+998")},
                                                {QStringLiteral("password"), QStringLiteral("a\"b\\")},
                                                {QStringLiteral("deviceLabel"), QStringLiteral("O‘g‘il")},
                                                {QStringLiteral("n"), 5}});
    EXPECT_EQ(b, QByteArray(R"({"phone":"+998","password":"a\"b\\","deviceLabel":"O‘g‘il","n":5})"));
}

TEST(JsonOqi, AnyValueOrNull) {
    EXPECT_TRUE(jsonOqi(QString()).isNull());
    EXPECT_TRUE(jsonOqi(QStringLiteral("  ")).isNull());
    EXPECT_TRUE(jsonOqi(QStringLiteral("<html>")).isNull());
    EXPECT_TRUE(jsonOqi(QStringLiteral("1,2")).isNull());
    EXPECT_TRUE(jsonOqi(QStringLiteral("1],[2")).isNull());
    EXPECT_TRUE(jsonOqi(QStringLiteral("{\"a\":1}x")).isNull());
    EXPECT_EQ(jsonOqi(QStringLiteral(" 42 ")).toInt(), 42);
    EXPECT_EQ(jsonOqi(QStringLiteral("\"x\"")).toString(), QStringLiteral("x"));
    EXPECT_EQ(jsonOqi(QStringLiteral("{\"a\":[1]}")).toObject().value("a").toArray().size(), 1);
}

TEST(HttpMijoz, SendsAcceptBearerAndAUtf8JsonBody) {
    SinovServer server;
    server.navbat(QStringLiteral("/api/auth/login"), SinovJavob::json(200, QJsonObject{{"ok", true}}));
    HttpMijoz mijoz(server.asos(QStringLiteral("/api//")), tez);
    const TartibliObyekt tana{{QStringLiteral("phone"), QStringLiteral("+998 90")},
                              {QStringLiteral("ism"), QStringLiteral("Oʻgʻiloy — şç")}};
    const HttpJavob j = sinov::kutibOl(
        mijoz.yubor(postSorovi(QStringLiteral("/auth/login"), tana), QStringLiteral("tok-1")));

    EXPECT_EQ(j.holat, 200);
    EXPECT_EQ(j.matn, QStringLiteral("{\"ok\":true}"));
    ASSERT_EQ(server.sorovlar().size(), 1);
    const KelganSorov& k = server.sorovlar().first();
    EXPECT_EQ(k.usul, "POST");
    EXPECT_EQ(k.yol, QStringLiteral("/api/auth/login"));
    EXPECT_EQ(k.sarlavhaSoni("accept"), 1);
    EXPECT_EQ(k.sarlavha("accept"), "application/json");
    EXPECT_EQ(k.sarlavha("authorization"), "Bearer tok-1");
    EXPECT_EQ(k.sarlavha("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(k.tana, jsonYoz(tana));
    EXPECT_EQ(k.sarlavha("cookie"), QByteArray());
}

TEST(HttpMijoz, LeavesTheBearerOutWhenThereIsNoToken) {
    SinovServer server;
    server.standart(SinovJavob::json(200, QJsonObject{}));
    HttpMijoz mijoz(server.asos(), tez);
    sinov::kutibOl(mijoz.yubor(getSorovi(QStringLiteral("/exams/waiting")), std::nullopt));
    sinov::kutibOl(mijoz.yubor(getSorovi(QStringLiteral("/exams/waiting")), QString()));
    int soni = 0;
    const TokenOquvchi oquvchi = [&soni]() -> std::optional<QString> {
        return ++soni == 1 ? QStringLiteral("birinchi") : QStringLiteral("ikkinchi");
    };
    sinov::kutibOl(mijoz.yubor(getSorovi(QStringLiteral("/exams/waiting")), oquvchi));
    sinov::kutibOl(mijoz.yubor(getSorovi(QStringLiteral("/exams/waiting")), oquvchi));

    ASSERT_EQ(server.sorovlar().size(), 4);
    EXPECT_EQ(server.sorovlar()[0].sarlavhaSoni("authorization"), 0);
    EXPECT_EQ(server.sorovlar()[1].sarlavhaSoni("authorization"), 0);
    // The reader is asked again for every request.
    EXPECT_EQ(server.sorovlar()[2].sarlavha("authorization"), "Bearer birinchi");
    EXPECT_EQ(server.sorovlar()[3].sarlavha("authorization"), "Bearer ikkinchi");
    for (const auto& k : server.sorovlar()) {
        EXPECT_EQ(k.usul, "GET");
        EXPECT_EQ(k.sarlavhaSoni("content-type"), 0);
        EXPECT_TRUE(k.tana.isEmpty());
    }
}

TEST(HttpMijoz, AnyHttpStatusIsAnAnswerWithItsBody) {
    SinovServer server;
    HttpMijoz mijoz(server.asos(), tez);
    SinovJavob s401 = SinovJavob::json(401, QJsonObject{{"message", "eskirgan"}});
    s401.sarlavhalar.emplaceBack("WWW-Authenticate", "Bearer");
    for (const auto& [holat, javob] :
         {std::pair{401, s401}, std::pair{400, SinovJavob::json(400, QJsonObject{{"message", "x"}})},
          std::pair{403, SinovJavob::matn(403, "man")}, std::pair{405, SinovJavob::matn(405, "")},
          std::pair{409, SinovJavob::matn(409, "band")}, std::pair{418, SinovJavob::matn(418, "?")},
          std::pair{429, SinovJavob::matn(429, "sekin")}, std::pair{503, SinovJavob::matn(503, "")},
          std::pair{404, SinovJavob::matn(404, "yo'q")},
          std::pair{500, SinovJavob::matn(500, "ichki")}, std::pair{302, [] {
              SinovJavob j = SinovJavob::matn(302, "boshqa");
              j.sarlavhalar.emplaceBack("Location", "http://example.invalid/");
              return j;
          }()}}) {
        server.navbat(QStringLiteral("/api/x"), javob);
        HttpSorov s = postSorovi(QStringLiteral("/x"), {});
        const HttpJavob j = sinov::kutibOl(mijoz.yubor(s, QStringLiteral("t")));
        EXPECT_EQ(j.holat, holat);
        EXPECT_EQ(j.baytlar, javob.tana) << holat;
    }
}

TEST(HttpMijoz, KeepsOneConnectionForItsLife) {
    SinovServer server;
    server.standart(SinovJavob::json(200, QJsonObject{}));
    HttpMijoz mijoz(server.asos(), tez);
    for (int i = 0; i < 3; ++i) {
        sinov::kutibOl(mijoz.yubor(getSorovi(QStringLiteral("/exams/waiting")), std::nullopt));
        // Qt frees the connection a few event-loop turns after the reply finishes; a request made
        // in the very same turn may open a second one (seen under Wine): Qt's scheduling, not the
        // client's; reuse is what is checked here.
        for (QDeadlineTimer d(50); !d.hasExpired();) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_EQ(server.sorovlar().size(), 3);
    EXPECT_EQ(server.ulanishlar(), 1);
}

TEST(HttpMijoz, TrustsOnlyVerifiedCertificates) {
    if (!SinovServer::tlsServerBor()) GTEST_SKIP() << "no TLS server on this system";
    SinovServer server(SinovServer::Rejim::tls);
    server.standart(SinovJavob::json(200, QJsonObject{{"tls", true}}));
    HttpMijoz mijoz(server.asos(), odatiy);
    const HttpJavob j = sinov::kutibOl(mijoz.yubor(getSorovi(QStringLiteral("/x")), QStringLiteral("t")));
    EXPECT_EQ(j.holat, 200);
    EXPECT_EQ(j.matn, QStringLiteral("{\"tls\":true}"));
    ASSERT_EQ(server.sorovlar().size(), 1);
    EXPECT_EQ(server.sorovlar().first().sarlavha("authorization"), "Bearer t");
}

// The system's TLS client against a TLS server outside this process, for systems whose test server
// cannot serve TLS (Wine's Schannel): scripts/windows starts `openssl s_server` with a certificate
// nobody signed and names it here. The handshake must happen and end refused. (Wine's Schannel also
// ignores certificate authorities an application adds, so the trusted case runs only on Linux.)
TEST(HttpMijoz, RefusesAnUnsignedCertificateOfAnOutsideServer) {
    const QString begona = qEnvironmentVariable("ZUMRAK_SINOV_TLS_BEGONA");
    if (begona.isEmpty()) GTEST_SKIP() << "no outside TLS server named";
    SinovServer::caniOrnat();
    HttpMijoz mijoz(QUrl(begona + QStringLiteral("/api")), odatiy);
    try {
        const HttpJavob j = sinov::kutibOl(mijoz.yubor(getSorovi(QStringLiteral("/x")), QStringLiteral("t")));
        ADD_FAILURE() << "an unsigned certificate was trusted: " << j.holat;
    } catch (const AloqaXatosi& e) {
        EXPECT_EQ(e.turi, AloqaXatoTuri::oflayn) << e.matn().toStdString();
        EXPECT_NE(e.xabar, QStringLiteral("ulanish vaqti tugadi")) << "refused, not timed out";
    }
}

// Each phase of an exchange against each way it can break.
struct Nosozlik1 {
    const char* nom;
    SinovServer::Rejim rejim;
    std::optional<SinovJavob> javob;  // nothing: nobody listens on the port
    AloqaXatoTuri turi;
    const char* xabar;  // exact message; null: the socket's or TLS library's own message
    bool tanada;        // a body fault: the list client words it as a phase of its own
};

SinovJavob xom(QByteArray b) {
    SinovJavob j;
    j.xom = std::move(b);
    return j;
}

const Nosozlik1 nosozliklar[] = {
    {"ochish/soket: ulanish rad etildi", SinovServer::Rejim::http, std::nullopt,
     AloqaXatoTuri::oflayn, nullptr, false},
    {"ochish/tls: ishonchsiz sertifikat", SinovServer::Rejim::tlsIshonchsiz,
     SinovJavob::json(200, QJsonObject{}), AloqaXatoTuri::oflayn, nullptr, false},
    {"ochish/vaqt: TLS qo'l berishi javobsiz", SinovServer::Rejim::tlsJim,
     SinovJavob::json(200, QJsonObject{}), AloqaXatoTuri::oflayn, "ulanish vaqti tugadi", false},
    {"sarlavha/soket: holatdan oldin yopildi", SinovServer::Rejim::http,
     SinovJavob::qiliq(X::holatdanOldinYop), AloqaXatoTuri::server, nullptr, false},
    {"sarlavha/vaqt: holatdan oldin jim", SinovServer::Rejim::http,
     SinovJavob::qiliq(X::holatdanOldinJim), AloqaXatoTuri::server, "javob vaqti tugadi", false},
    // Qt reads a status line it cannot parse as a broken connection.
    {"sarlavha/protokol: HTTP emas", SinovServer::Rejim::http,
     xom("SALOM DUNYO\r\nbu HTTP emas\r\n\r\n"), AloqaXatoTuri::server, nullptr, false},
    {"sarlavha/protokol: holat raqam emas", SinovServer::Rejim::http,
     xom("HTTP/1.1 2x0 OK\r\nContent-Length: 5\r\n\r\nsalom"), AloqaXatoTuri::server, nullptr,
     false},
    {"tana/soket: tana o'rtasida yopildi", SinovServer::Rejim::http,
     SinovJavob::qiliq(X::tanaOrtasidaYop, 200, "{\"uzun\":\"0123456789\"}"),
     AloqaXatoTuri::server, nullptr, true},
    {"tana/vaqt: tana o'rtasida jim", SinovServer::Rejim::http,
     SinovJavob::qiliq(X::tanaOrtasidaJim, 200, "{\"uzun\":\"0123456789\"}"),
     AloqaXatoTuri::server, "javob vaqti tugadi", false},
    {"tana/utf8: noto'g'ri baytlar", SinovServer::Rejim::http,
     SinovJavob::matn(200, "{\"ism\":\"\xC3\x28\xFF\"}"), AloqaXatoTuri::server,
     utf8XatoXabari, true},
    {"tana/utf8: kesilgan ketma-ketlik", SinovServer::Rejim::http,
     SinovJavob::matn(200, "{\"ism\":\"\xE2\x82"), AloqaXatoTuri::server, utf8XatoXabari, true},
};

TEST(NosozlikTuri, SortsTransportErrors) {
    EXPECT_EQ(nosozlikTuri(QNetworkReply::ConnectionRefusedError), Nosozlik::soket);
    EXPECT_EQ(nosozlikTuri(QNetworkReply::HostNotFoundError), Nosozlik::soket);
    EXPECT_EQ(nosozlikTuri(QNetworkReply::ProxyConnectionRefusedError), Nosozlik::soket);
    EXPECT_EQ(nosozlikTuri(QNetworkReply::SslHandshakeFailedError), Nosozlik::tls);
    EXPECT_EQ(nosozlikTuri(QNetworkReply::TimeoutError), Nosozlik::vaqt);
    EXPECT_EQ(nosozlikTuri(QNetworkReply::ProtocolFailure), Nosozlik::protokol);
    EXPECT_EQ(nosozlikTuri(QNetworkReply::ProtocolUnknownError), Nosozlik::protokol);
    // A protocol fault after the request went out is the server's, with the library's words.
    const AloqaXatosi x = tasnifla(Bosqich::sarlavha, Nosozlik::protokol, QStringLiteral("buzuq"));
    EXPECT_EQ(x.turi, AloqaXatoTuri::server);
    EXPECT_EQ(x.matn(), QStringLiteral("AloqaXatosi(server: buzuq)"));
    EXPECT_STREQ(x.what(), "AloqaXatosi(server: buzuq)");
}

TEST(HttpMijoz, ClassifiesEveryFailureByPhase) {
    const QStringList qatiyXabarlar = {QStringLiteral("ulanish vaqti tugadi"),
                                       QStringLiteral("javob vaqti tugadi")};
    for (const Nosozlik1& h : nosozliklar) {
        for (const TanaBosqichi tb : {TanaBosqichi::birga, TanaBosqichi::alohida}) {
            SCOPED_TRACE(std::string(h.nom) + (tb == TanaBosqichi::alohida ? " [alohida]" : ""));
            if (!SinovServer::tlsServerBor() &&
                (h.rejim == SinovServer::Rejim::tls || h.rejim == SinovServer::Rejim::tlsIshonchsiz))
                continue;
            std::optional<SinovServer> server;
            QUrl asos = QUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(sinov::boshPort()));
            if (h.javob) {
                server.emplace(h.rejim);
                server->standart(*h.javob);
                asos = server->asos();
            }
            HttpMijoz mijoz(asos, tez, tb);
            std::optional<AloqaXatosi> xato;
            try {
                const HttpJavob j = sinov::kutibOl(mijoz.yubor(getSorovi("/x"), QStringLiteral("t")));
                ADD_FAILURE() << "javob keldi: " << j.holat;
            } catch (const AloqaXatosi& e) {
                xato = e;
            }
            if (!xato) continue;
            EXPECT_EQ(xato->turi, h.turi) << xato->matn().toStdString();
            QString kutilgan = h.xabar ? QString::fromUtf8(h.xabar) : xato->xabar;
            if (h.tanada && tb == TanaBosqichi::alohida) {
                EXPECT_TRUE(xato->xabar.startsWith(QStringLiteral("javob o'qilmadi: ")))
                    << xato->xabar.toStdString();
                if (h.xabar) kutilgan = QStringLiteral("javob o'qilmadi: ") + kutilgan;
            }
            EXPECT_EQ(xato->xabar, kutilgan);
            if (!h.xabar) {
                // The library's own message, never one of the fixed texts.
                EXPECT_FALSE(xato->xabar.isEmpty());
                EXPECT_FALSE(qatiyXabarlar.contains(xato->xabar)) << xato->xabar.toStdString();
            }
            EXPECT_EQ(xato->matn(), QStringLiteral("AloqaXatosi(%1: %2)")
                                        .arg(aloqaXatoTuriNomi(h.turi), xato->xabar));
        }
    }
}

}  // namespace
}  // namespace zumrak
