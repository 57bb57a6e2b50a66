#include "app/platforma/kanal_chaqiruvi.h"
#include "app/platforma/kanal_nutq.h"
#include "ortaq/virtual_vaqt.h"
#include "sinov_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace zumrak {
namespace {

using namespace std::chrono_literals;
using sinov::kuzat;

using Yozuv = std::tuple<QString, QString, QString>;  // event, text, diagnostic

class KanalNutqTest : public ::testing::Test {
protected:
    void SetUp() override {
        v = sinov::VirtualVaqt::ornat();
        nutq = std::make_unique<KanalNutq>(
            host.messenger, 3s,
            [this](const QString& h, const std::optional<QString>& m,
                   const std::optional<QString>& t) {
                jurnal.emplace_back(h, m.value_or(QString()), t.value_or(QString()));
            });
        host.javob = [](const kanal::UsulChaqiruvi& c, kanal::UsulJavobi& j) {
            if (c.usul == "tingla")
                j.natija(kanal::Qiymat::map({{"ok", true}, {"tashxis", "tinglayapti"}}));
            else
                j.natija();
        };
    }
    void TearDown() override {
        // A request a test leaves open ends here, so its waiting coroutine is not left behind
        // (answered plainly: a test's own handler may refer to what its body has left).
        host.javob = [](const kanal::UsulChaqiruvi&, kanal::UsulJavobi& j) { j.natija(); };
        kuzat(nutq->bekor());
        v->oldinga(0);
        nutq.reset();
        VaqtManbai::ornat(nullptr);
    }

    auto tingla(QStringList variantlar = {QStringLiteral("yes")},
                std::chrono::milliseconds m = 5s) {
        auto k = kuzat(nutq->tingla(std::move(variantlar), m));
        v->oldinga(0);
        return k;
    }

