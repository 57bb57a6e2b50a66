// The recorded-voice downloader against a real server on 127.0.0.1, on virtual time: the
// request it sends, the cache on disk, and what it remembers of the server's refusals.
#include "app/platforma/http_ovoz_manba.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

#include "app/core/fayl.h"
#include "app/core/http_mijoz.h"
#include "app/platforma/ovoz_yuklanmadi.h"
#include "ortaq/sinov_server.h"
#include "ortaq/virtual_vaqt.h"
#include "sinov_host.h"

namespace zumrak {
namespace {

using sinov::SinovJavob;
using sinov::SinovServer;
using X = SinovJavob::Xulq;

const QByteArray id3 = QByteArray("ID3\x04\x00\x00\x00\x00\x00\x21", 10) + QByteArray(64, 'a');

SinovJavob mp3Javob(QByteArray tana = id3, QByteArray turi = "audio/mpeg") {
    SinovJavob j = SinovJavob::matn(200, std::move(tana));
    j.sarlavhalar = {{"Content-Type", std::move(turi)}};
    return j;
}

QByteArray faylniOqi(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(OvozFayliNomi, HashesPrefixAndNormalisedText) {
    const QString en =
        QStringLiteral("3bd1caca50b759ebdfd10227543b75276736d46f5188108e1ee9c4323b0a92a1.mp3");
    EXPECT_EQ(ovozFayliNomi(QStringLiteral("Hello world"), QStringLiteral("en-US")), en);
    EXPECT_EQ(ovozFayliNomi(QStringLiteral(" \tHello \n  world  "), QStringLiteral("en-GB")), en);
    EXPECT_EQ(ovozFayliNomi(QStringLiteral("Hello world"), QString()), en);
    const QString uz =
        QStringLiteral("3c8f57f0ebd373b3abf3e9cb2325af43960cd27d04a22efbb62888defcb0ff0e.mp3");
    for (const char* til : {"uz-UZ", "UZ", "uz", "Uz-Latn"})
        EXPECT_EQ(ovozFayliNomi(QStringLiteral("Salom dunyo"), QString::fromLatin1(til)), uz)
            << til;
    EXPECT_EQ(
        ovozFayliNomi(QStringLiteral("O‘g‘il bola"), QStringLiteral("ru-RU")),
        QStringLiteral("41710c1e3965fa5d8800f8cc02d624acfaf0450873a9634b122bf98304c244cb.mp3"));
    EXPECT_NE(ovozFayliNomi(QStringLiteral("Salom dunyo"), QStringLiteral("en-US")), uz);
}

TEST(Mp3mi, Id3TagOrFrameHeaderInEightBytes) {
    const struct {
        QByteArray baytlar;
        bool mp3;
    } holatlar[] = {
        {QByteArray("ID3\x03\x00\x00\x00\x00", 8), true},
        {QByteArray("\xFF\xFB\x90\x64\x00\x00\x00\x00", 8), true},
        {QByteArray("\xFF\xE0\x00\x00\x00\x00\x00\x00", 8), true},
        {QByteArray("ID3\x03\x00\x00\x00", 7), false},  // too short
        // JPEG: the top bits of its second byte are not all set
        {QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10), false},
        {QByteArray("id3\x03\x00\x00\x00\x00", 8), false},
        {QByteArray("<!doctype html>"), false},
        {QByteArray(), false},
    };
    for (const auto& h : holatlar)
        EXPECT_EQ(mp3mi(h.baytlar), h.mp3) << h.baytlar.toHex().toStdString();
}

class HttpOvozManbaTest : public ::testing::Test {
protected:
    void SetUp() override {
        v = sinov::VirtualVaqt::ornat();
        papka = faylYoli(vaqtinchalik.path(), QStringLiteral("ovoz"));
        yarat(server.asos(QStringLiteral("/api//")));
    }
    void TearDown() override {
        manba.reset();
        VaqtManbai::ornat(nullptr);
    }

    void yarat(const QUrl& asos) {
        manba = std::make_unique<HttpOvozManba>(
            asos, [this]() -> std::optional<QString> { return token; }, papka);
    }

    // Runs one call to its end.
    std::shared_ptr<sinov::Kuzatuv<QString>> ol(const QString& matn,
                                                const QString& til = QStringLiteral("en-US")) {
        auto k = sinov::kuzat((*manba)(matn, til));
        sinov::shartniKut([&] { return k->tugadimi(); });
        return k;
    }

