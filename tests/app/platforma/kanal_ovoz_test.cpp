#include "app/platforma/kanal_chaqiruvi.h"
#include "app/platforma/kanal_ovoz.h"
#include "app/platforma/ovoz_yuklanmadi.h"
#include "ortaq/virtual_vaqt.h"
#include "sinov_host.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zumrak {
namespace {

using sinov::kuzat;

class KanalOvozTest : public ::testing::Test {
protected:
    void SetUp() override {
        v = sinov::VirtualVaqt::ornat();
        host.javob = [](const kanal::UsulChaqiruvi& c, kanal::UsulJavobi& j) {
            if (c.usul == "toxtat")
                j.natija();
            else
                j.natija(kanal::Qiymat::map({{"ok", true}}));
        };
    }
    void TearDown() override {
        // A request a test leaves open ends here, so its waiting coroutine is not left behind.
        if (ovoz) kuzat(ovoz->toxtat());
        v->oldinga(0);
        ovoz.reset();
        VaqtManbai::ornat(nullptr);
    }

    // A recorded-voice source: the files it has, and how long a download takes.
    static QCoro::Task<QString> yukla(KanalOvozTest* t, QString matn, QString til) {
        t->sorovlar.push_back(matn + "|" + til);
        if (t->yuklashMs > 0) co_await kut(t->yuklashMs);
        const auto it = t->fayllar.find(matn);
        if (it == t->fayllar.end()) throw OvozYuklanmadi(404, QStringLiteral("topilmadi"));
        co_return it->second;
    }
    void yarat(bool mp3) {
        Mp3Manba manba;
        if (mp3) manba = [this](QString m, QString t) { return yukla(this, m, t); };
        ovoz = std::make_unique<KanalOvoz>(host.messenger, std::move(manba));
    }

    auto oqi(const QString& matn, const QString& til = QStringLiteral("en-US")) {
        auto k = kuzat(ovoz->oqi(matn, til));
        v->oldinga(0);
        return k;
    }