    std::shared_ptr<sinov::VirtualVaqt> v;
    sinov::SinovHost host{KanalNutq::kanalNomi};
    std::unique_ptr<KanalNutq> nutq;
    std::vector<Yozuv> jurnal;
};

TEST_F(KanalNutqTest, BoshVariantlarHostgaBormaydi) {
    auto k = tingla({QStringLiteral(" "), QString(), QStringLiteral("\t")});
    EXPECT_EQ(k->natija, NutqNatija(NutqXatosi{NutqXato::variantYoq, std::nullopt}));
    EXPECT_TRUE(host.chaqiruvlar.empty());
}

TEST_F(KanalNutqTest, TinglaBelgilanganIboralarVaMuddatniYuboradi) {
    auto k = tingla({QStringLiteral(" bi "), QStringLiteral(""), QStringLiteral("good morning")},
                    4500ms);
    ASSERT_EQ(host.chaqiruvlar.size(), 1u);
    const auto& c = host.chaqiruvlar[0];
    EXPECT_EQ(c.usul, "tingla");
    EXPECT_EQ(c.argumentlar,
              kanal::Qiymat::map({{"variantlar", kanal::Qiymat::list({"/bi/B;", "good morning"})},
                                  {"muddatMs", 4500}}));
    EXPECT_FALSE(k->tugadimi());

    host.hodisa("tanildi", kanal::Qiymat::map({{"matn", "bi"}, {"tashxis", "ishonch 0.9"}}));
    v->oldinga(0);
    EXPECT_EQ(k->natija, NutqNatija(NutqTanildi{QStringLiteral("bi")}));
    EXPECT_EQ(jurnal, (std::vector<Yozuv>{{"tanildi", "bi", "ishonch 0.9"}}));
}

TEST_F(KanalNutqTest, IkkinchiTinglaBirinchisiniBekorQiladi) {
    // The first start's refusal arrives after the second request began: it must not end it.
    host.javob = [n = 0](auto&, auto& j) mutable {
        j.natija(kanal::Qiymat::map({{"ok", n++ > 0}, {"xato", "mikrofon_yoq"}}));
    };
    auto birinchi = kuzat(nutq->tingla({QStringLiteral("yes")}, 5s));
    auto ikkinchi = kuzat(nutq->tingla({QStringLiteral("no")}, 5s));
    v->oldinga(0);
    EXPECT_EQ(birinchi->natija, NutqNatija(NutqBekor{}));
    EXPECT_FALSE(ikkinchi->tugadimi());
    EXPECT_EQ(host.usullar(), (std::vector<std::string>{"tingla", "tingla"}));

    // The first request's backup timer must not end the second one.
    v->oldinga(7999);
    EXPECT_FALSE(ikkinchi->tugadimi());
    host.hodisa("xato", kanal::Qiymat::map({{"kod", "signal_yoq"}, {"tashxis", "jim"}}));
    v->oldinga(0);
    EXPECT_EQ(ikkinchi->natija,
              NutqNatija(NutqXatosi{NutqXato::signalYoq, QStringLiteral("jim")}));
}

TEST_F(KanalNutqTest, RadEtilganBoshlashKodBoyichaXaritalanadi) {
    struct Hol {
        kanal::Qiymat javob;
        NutqXatosi kutilgan;
        const char* hodisa;
    } hollar[] = {
        {kanal::Qiymat::map({{"ok", false}, {"xato", "til_paketi_yoq"}, {"tashxis", "409 yo'q"}}),
         {NutqXato::tilPaketiYoq, QStringLiteral("409 yo'q")}, "yoqilmadi:til_paketi_yoq"},
        {kanal::Qiymat::map({{"ok", false}, {"xato", "dvigatel_yoq"}}),
         {NutqXato::dvigatelYoq, std::nullopt}, "yoqilmadi:dvigatel_yoq"},
        {kanal::Qiymat::map({{"ok", false}}), {NutqXato::dvigatelYoq, std::nullopt}, "yoqilmadi:"},
        {kanal::Qiymat::map({{"ok", false}, {"xato", "mikrofon_ochirilgan"}}),
         {NutqXato::mikrofonOchirilgan, std::nullopt}, "yoqilmadi:mikrofon_ochirilgan"},
        {kanal::Qiymat(), {NutqXato::dvigatelYoq, std::nullopt}, "yoqilmadi:"},
    };
    for (const auto& h : hollar) {
        jurnal.clear();
        host.javob = [&](auto&, auto& j) { j.natija(h.javob); };
        EXPECT_EQ(tingla()->natija, NutqNatija(h.kutilgan)) << h.hodisa;
        ASSERT_EQ(jurnal.size(), 1u);
        EXPECT_EQ(std::get<0>(jurnal[0]), QString::fromUtf8(h.hodisa));
    }
}

TEST_F(KanalNutqTest, XizmatYoqVaKanalXatosiDvigatelYoq) {
    host.javob = [](auto&, auto& j) { j.xato("ichki_xato", std::string("COM o'lik")); };
    EXPECT_EQ(tingla()->natija,
              NutqNatija(NutqXatosi{NutqXato::dvigatelYoq, QStringLiteral("COM o'lik")}));

    host.uzil();
    EXPECT_EQ(tingla()->natija, NutqNatija(NutqXatosi{NutqXato::dvigatelYoq, std::nullopt}));
    EXPECT_EQ(jurnal, (std::vector<Yozuv>{{"kanal-xato", "", "COM o'lik"},
                                          {"kanal-xato", "", "kanal yo'q (Windows emas)"}}));

    auto b = kuzat(nutq->bekor());  // a missing service is fine here too
    v->oldinga(0);
    EXPECT_TRUE(b->natija);
}

TEST_F(KanalNutqTest, ZaxiraMuddatEshitilmadiVaHostToxtatiladi) {
    auto k = tingla({QStringLiteral("yes")}, 5s);
    v->oldinga(7999);
    EXPECT_FALSE(k->tugadimi());
    v->oldinga(1);
    EXPECT_EQ(k->natija,
              NutqNatija(NutqXatosi{NutqXato::eshitilmadi, QStringLiteral("zaxira muddat")}));
    EXPECT_EQ(host.usullar(), (std::vector<std::string>{"tingla", "bekor"}));
    EXPECT_EQ(jurnal,
              (std::vector<Yozuv>{{"zaxira-muddat", "", "native 5000 ms da javob bermadi"}}));
}

TEST_F(KanalNutqTest, BekordanKeyingiKechHodisaFaqatJurnalga) {
    auto k = tingla();
    auto b = kuzat(nutq->bekor());
    v->oldinga(0);
    EXPECT_EQ(k->natija, NutqNatija(NutqBekor{}));
    EXPECT_TRUE(b->natija);

    host.hodisa("tanildi", kanal::Qiymat::map({{"matn", "yes"}}));
    v->oldinga(20000);
    EXPECT_EQ(jurnal, (std::vector<Yozuv>{{"tanildi", "yes", ""}}));
    EXPECT_EQ(host.usullar(), (std::vector<std::string>{"tingla", "bekor"}));  // no backup fired

    // A later request is not touched by anything left from this one.
    auto keyingi = tingla();
    v->oldinga(0);
    EXPECT_FALSE(keyingi->tugadimi());
}

TEST(NutqProviderTest, XizmatsizStandartMijozDvigatelYoq) {
    auto v = sinov::VirtualVaqt::ornat();
    {
        Reyestr r;
        auto n = r.oqi(nutqProvider);
        auto k = kuzat(n->tingla({QStringLiteral("yes")}, 1s));
        v->oldinga(0);
        EXPECT_EQ(k->natija, NutqNatija(NutqXatosi{NutqXato::dvigatelYoq, std::nullopt}));
    }
    VaqtManbai::ornat(nullptr);
}

}  // namespace
}  // namespace zumrak