    static std::optional<int> kod(const sinov::Kuzatuv<QString>& k) {
        if (!k.xato) return std::nullopt;
        try {
            std::rethrow_exception(k.xato);
        } catch (const OvozYuklanmadi& x) {
            return x.kod();
        } catch (...) {
            return -1;
        }
    }

    int soni() const { return static_cast<int>(server.sorovlar().size()); }
    // Every entry of the cache folder, hidden ones too.
    QStringList papkada() const {
        return QDir(papka).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                     QDir::NoDotAndDotDot);
    }
    QString keshYoli(const QString& matn, const QString& til = QStringLiteral("en-US")) const {
        return faylYoli(papka, ovozFayliNomi(matn, til));
    }

    std::shared_ptr<sinov::VirtualVaqt> v;
    QTemporaryDir vaqtinchalik;
    QString papka;
    SinovServer server;
    std::optional<QString> token = QStringLiteral("tok-1");
    std::unique_ptr<HttpOvozManba> manba;
};

TEST_F(HttpOvozManbaTest, PostsTheNormalisedText_ThenServesItFromDisk) {
    server.standart(mp3Javob());
    auto k = ol(QStringLiteral("  Hello \n\t world "));
    ASSERT_TRUE(k->natija) << k->xatoMatni();
    EXPECT_EQ(*k->natija, keshYoli(QStringLiteral("Hello world")));
    EXPECT_EQ(faylniOqi(*k->natija), id3);
    EXPECT_EQ(papkada(), QStringList{ovozFayliNomi(QStringLiteral("Hello world"), {})});

    ASSERT_EQ(soni(), 1);
    const sinov::KelganSorov& s = server.sorovlar().first();
    EXPECT_EQ(s.usul, "POST");
    EXPECT_EQ(s.yol, QStringLiteral("/api/ovoz"));
    EXPECT_EQ(s.sarlavha("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(s.sarlavha("authorization"), "Bearer tok-1");
    EXPECT_EQ(s.sarlavhaSoni("accept"), 0);
    EXPECT_EQ(s.tana, QByteArray(R"({"matn":"Hello world"})"));

    // A hit sends nothing, whatever the spacing.
    auto ikkinchi = ol(QStringLiteral("Hello world"), QStringLiteral("en-GB"));
    EXPECT_EQ(ikkinchi->natija, k->natija);
    EXPECT_EQ(soni(), 1);

    // The token is read when each request goes out; an empty one sends no header. The source
    // handed to the voice client outlives the object it came from, as it does at startup.
    const Mp3Manba mp3 = manba->mp3Manba();
    manba.reset();
    token = QString();
    auto u = sinov::kuzat(mp3(QStringLiteral("Oʻzbekcha matn"), QStringLiteral("uz-UZ")));
    ASSERT_TRUE(sinov::shartniKut([&] { return u->tugadimi(); }));
    ASSERT_TRUE(u->natija) << u->xatoMatni();
    EXPECT_EQ(*u->natija, keshYoli(QStringLiteral("Oʻzbekcha matn"), QStringLiteral("uz-UZ")));
    ASSERT_EQ(soni(), 2);
    EXPECT_EQ(server.sorovlar()[1].sarlavhaSoni("authorization"), 0);
    EXPECT_EQ(server.sorovlar()[1].tana, QStringLiteral(R"({"matn":"Oʻzbekcha matn"})").toUtf8());
}

TEST_F(HttpOvozManbaTest, AnEmptyCacheFileIsDownloadedAgain) {
    ASSERT_TRUE(QDir().mkpath(papka));
    const QString yol = keshYoli(QStringLiteral("Bo'sh"));
    QFile bosh(yol);
    ASSERT_TRUE(bosh.open(QIODevice::WriteOnly));
    bosh.close();
    server.standart(mp3Javob());

    auto k = ol(QStringLiteral("Bo'sh"));
    ASSERT_TRUE(k->natija) << k->xatoMatni();
    EXPECT_EQ(*k->natija, yol);
    EXPECT_EQ(faylniOqi(yol), id3);
    EXPECT_EQ(soni(), 1);
}

TEST_F(HttpOvozManbaTest, RefusedTextIsNotAskedForAgain) {
    for (const int holat : {404, 400}) {
        const QString matn = QStringLiteral("Refused %1 text").arg(holat);
        server.navbat(QStringLiteral("/api/ovoz"),
                      SinovJavob::json(holat, QJsonObject{{"error", "yo'q"}}));
        const int oldin = soni();
        auto k = ol(matn);
        ASSERT_EQ(kod(*k), holat);
        try {
            std::rethrow_exception(k->xato);
        } catch (const OvozYuklanmadi& x) {
            EXPECT_EQ(x.error(), QStringLiteral("yo'q"));
        }
        // Same text with other spacing or another voice: refused at once, nothing sent.
        for (const QString& variant : {matn, QStringLiteral("  Refused   %1\ntext ").arg(holat)}) {
            for (const char* til : {"en-US", "uz-UZ"}) {
                auto yana = ol(variant, QString::fromLatin1(til));
                EXPECT_EQ(kod(*yana), 404) << holat << " " << til;
            }
        }
        EXPECT_EQ(soni(), oldin + 1);
        // Letter case is part of the text: the server is asked for it.
        server.navbat(QStringLiteral("/api/ovoz"), mp3Javob());
        EXPECT_TRUE(ol(matn.toUpper())->natija);
        EXPECT_EQ(soni(), oldin + 2);
    }
}

TEST_F(HttpOvozManbaTest, After503NothingIsDownloadedForTenMinutes) {
    server.navbat(QStringLiteral("/api/ovoz"), SinovJavob::matn(503, "band"));
    EXPECT_EQ(kod(*ol(QStringLiteral("birinchi"))), 503);
    server.standart(mp3Javob());

    v->oldinga(HttpOvozManba::kutishMs - 1);
    for (const char* matn : {"birinchi", "ikkinchi"})
        EXPECT_EQ(kod(*ol(QString::fromLatin1(matn))), 503) << matn;
    EXPECT_EQ(soni(), 1);

    v->oldinga(1);
    EXPECT_TRUE(ol(QStringLiteral("birinchi"))->natija);
    EXPECT_EQ(soni(), 2);
}

TEST_F(HttpOvozManbaTest, AnswersThatAreNotMp3AudioFail) {
    const QByteArray html = "<!doctype html><html><body>Kirish</body></html>";
    const struct {
        const char* nomi;
        SinovJavob javob;
        int kod;
        std::optional<QString> error;
    } holatlar[] = {
        {"audio turi, HTML tana", mp3Javob(html), 502, std::nullopt},
        {"MP3 tana, HTML turi", mp3Javob(id3, "text/html"), 502, std::nullopt},
        {"turi yo'q",
         [] {
             auto j = mp3Javob();
             j.sarlavhalar.clear();
             return j;
         }(),
         502, std::nullopt},
        {"200 JSON xato", SinovJavob::json(200, QJsonObject{{"error", "kvota"}}), 502,
         QStringLiteral("kvota")},
        {"500 JSON xato", SinovJavob::json(500, QJsonObject{{"error", "ichki"}}), 500,
         QStringLiteral("ichki")},
        {"500 error matn emas", SinovJavob::json(500, QJsonObject{{"error", 5}}), 500,
         std::nullopt},
        {"500 UTF-8 emas", SinovJavob::matn(500, "{\"error\":\"\xC3\x28\"}"), 500, std::nullopt},
        {"401", SinovJavob::json(401, QJsonObject{{"error", "token"}}), 401,
         QStringLiteral("token")},
    };
    for (const auto& h : holatlar) {
        server.navbat(QStringLiteral("/api/ovoz"), h.javob);
        auto k = ol(QStringLiteral("Matn"));
        ASSERT_EQ(kod(*k), h.kod) << h.nomi;
        try {
            std::rethrow_exception(k->xato);
        } catch (const OvozYuklanmadi& x) {
            EXPECT_EQ(x.error(), h.error) << h.nomi;
        }
    }
    // Nothing was cached or remembered: every case asked the server.
    EXPECT_TRUE(papkada().isEmpty()) << papkada().join(u' ').toStdString();
    EXPECT_EQ(soni(), static_cast<int>(std::size(holatlar)));
    server.navbat(QStringLiteral("/api/ovoz"),
                  mp3Javob("\xFF\xF3\x44\xC4" + QByteArray(8, 0), "Audio/MPEG; x=1"));
    EXPECT_TRUE(ol(QStringLiteral("Matn"))->natija);
}

TEST_F(HttpOvozManbaTest, ConcurrentRequestsForOneTextShareOneDownload) {
    // One failure and one success: both callers get the same outcome from one request, and the
    // failed download is forgotten so the next call asks again.
    for (const bool muvaffaq : {false, true}) {
        SinovJavob j = muvaffaq ? mp3Javob() : SinovJavob::matn(500, "");
        j.ushla = true;
        server.navbat(QStringLiteral("/api/ovoz"), j);
        const int oldin = soni();
        auto a = sinov::kuzat((*manba)(QStringLiteral("Bir xil matn"), QStringLiteral("en-US")));
        auto b = sinov::kuzat((*manba)(QStringLiteral(" Bir  xil matn"), QStringLiteral("en-US")));
        ASSERT_TRUE(sinov::shartniKut([&] { return server.ushlanganSoni() == 1; }));
        server.qoyibYubor();
        ASSERT_TRUE(sinov::shartniKut([&] { return a->tugadimi() && b->tugadimi(); }));
        EXPECT_EQ(soni(), oldin + 1);
        if (muvaffaq) {
            ASSERT_TRUE(a->natija && b->natija);
            EXPECT_EQ(*a->natija, keshYoli(QStringLiteral("Bir xil matn")));
            EXPECT_EQ(*b->natija, *a->natija);
        } else {
            EXPECT_EQ(kod(*a), 500);
            EXPECT_EQ(kod(*b), 500);
        }
    }
}

TEST_F(HttpOvozManbaTest, BrokenExchangesFailAsNetworkErrorsAndLeaveNoFile) {
    SinovJavob yarimTana = SinovJavob::qiliq(X::tanaOrtasidaYop, 200, id3);
    yarimTana.sarlavhalar = {{"Content-Type", "audio/mpeg"}};
    server.navbat(QStringLiteral("/api/ovoz"), yarimTana);
    EXPECT_EQ(kod(*ol(QStringLiteral("yarim tana"))), 0);
    // Qt sends once more on a fresh connection when one closes before any answer.
    server.standart(SinovJavob::qiliq(X::holatdanOldinYop));
    EXPECT_EQ(kod(*ol(QStringLiteral("javobsiz"))), 0);

    // Each phase waits exactly its own limit: the response 12 s, the body 12 s more.
    for (const auto& [xulq, ms] :
         {std::pair{X::holatdanOldinJim, 12'000}, std::pair{X::tanaOrtasidaJim, 12'000}}) {
        SinovJavob j = SinovJavob::qiliq(xulq, 200, id3);
        j.sarlavhalar = {{"Content-Type", "audio/mpeg"}};
        server.navbat(QStringLiteral("/api/ovoz"), j);
        const int oldin = soni();
        auto k = sinov::kuzat((*manba)(QStringLiteral("jim"), QStringLiteral("en-US")));
        ASSERT_TRUE(sinov::shartniKut([&] { return soni() == oldin + 1; }));
        ASSERT_TRUE(sinov::shartniKut([] { return ochilayotganlar() == 0; }));
        sinov::shartniKut([] { return false; }, 100);  // let the headers or half body arrive
        v->oldinga(ms - 1);
        EXPECT_FALSE(k->tugadimi()) << ms;
        v->oldinga(1);
        ASSERT_TRUE(sinov::shartniKut([&] { return k->tugadimi(); }));
        EXPECT_EQ(kod(*k), 0);
    }
    EXPECT_TRUE(papkada().isEmpty()) << papkada().join(u' ').toStdString();
}

TEST_F(HttpOvozManbaTest, OpeningTheRequestWaitsFourSeconds) {
    SinovServer jim(SinovServer::Rejim::tlsJim);
    yarat(jim.asos());
    auto k = sinov::kuzat((*manba)(QStringLiteral("ochilmaydi"), QStringLiteral("en-US")));
    ASSERT_TRUE(sinov::shartniKut([&] { return jim.ulanishlar() == 1; }));
    v->oldinga(3'999);
    EXPECT_FALSE(k->tugadimi());
    v->oldinga(1);
    ASSERT_TRUE(sinov::shartniKut([&] { return k->tugadimi(); }));
    EXPECT_EQ(kod(*k), 0);
}

}  // namespace
}  // namespace zumrak