    std::shared_ptr<sinov::VirtualVaqt> v;
    sinov::SinovHost host{KanalOvoz::kanalNomi};
    std::unique_ptr<KanalOvoz> ovoz;
    std::map<QString, QString> fayllar;
    std::vector<QString> sorovlar;
    qint64 yuklashMs = 0;
};

TEST_F(KanalOvozTest, BoshMatnHechNarsaYubormaydi) {
    yarat(true);
    EXPECT_EQ(oqi(QStringLiteral("  \n"))->natija,
              OvozNatija(OvozXatosi{OvozXato::matnBosh, std::nullopt}));
    EXPECT_TRUE(host.chaqiruvlar.empty());
    EXPECT_TRUE(sorovlar.empty());
}

TEST_F(KanalOvozTest, IkkinchiOqiBirinchisiniToxtatadiKechTugadiEtiborsiz) {
    yarat(false);
    auto birinchi = oqi(QStringLiteral("Hello"));
    auto ikkinchi = oqi(QStringLiteral("Salom"), QStringLiteral("uz-UZ"));
    EXPECT_EQ(birinchi->natija, OvozNatija(OvozToxtatildi{}));
    ASSERT_EQ(host.chaqiruvlar.size(), 2u);
    EXPECT_EQ(host.chaqiruvlar[0].argumentlar,
              kanal::Qiymat::map(
                  {{"id", 0}, {"matn", "Hello"}, {"til", "en-US"}, {"tezlik", 1.0}}));
    EXPECT_EQ(host.chaqiruvlar[1].argumentlar["id"], kanal::Qiymat(1));

    host.hodisa("tugadi", kanal::Qiymat::map({{"id", 0}}));
    host.hodisa("tugadi", kanal::Qiymat::map({{"id", "1"}}));  // not an integer
    v->oldinga(0);
    EXPECT_FALSE(ikkinchi->tugadimi());
    host.hodisa("tugadi", kanal::Qiymat::map({{"id", std::int64_t{1}}}));
    v->oldinga(0);
    EXPECT_EQ(ikkinchi->natija, OvozNatija(OqibBolindi{}));
    EXPECT_EQ(host.usullar(), (std::vector<std::string>{"oqi", "oqi"}));  // no "toxtat" sent
}

TEST_F(KanalOvozTest, XavfsizlikTaymeriSozlarSonigaQarab) {
    EXPECT_EQ(ovozTaxmini(QString()), 1600);
    EXPECT_EQ(ovozTaxmini(QStringLiteral("one")), 1600);
    EXPECT_EQ(ovozTaxmini(QStringLiteral(" a  b\tc ")), 1940);
    yarat(false);
    struct Hol {
        const char* matn;
        qint64 ms;
    } hollar[] = {{"one two three four five six seven eight nine ten", 4600 + 5000},
                  {"word", 1600 + 5000}};
    for (const auto& h : hollar) {
        auto k = oqi(QString::fromUtf8(h.matn));
        v->oldinga(h.ms - 1);
        EXPECT_FALSE(k->tugadimi()) << h.matn;
        v->oldinga(1);
        EXPECT_EQ(k->natija, OvozNatija(OvozKechikdi{})) << h.matn;
    }
}

TEST_F(KanalOvozTest, HostRadlariVaKanalXatolariNatijagaAylanadi) {
    yarat(false);
    using J = sinov::SinovHost::JavobFn;
    struct Hol {
        const char* nom;
        J javob;
        OvozXatosi kutilgan;
    } hollar[] = {
        {"oqilmadi", [](auto&, auto& j) {
             j.natija(kanal::Qiymat::map({{"ok", false}, {"xato", "oqilmadi 0x80004005"}}));
         }, {OvozXato::oqilmadi, QStringLiteral("oqilmadi 0x80004005")}},
        {"matn_bosh", [](auto&, auto& j) {
             j.natija(kanal::Qiymat::map({{"ok", false}, {"xato", "matn_bosh"}}));
         }, {OvozXato::matnBosh, QStringLiteral("matn_bosh")}},
        {"boshqa", [](auto&, auto& j) {
             j.natija(kanal::Qiymat::map({{"ok", false}, {"xato", "dvigatel_yoq"}}));
         }, {OvozXato::dvigatelYoq, QStringLiteral("dvigatel_yoq")}},
        {"null", [](auto&, auto& j) { j.natija(); }, {OvozXato::dvigatelYoq, std::nullopt}},
        {"error reply", [](auto&, auto& j) { j.xato("ichki_xato", std::string("COM o'lik")); },
         {OvozXato::oqilmadi, QStringLiteral("COM o'lik")}},
        {"not implemented", [](auto&, auto& j) { j.amalgaOshirilmagan(); },
         {OvozXato::dvigatelYoq, std::nullopt}},
    };
    for (const auto& h : hollar) {
        host.javob = h.javob;
        EXPECT_EQ(oqi(QStringLiteral("Hello"))->natija, OvozNatija(h.kutilgan)) << h.nom;
    }
    host.uzil();
    EXPECT_EQ(oqi(QStringLiteral("Hello"))->natija,
              OvozNatija(OvozXatosi{OvozXato::dvigatelYoq, std::nullopt}));
}

TEST_F(KanalOvozTest, YozilganOvozAvvalYoqBolsaSintez) {
    yarat(true);
    fayllar[QStringLiteral("Good morning")] = QStringLiteral("/kesh/ab12.mp3");
    auto k = oqi(QStringLiteral("Good morning"), QStringLiteral("en-US"));
    ASSERT_EQ(host.usullar(), (std::vector<std::string>{"ijro"}));
    EXPECT_EQ(host.chaqiruvlar[0].argumentlar,
              kanal::Qiymat::map({{"id", 0}, {"yol", "/kesh/ab12.mp3"}}));
    EXPECT_EQ(sorovlar, (std::vector<QString>{"Good morning|en-US"}));
    v->oldinga(2 * 380 + 800 + 5000 - 1);  // the safety timer runs for recorded voice too
    EXPECT_FALSE(k->tugadimi());
    host.hodisa("tugadi", kanal::Qiymat::map({{"id", 0}}));
    v->oldinga(0);
    EXPECT_EQ(k->natija, OvozNatija(OqibBolindi{}));

    // No recording: synthesis.
    host.chaqiruvlar.clear();
    k = oqi(QStringLiteral("Salom"), QStringLiteral("uz-UZ"));
    EXPECT_EQ(host.usullar(), (std::vector<std::string>{"oqi"}));

    // The host cannot play the file: synthesis.
    host.chaqiruvlar.clear();
    host.javob = [](const kanal::UsulChaqiruvi& c, kanal::UsulJavobi& j) {
        j.natija(kanal::Qiymat::map({{"ok", c.usul != "ijro"}, {"xato", "fayl_yoq"}}));
    };
    k = oqi(QStringLiteral("Good morning"));
    EXPECT_EQ(host.usullar(), (std::vector<std::string>{"ijro", "oqi"}));
    EXPECT_EQ(host.chaqiruvlar[1].argumentlar["id"], kanal::Qiymat(2));
}

// A download that ends after a newer request began must not start any sound for the old one.
TEST_F(KanalOvozTest, YuklashPaytidaYangiSorovEskisiniHalQilinganDeydi) {
    yarat(true);
    yuklashMs = 1000;
    fayllar[QStringLiteral("Hello")] = QStringLiteral("/kesh/1.mp3");
    auto birinchi = oqi(QStringLiteral("Hello"));
    v->oldinga(500);
    auto ikkinchi = oqi(QStringLiteral("Hello"));
    EXPECT_EQ(birinchi->natija, OvozNatija(OvozToxtatildi{}));
    v->oldinga(500);  // the first download ends
    EXPECT_TRUE(host.chaqiruvlar.empty());
    v->oldinga(500);
    ASSERT_EQ(host.usullar(), (std::vector<std::string>{"ijro"}));
    EXPECT_EQ(host.chaqiruvlar[0].argumentlar["id"], kanal::Qiymat(1));
    EXPECT_FALSE(ikkinchi->tugadimi());
}

TEST_F(KanalOvozTest, ToxtatSorovniTugatibHostniJimlatadi) {
    yarat(false);
    auto k = oqi(QStringLiteral("Hello"));
    auto t = kuzat(ovoz->toxtat());
    v->oldinga(0);
    EXPECT_EQ(k->natija, OvozNatija(OvozToxtatildi{}));
    EXPECT_TRUE(t->natija);
    EXPECT_EQ(host.usullar(), (std::vector<std::string>{"oqi", "toxtat"}));

    host.uzil();
    t = kuzat(ovoz->toxtat());
    v->oldinga(0);
    EXPECT_TRUE(t->natija) << "a host without the service is fine";

    host.ulan();
    host.javob = [](auto&, auto& j) { j.xato("ichki_xato"); };
    t = kuzat(ovoz->toxtat());
    v->oldinga(0);
    EXPECT_EQ(t->xatoMatni(), "ichki_xato");
}

TEST(OvozXatoTest, KodBirinchiSoziBoyichaVaYuklanmadiMatni) {
    EXPECT_EQ(ovozXatoOqi(QStringLiteral("oqilmadi 0x80045003 qo'shimcha")), OvozXato::oqilmadi);
    EXPECT_EQ(ovozXatoOqi(QStringLiteral("matn_bosh")), OvozXato::matnBosh);
    EXPECT_EQ(ovozXatoOqi(QStringLiteral("oqilmadix")), OvozXato::dvigatelYoq);
    EXPECT_EQ(ovozXatoOqi(QStringLiteral("mci_ijro 0x00000113")), OvozXato::dvigatelYoq);
    EXPECT_EQ(ovozXatoOqi(QString()), OvozXato::dvigatelYoq);
    EXPECT_STREQ(OvozYuklanmadi(404, QStringLiteral("topilmadi")).what(),
                 "OvozYuklanmadi(404, topilmadi)");
    EXPECT_STREQ(OvozYuklanmadi(0).what(), "OvozYuklanmadi(0, null)");
}

TEST(OvozProviderTest, XizmatsizStandartMijozDvigatelYoq) {
    auto v = sinov::VirtualVaqt::ornat();
    {
        Reyestr r;
        auto o = r.oqi(ovozProvider);
        auto k = kuzat(o->oqi(QStringLiteral("Hello"), QStringLiteral("en-US")));
        v->oldinga(0);
        EXPECT_EQ(k->natija, OvozNatija(OvozXatosi{OvozXato::dvigatelYoq, std::nullopt}));
    }
    VaqtManbai::ornat(nullptr);
}

}  // namespace
}  // namespace zumrak
