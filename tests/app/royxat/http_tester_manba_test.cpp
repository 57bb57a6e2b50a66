// The waiting-list client against a real server on 127.0.0.1: the exact request, the single
// resend after a refreshed token, statuses, and replies of the wrong shape.
#include "app/royxat/http_tester_manba.h"

#include "app/core/http_auth_tarmoq.h"
#include "app/core/stansiya_sessiyasi.h"
#include "ortaq/kirgan_sessiya.h"
#include "ortaq/kutib_ol.h"
#include "ortaq/sinov_server.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace zumrak {
namespace {

using sinov::KelganSorov;
using sinov::SinovJavob;
using sinov::SinovServer;
using sinov::kirganSessiya;
using sinov::stansiya;

const QString waiting = QStringLiteral("/api/exams/waiting");

QJsonObject jsonQator(const QString& id) {
    return QJsonObject{{"studentId", id},       {"fullName", "Ism " + id}, {"code", "TAYYOR"},
                       {"filter", "ready"},     {"chip", QJsonObject{{"text", "TAYYOR"}}},
                       {"canStart", true},      {"queue", QJsonArray{1}}};
}

QJsonObject manbaSahifasi(QJsonArray items = {jsonQator("s-1")}) {
    return QJsonObject{
        {"counts", QJsonObject{{"all", 1}, {"ready", 1}, {"resume", 0}, {"blocked", 0}}},
        {"matched", 1},
        {"items", items},
        {"rules", QJsonObject{{"maxMistakes", 1}, {"answerSeconds", 20}}},
    };
}


AloqaXatosi xatosi(QCoro::Task<RoyxatSahifasi> t) {
    try {
        sinov::kutibOl(std::move(t), 15000);
    } catch (const AloqaXatosi& e) {
        return e;
    }
    ADD_FAILURE() << "xatosiz o'qildi";
    return AloqaXatosi(AloqaXatoTuri::oflayn, QString());
}

TEST(HttpTesterManba, FormsTheAddressWithItsParametersInOrder) {
    const HttpTesterManba m(stansiya(QUrl(QStringLiteral("https://m.example/api//"))));
    struct Holat {
        Filtr filtr;
        std::optional<QString> kursor;
        const char* query;
        const char* url;
    };
    const Holat jadval[] = {
        {Filtr::hammasi, std::nullopt, "", "https://m.example/api/exams/waiting?v=2&limit=50"},
        {Filtr::hammasi, std::nullopt, "  \t ", "https://m.example/api/exams/waiting?v=2&limit=50"},
        {Filtr::tayyor, std::nullopt, " Ali ", "https://m.example/api/exams/waiting?v=2&q=Ali&filter=ready&limit=50"},
        {Filtr::uzilgan, QStringLiteral("c/2=+"), "",
         "https://m.example/api/exams/waiting?v=2&filter=resume&cursor=c%2F2%3D%2B&limit=50"},
        {Filtr::bugunEmas, QStringLiteral("k"), "Ali Vali",
         "https://m.example/api/exams/waiting?v=2&q=Ali%20Vali&filter=blocked&cursor=k&limit=50"},
        // A search for "C++ & co" must reach the server as typed, not as "C   co".
        {Filtr::hammasi, std::nullopt, "C++ & co#1",
         "https://m.example/api/exams/waiting?v=2&q=C%2B%2B%20%26%20co%231&limit=50"},
        {Filtr::hammasi, std::nullopt, "Oʻgʻiloy",
         "https://m.example/api/exams/waiting?v=2&q=O%CA%BBg%CA%BBiloy&limit=50"},
    };
    for (const Holat& h : jadval)
        EXPECT_EQ(m.manzil(h.filtr, h.kursor, QString::fromUtf8(h.query)).toEncoded(), QByteArray(h.url))
            << h.query;
}

TEST(HttpTesterManba, SendsTheExactRequestAndReadsThePage) {
    SinovServer server;
    server.navbat(waiting, SinovJavob::json(200, manbaSahifasi({jsonQator("s-1"), jsonQator("s-2")})));
    auto sessiya = kirganSessiya(server);
    HttpTesterManba m(stansiya(server.asos(QStringLiteral("/api/")), sessiya));
    const RoyxatSahifasi s = sinov::kutibOl(
        m.royxat(Filtr::tayyor, 50, QStringLiteral(" a+b "), QStringLiteral("kursor 2")));
    ASSERT_EQ(s.items.size(), 2);
    EXPECT_EQ(s.items[1].studentId, "s-2");

    const QList<KelganSorov> kelgan = server.sorovlar(waiting);
    ASSERT_EQ(kelgan.size(), 1);
    const KelganSorov& k = kelgan.first();
    EXPECT_EQ(k.usul, "GET");
    EXPECT_EQ(k.sorov.query(QUrl::FullyEncoded),
              QStringLiteral("v=2&q=a%2Bb&filter=ready&cursor=kursor%202&limit=50"));
    EXPECT_EQ(k.sarlavha("accept"), "application/json");
    EXPECT_EQ(k.sarlavha("authorization"), "Bearer a1");
    EXPECT_EQ(k.sarlavhaSoni("content-type"), 0);
    EXPECT_TRUE(k.tana.isEmpty());
}

TEST(HttpTesterManba, ResendsOnceAfterARefreshedToken) {
    SinovServer server;
    auto sessiya = kirganSessiya(server);
    server.navbat(waiting, SinovJavob::json(401, QJsonObject{{"message", "eskirgan"}}));
    server.navbat(waiting, SinovJavob::json(200, manbaSahifasi()));
    server.navbat(QStringLiteral("/api/auth/refresh"),
                  SinovJavob::json(200, QJsonObject{{"accessToken", "a2"}, {"refreshToken", "r2"}}));
    HttpTesterManba m(stansiya(server.asos(), sessiya));
    const RoyxatSahifasi s = sinov::kutibOl(m.royxat(Filtr::hammasi, 50, QStringLiteral("x")));
    EXPECT_EQ(s.items.size(), 1);

    const QList<KelganSorov> kelgan = server.sorovlar(waiting);
    ASSERT_EQ(kelgan.size(), 2);
    EXPECT_EQ(kelgan[0].sarlavha("authorization"), "Bearer a1");
    EXPECT_EQ(kelgan[1].sarlavha("authorization"), "Bearer a2");
    EXPECT_EQ(kelgan[1].sorov.query(QUrl::FullyEncoded), kelgan[0].sorov.query(QUrl::FullyEncoded));
    EXPECT_EQ(server.sorovlar(QStringLiteral("/api/auth/refresh")).size(), 1);

    // A 401 on the resend is final.
    server.navbat(waiting, SinovJavob::json(401, QJsonObject{}));
    server.navbat(waiting, SinovJavob::json(401, QJsonObject{}));
    server.navbat(QStringLiteral("/api/auth/refresh"),
                  SinovJavob::json(200, QJsonObject{{"accessToken", "a3"}, {"refreshToken", "r3"}}));
    const AloqaXatosi x = xatosi(m.royxat(Filtr::hammasi, 50, QString()));
    EXPECT_EQ(x.turi, AloqaXatoTuri::server);
    EXPECT_EQ(x.xabar, "HTTP 401");
    EXPECT_TRUE(x.kirishRad) << "the refreshed token was refused too";
    EXPECT_EQ(server.sorovlar(waiting).size(), 4);
}

TEST(HttpTesterManba, WithoutASessionA401IsNotResent) {
    SinovServer server;
    server.navbat(waiting, SinovJavob::json(401, QJsonObject{}));
    HttpTesterManba m(stansiya(server.asos()));
    const AloqaXatosi x = xatosi(m.royxat(Filtr::hammasi, 50, QString()));
    EXPECT_EQ(x.xabar, "HTTP 401");
    EXPECT_TRUE(x.kirishRad) << "a station that never signed in is refused, not out of reach";
    ASSERT_EQ(server.sorovlar(waiting).size(), 1);
    EXPECT_EQ(server.sorovlar(waiting).first().sarlavhaSoni("authorization"), 0);
}

TEST(HttpTesterManba, ReportsStatusesShapesAndBodyFaults) {
    SinovServer server;
    HttpTesterManba m(stansiya(server.asos()), HttpMuddatlar{2000, 2000, 2000});
    const QByteArray katta = "{\"items\":\"" + QByteArray(5 * 1024 * 1024, 'x') + "\"}";
    const QByteArray chuqur = QByteArray(5000, '[') + QByteArray(5000, ']');
    struct Holat {
        const char* nom;
        SinovJavob javob;
        const char* xabar;
        bool kirishRad = false;
    };
    const Holat jadval[] = {
        {"204 with no body", SinovJavob::matn(204, ""), "javob shakli noto'g'ri: javob JSON emas"},
        {"not found", SinovJavob::matn(404, "yo'q"), "HTTP 404"},
        {"station refused", SinovJavob::json(403, QJsonObject{{"message", "Ruxsat yo'q"}}),
         "HTTP 403", true},
        {"server error", SinovJavob::json(503, manbaSahifasi()), "HTTP 503"},
        {"html", SinovJavob::matn(200, "<html>xato</html>"), "javob shakli noto'g'ri: javob JSON emas"},
        {"NaN", SinovJavob::matn(200, "{\"matched\":NaN}"), "javob shakli noto'g'ri: javob JSON emas"},
        {"a list", SinovJavob::json(200, QJsonArray{manbaSahifasi()}), "javob shakli noto'g'ri: javob obyekt emas"},
        {"a count as text",
         SinovJavob::matn(200, QJsonDocument([] {
                                   QJsonObject s = manbaSahifasi();
                                   s["counts"] = QJsonObject{{"all", "1"}, {"ready", 1}, {"resume", 0}, {"blocked", 0}};
                                   return s;
                               }()).toJson()),
         "javob shakli noto'g'ri: \"counts.all\" son emas: \"1\""},
        {"a row with an unknown code",
         SinovJavob::json(200, manbaSahifasi({[] {
                              QJsonObject q = jsonQator("s");
                              q["code"] = "YANGI";
                              return q;
                          }()})),
         "javob shakli noto'g'ri: noma'lum holat kodi: YANGI"},
        {"5 MB body of the wrong shape", SinovJavob::matn(200, katta),
         "javob shakli noto'g'ri: \"counts\" yo'q"},
        {"nesting past the parser's limit", SinovJavob::matn(200, chuqur),
         "javob shakli noto'g'ri: javob JSON emas"},
        {"invalid UTF-8", SinovJavob::matn(200, "{\"a\":\"\xC3\x28\"}"),
         "javob o'qilmadi: noto'g'ri UTF-8 ketma-ketligi"},
        {"body stalls", SinovJavob::qiliq(SinovJavob::Xulq::tanaOrtasidaJim, 200, "{\"aaaaaaaa\":1}"),
         "javob vaqti tugadi"},
    };
    for (const Holat& h : jadval) {
        SCOPED_TRACE(h.nom);
        server.navbat(waiting, h.javob);
        const AloqaXatosi x = xatosi(m.royxat(Filtr::hammasi, 50, QString()));
        EXPECT_EQ(x.turi, AloqaXatoTuri::server);
        EXPECT_EQ(x.xabar.toStdString(), h.xabar);
        EXPECT_EQ(x.kirishRad, h.kirishRad);
    }
}

TEST(HttpTesterManba, AnUnreachableServerIsOffline) {
    HttpTesterManba m(stansiya(QUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(sinov::boshPort()))));
    const AloqaXatosi x = xatosi(m.royxat(Filtr::hammasi, 50, QString()));
    EXPECT_EQ(x.turi, AloqaXatoTuri::oflayn);
    EXPECT_FALSE(x.xabar.isEmpty());
}

TEST(TesterManbaProvider, FailsUntilStartupGivesIt) {
    Reyestr r;
    try {
        r.oqi(testerManbaProvider);
        ADD_FAILURE();
    } catch (const HolatXatosi& e) {
        EXPECT_STREQ(e.what(), "testerManbaProvider berilmagan");
    }
    auto m = std::make_shared<HttpTesterManba>(stansiya(QUrl(QStringLiteral("http://h/api"))));
    r.almashtir(testerManbaProvider, std::shared_ptr<TesterManba>(m));
    EXPECT_EQ(r.oqi(testerManbaProvider).get(), m.get());
}

}  // namespace
}  // namespace zumrak
