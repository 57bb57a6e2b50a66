// The speech and voice services' shared behaviour, over simulated engines, through the messenger.
#include "host/xizmat/nutq_xizmati.h"
#include "host/xizmat/ovoz_xizmati.h"
#include "host/xizmat/xizmat_yordam.h"
#include "kanal_yordam.h"

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <memory>
#include <set>
#include <utility>

namespace zumrak::host {
namespace {

using kanal::Qiymat;
using sinov::IlovaTomoni;

// ---- speech ----

struct TaymerSimulyatori final : XizmatTaymeri {
    std::int64_t hozir = 1000;
    int davr = 0;
    std::function<void()> ish;
    bool tayyor = true;
    bool tayyorla() override { return tayyor; }
    void boshla(int ms, std::function<void()> f) override { davr = ms, ish = std::move(f); }
    void toxtat() override { ish = nullptr; }
    std::int64_t hozirMs() override { return hozir; }
    void oldinga(int ms) {
        for (int o = 0; o < ms; o += 100) {
            hozir += 100;
            if (auto f = ish) f();
        }
    }
};

struct NutqSimulyatori final : NutqDvigateli {
    StandartMikrofon mik{true, "m1", "Mikrofon"};
    bool mikrofonBor = true, tilBor = true, yaratiladi = true, bor = false, jim = false;
    bool yoqiladi = true, faol = false;
    int yaratildi = 0;
    std::optional<std::string> grammatikaXatosi;
    std::vector<std::string> grammatika;
    std::deque<NutqHodisasi> navbat;

    StandartMikrofon standartMikrofon() override { return mik; }
    std::optional<std::string> mikrofonTekshir() override {
        if (mikrofonBor) return std::nullopt;
        return std::string("kirish qurilmasi yo'q");
    }
    std::optional<std::string> tilPaketiTekshir() override {
        if (tilBor) return std::nullopt;
        return std::string("til yo'q");
    }
    std::optional<std::string> yarat() override {
        if (!yaratiladi) return std::string("ochilmadi");
        ++yaratildi;
        bor = true;
        return std::nullopt;
    }
    bool bormi() const override { return bor; }
    void buz() override { bor = faol = false; }
    std::optional<std::string> grammatikaQur(const std::vector<std::string>& v) override {
        if (grammatikaXatosi) return grammatikaXatosi;
        grammatika = v;
        return std::nullopt;
    }
    std::optional<std::string> faollashtir() override { faol = true; return std::nullopt; }
    void toxtat() override { faol = false; }
    std::optional<NutqHodisasi> keyingiHodisa() override {
        if (navbat.empty()) return std::nullopt;
        auto h = navbat.front();
        navbat.pop_front();
        return h;
    }
    bool ochirilganmi() override { return jim; }
    bool yoqibKor() override {
        if (yoqiladi) jim = false;
        return !jim;
    }
};

class NutqYadrosi : public ::testing::Test {
protected:
    std::unique_ptr<kanal::Messenger> m{sinov::yangiMessenger()};
    NutqSimulyatori d;
    TaymerSimulyatori t;
    std::unique_ptr<NutqXizmati> x = std::make_unique<NutqXizmati>(m->host(), d, t);
    IlovaTomoni ilova{*m, nutqKanali};
    Qiymat tingla(Qiymat::Royxat v, Qiymat muddat = {}) {
        kanal::Lugat l;
        l.qoy("variantlar", std::move(v));
        if (!muddat.boshmi()) l.qoy("muddatMs", muddat);
        return ilova.natija("tingla", Qiymat(std::move(l)));
    }
    std::vector<IlovaTomoni::Hodisa>& hodisalar() {
        IlovaTomoni::aylan([] { return false; }, 20);
        return ilova.hodisalar;
    }
};

TEST_F(NutqYadrosi, VariantYoq) {
    for (Qiymat::Royxat v : {Qiymat::Royxat{}, Qiymat::Royxat{"", ""}, Qiymat::Royxat{1, true}}) {
        const Qiymat j = tingla(v);
        EXPECT_EQ(j["ok"], Qiymat(false));
        EXPECT_EQ(j["xato"], Qiymat("variant_yoq"));
        EXPECT_TRUE(j["tashxis"].matnmi());
    }
    EXPECT_EQ(ilova.natija("tingla", Qiymat::map({}))["xato"], Qiymat("variant_yoq"));
    EXPECT_FALSE(x->tinglayaptimi());
}

TEST_F(NutqYadrosi, TanildiStatistikaBilan) {
    const Qiymat j = tingla({"", "good morning", 5, "/B/bee;"});
    EXPECT_EQ(j, Qiymat::map({{"ok", true}, {"tashxis", "grammatika tayyor (2 variant)"}}));
    EXPECT_EQ(d.grammatika, (std::vector<std::string>{"good morning", "/B/bee;"}));
    EXPECT_EQ(t.davr, 100);
    d.navbat = {{NutqHodisasi::Turi::ovozBoshlandi, {}}, {NutqHodisasi::Turi::rad, {}}};
    t.oldinga(2200);
    d.navbat = {{NutqHodisasi::Turi::tanildi, "B"}};
    t.oldinga(100);
    auto& h = hodisalar();
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].usul, "tanildi");
    EXPECT_EQ(h[0].argumentlar,
              Qiymat::map({{"matn", "B"},
                           {"tashxis", "tanildi; qurilma=Mikrofon; ms=2300; ovoz=1; rad=1; "
                                       "past=0; jim=0"}}));
    EXPECT_FALSE(x->tinglayaptimi());
    EXPECT_FALSE(d.faol);
}

TEST_F(NutqYadrosi, MuddatVaSignalYoqYokiEshitilmadi) {
    // 0, negative or missing: 20 s. A 64-bit value is cut to its low 32 bits.
    for (Qiymat muddat : {Qiymat(0), Qiymat(-5), Qiymat(), Qiymat(std::int64_t{0x100000000LL})}) {
        ilova.hodisalar.clear();
        tingla({"yes"}, muddat);
        d.navbat = {{NutqHodisasi::Turi::signalYoq, {}}};
        t.oldinga(19900);
        EXPECT_TRUE(hodisalar().empty());
        t.oldinga(100);
        ASSERT_EQ(hodisalar().size(), 1u);
        EXPECT_EQ(ilova.hodisalar[0].argumentlar["kod"], Qiymat("signal_yoq"));
        EXPECT_EQ(ilova.hodisalar[0].argumentlar["tashxis"].matn().rfind("mikrofon jim", 0), 0u);
    }
    ilova.hodisalar.clear();
    tingla({"yes"}, 500);
    d.navbat = {{NutqHodisasi::Turi::signalYoq, {}}, {NutqHodisasi::Turi::ovozBoshlandi, {}},
                {NutqHodisasi::Turi::judaPast, {}}, {NutqHodisasi::Turi::rad, {}}};
    t.oldinga(500);
    ASSERT_EQ(hodisalar().size(), 1u);
    EXPECT_EQ(ilova.hodisalar[0].argumentlar,
              Qiymat::map({{"kod", "eshitilmadi"},
                           {"tashxis", "tanilmadi; qurilma=Mikrofon; ms=500; ovoz=1; rad=1; "
                                       "past=1; jim=1"}}));
}

TEST_F(NutqYadrosi, SoNggiTiqdagiTanishMuddatdanUstun) {
    tingla({"yes"}, 300);
    t.oldinga(200);
    d.navbat = {{NutqHodisasi::Turi::tanildi, "yes"}};
    t.oldinga(100);
    ASSERT_EQ(hodisalar().size(), 1u);
    EXPECT_EQ(ilova.hodisalar[0].usul, "tanildi");
}

TEST_F(NutqYadrosi, YangiTinglaVaBekorEskisiniJimTugatadi) {
    tingla({"one"}, 1000);
    tingla({"two"}, 3000);
    t.oldinga(2000);
    EXPECT_TRUE(hodisalar().empty()) << "the first period must end without an event";
    t.oldinga(1000);
    EXPECT_EQ(hodisalar().size(), 1u);
    EXPECT_EQ(ilova.chaqir("bekor")->turi, kanal::KonvertTuri::natija);  // idle: harmless
    tingla({"three"}, 500);
    ilova.chaqir("bekor");
    t.oldinga(1000);
    EXPECT_EQ(hodisalar().size(), 1u);
    EXPECT_EQ(d.yaratildi, 1) << "one decoder, reused";
}

TEST_F(NutqYadrosi, HolatXatoKodlari) {
    EXPECT_EQ(ilova.natija("holat"),
              Qiymat::map({{"tayyor", true}, {"mikrofon", true}, {"tilPaketi", true},
                           {"tashxis", "dvigatel tayyor (en-US); qurilma=Mikrofon"}}));
    struct H {
        std::function<void(NutqSimulyatori&)> sozla;
        const char* kod;
    };
    const H jadval[] = {
        {[](NutqSimulyatori& s) { s.mikrofonBor = false; }, "mikrofon_yoq"},
        {[](NutqSimulyatori& s) { s.tilBor = false; }, "til_paketi_yoq"},
        {[](NutqSimulyatori& s) { s.yaratiladi = false; }, "dvigatel_yoq"},
        {[](NutqSimulyatori& s) { s.jim = true, s.yoqiladi = false; }, "mikrofon_ochirilgan"},
    };
    for (const H& h : jadval) {
        NutqSimulyatori s;
        h.sozla(s);
        std::unique_ptr<kanal::Messenger> m2{sinov::yangiMessenger()};
        TaymerSimulyatori t2;
        NutqXizmati x2(m2->host(), s, t2);
        IlovaTomoni i2(*m2, nutqKanali);
        const Qiymat j = i2.natija("holat");
        EXPECT_EQ(j["tayyor"], Qiymat(false)) << h.kod;
        EXPECT_EQ(j["xato"], Qiymat(h.kod));
        const Qiymat tj = i2.natija("tingla", Qiymat::map({{"variantlar", Qiymat::list({"a"})}}));
        EXPECT_EQ(tj["ok"], Qiymat(false));
        EXPECT_EQ(tj["xato"], Qiymat(h.kod));
    }
}

TEST_F(NutqYadrosi, GrammatikaXatosiBirQaytaQurishdanKeyinSozlanmadi) {
    d.grammatikaXatosi = "variant qo'shilmadi";
    const Qiymat j = tingla({"a"});
    EXPECT_EQ(j["xato"], Qiymat("sozlanmadi"));
    EXPECT_EQ(j["tashxis"], Qiymat("variant qo'shilmadi | qayta ochilganda: variant qo'shilmadi"));
    EXPECT_EQ(d.yaratildi, 2);
}

// Hazard: a text that is not UTF-8 cannot be encoded, and the poll runs in a timer.
TEST_F(NutqYadrosi, Utf8EmasMatnlarTimerniYiqitmaydi) {
    d.mik = {true, "m1", "Mik\xFF"};
    d.yaratiladi = false;
    const Qiymat h = ilova.natija("holat");
    EXPECT_EQ(h["tashxis"], Qiymat("ochilmadi"));
    d.yaratiladi = true;
    EXPECT_EQ(ilova.natija("holat")["tashxis"], Qiymat("dvigatel tayyor (en-US); qurilma="))
        << "a name that is not UTF-8 is no name";
    tingla({"a"}, 300);
    d.navbat = {{NutqHodisasi::Turi::ovozBoshlandi, {}}, {NutqHodisasi::Turi::tanildi, "a\xC0\xAF"}};
    EXPECT_NO_THROW(t.oldinga(300));
    ASSERT_EQ(hodisalar().size(), 1u);
    EXPECT_EQ(ilova.hodisalar[0].usul, "xato") << "an unreadable recognition is skipped";
    EXPECT_EQ(ilova.hodisalar[0].argumentlar["kod"], Qiymat("eshitilmadi"));
    EXPECT_EQ(ilova.hodisalar[0].argumentlar["tashxis"],
              Qiymat("tanilmadi; qurilma=; ms=300; ovoz=1; rad=0; past=0; jim=0"));

    // An engine's diagnostic with a broken byte crosses as U+FFFD.
    d.grammatikaXatosi = "variant \xE2\x82 yo'q";
    EXPECT_EQ(tingla({"a"})["tashxis"],
              Qiymat("variant \xEF\xBF\xBD\xEF\xBF\xBD yo'q | qayta ochilganda: variant "
                     "\xEF\xBF\xBD\xEF\xBF\xBD yo'q"));
}

TEST_F(NutqYadrosi, MikrofonAlmashsaDvigatelQaytaQuriladi) {
    tingla({"a"}, 100);
    t.oldinga(100);
    d.mik = {true, "m2", "Yangi"};
    EXPECT_EQ(ilova.natija("holat")["tashxis"], Qiymat("dvigatel tayyor (en-US); qurilma=Yangi"));
    EXPECT_EQ(d.yaratildi, 2);
}

// ---- voice ----

struct OvozSimulyatori final : OvozDvigateli {
    std::function<void(std::uint64_t)> tugadi;
    bool yaratiladi = true;
    int yaratishUrinishi = 0;
    std::set<std::string> tillar{"en-US", "uz-UZ"};
    std::string tanlangan;
    int tezlik = 99;
    std::uint64_t gapChipta = 0, ijroChipta = 0;
    std::optional<std::uint32_t> gapXatosi;
    IjroNatijasi ijroNatijasi;
    std::set<std::string> fayllar{"/yo'l/bor.mp3"};

    void tugashniKuzat(std::function<void(std::uint64_t)> f) override { tugadi = std::move(f); }
    bool ovozYarat() override { return ++yaratishUrinishi, yaratiladi; }
    bool ovozBormi(const std::string& t) override { return tillar.count(t) > 0; }
    bool tayyorla() override { return true; }
    bool ovozniTanla(const std::string& t) override {
        tanlangan = ovozBormi(t) ? t : "";
        return !tanlangan.empty();
    }
    void tezlikQoy(int t) override { tezlik = t; }
    std::optional<std::uint32_t> gapir(const std::string&, std::uint64_t c) override {
        if (!gapXatosi) gapChipta = c;
        return gapXatosi;
    }
    void gapirishniToxtat() override { gapChipta = 0; }
    bool faylBormi(const std::string& y) override { return fayllar.count(y) > 0; }
    IjroNatijasi ijro(const std::string&, std::uint64_t c) override {
        if (ijroNatijasi.turi == IjroNatijasi::Turi::boshlandi) ijroChipta = c;
        return ijroNatijasi;
    }
    void ijroniYop() override { ijroChipta = 0; }
};

class OvozYadrosi : public ::testing::Test {
protected:
    std::unique_ptr<kanal::Messenger> m{sinov::yangiMessenger()};
    OvozSimulyatori d;
    std::unique_ptr<OvozXizmati> x = std::make_unique<OvozXizmati>(m->host(), d);
    IlovaTomoni ilova{*m, ovozKanali};
    std::vector<IlovaTomoni::Hodisa>& hodisalar() {
        IlovaTomoni::aylan([] { return false; }, 20);
        return ilova.hodisalar;
    }
};

TEST_F(OvozYadrosi, HolatVaBirMartaYaratish) {
    EXPECT_EQ(ilova.natija("holat"),
              Qiymat::map({{"tayyor", true}, {"tillar", Qiymat::list({"en-US", "uz-UZ"})}}));
    OvozSimulyatori s;
    s.yaratiladi = false;
    std::unique_ptr<kanal::Messenger> m2{sinov::yangiMessenger()};
    OvozXizmati x2(m2->host(), s);
    IlovaTomoni i2(*m2, ovozKanali);
    const Qiymat kutilgan = Qiymat::map(
        {{"tayyor", false}, {"tillar", Qiymat(Qiymat::Royxat{})}, {"xato", "dvigatel_yoq"}});
    EXPECT_EQ(i2.natija("holat"), kutilgan);
    EXPECT_EQ(i2.natija("oqi", Qiymat::map({{"matn", "a"}})),
              Qiymat::map({{"ok", false}, {"xato", "dvigatel_yoq"}}));
    EXPECT_EQ(s.yaratishUrinishi, 1) << "a failed voice is never tried again";
    // Playback needs no voice.
    EXPECT_EQ(i2.natija("ijro", Qiymat::map({{"id", 1}, {"yol", "/yo'l/bor.mp3"}}))["ok"],
              Qiymat(true));
}

TEST_F(OvozYadrosi, OqiArgumentlari) {
    EXPECT_EQ(ilova.natija("oqi", Qiymat::map({{"matn", ""}})),
              Qiymat::map({{"ok", false}, {"xato", "matn_bosh"}}));
    EXPECT_EQ(ilova.natija("oqi"), Qiymat::map({{"ok", false}, {"xato", "matn_bosh"}}));
    struct H {
        Qiymat til, tezlik;
        const char* ovozTili;
        int rate;
    };
    const H jadval[] = {{"en-US", 1.0, "en-US", 0},   {"fr-FR", 0.85, "sukut", -1},
                        {"EN-US", 1.25, "sukut", 2},  {Qiymat(), 2, "sukut", 0},
                        {"uz-UZ", 2.0, "uz-UZ", 10}};
    for (const H& h : jadval) {
        kanal::Lugat a{{"id", 1}, {"matn", "salom"}};
        if (!h.til.boshmi()) a.qoy("til", h.til);
        a.qoy("tezlik", h.tezlik);
        EXPECT_EQ(ilova.natija("oqi", Qiymat(a)),
                  Qiymat::map({{"ok", true}, {"ovozTili", h.ovozTili}}));
        EXPECT_EQ(d.tezlik, h.rate) << h.ovozTili;
    }
    d.gapXatosi = 0x80004005u;
    EXPECT_EQ(ilova.natija("oqi", Qiymat::map({{"matn", "a"}, {"til", "en-US"}})),
              Qiymat::map({{"ok", false}, {"xato", "oqilmadi 0x80004005"}, {"ovozTili", "en-US"}}));
}

// Hazard: NaN or a huge factor cast to int is undefined behaviour.
TEST_F(OvozYadrosi, TezlikSonEmasYokiChegaradanTashqariRadEtiladi) {
    ilova.natija("ijro", Qiymat::map({{"id", 3}, {"yol", "/yo'l/bor.mp3"}}));
    const auto mp3 = d.ijroChipta;
    const double inf = std::numeric_limits<double>::infinity();
    for (double t : {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 1e300, -1e300, 2.1, -0.1}) {
        EXPECT_EQ(ilova.natija("oqi", Qiymat::map({{"id", 1}, {"matn", "a"}, {"tezlik", t}})),
                  Qiymat::map({{"ok", false}, {"xato", "oqilmadi 0x80070057"}}))
            << t;
        EXPECT_EQ(d.tezlik, 99) << "no rate reaches the engine";
    }
    EXPECT_EQ(d.ijroChipta, mp3) << "a refused request cuts nothing off";
    // The ends of the range are rates the engine takes.
    for (auto [t, rate] : {std::pair{2.05, 10}, {-0.05, -10}}) {
        EXPECT_EQ(ilova.natija("oqi", Qiymat::map({{"matn", "a"}, {"tezlik", t}}))["ok"],
                  Qiymat(true));
        EXPECT_EQ(d.tezlik, rate);
    }
}

TEST_F(OvozYadrosi, FaqatOzichaTugaganTovushHaqidaAytiladi) {
    ilova.natija("oqi", Qiymat::map({{"id", 1}, {"matn", "a"}}));
    const auto birinchi = d.gapChipta;
    ilova.natija("oqi", Qiymat::map({{"id", 2}, {"matn", "b"}}));
    d.tugadi(birinchi);  // cut off: nothing
    d.tugadi(d.gapChipta);
    d.tugadi(d.gapChipta);  // a second report of the same sound: nothing
    ASSERT_EQ(hodisalar().size(), 1u);
    EXPECT_EQ(ilova.hodisalar[0].usul, "tugadi");
    EXPECT_EQ(ilova.hodisalar[0].argumentlar, Qiymat::map({{"id", std::int64_t{2}}}));

    // An MP3 cut off by speech, speech cut off by "toxtat": nothing.
    ilova.natija("ijro", Qiymat::map({{"id", 3}, {"yol", "/yo'l/bor.mp3"}}));
    const auto mp3 = d.ijroChipta;
    ilova.natija("oqi", Qiymat::map({{"id", 4}, {"matn", "c"}}));
    EXPECT_EQ(d.ijroChipta, 0u) << "the MP3 stops at once";
    d.tugadi(mp3);
    const auto gap = d.gapChipta;
    EXPECT_EQ(ilova.chaqir("toxtat")->turi, kanal::KonvertTuri::natija);
    d.tugadi(gap);
    // Without an id the sound plays, unreported.
    ilova.natija("ijro", Qiymat::map({{"yol", "/yo'l/bor.mp3"}}));
    d.tugadi(d.ijroChipta);
    EXPECT_EQ(hodisalar().size(), 1u);
}

TEST_F(OvozYadrosi, IjroXatolari) {
    EXPECT_EQ(ilova.natija("ijro", Qiymat::map({{"id", 1}, {"yol", "/yoq.mp3"}})),
              Qiymat::map({{"ok", false}, {"xato", "fayl_yoq"}}));
    EXPECT_EQ(ilova.natija("ijro", Qiymat::map({{"id", 1}})),
              Qiymat::map({{"ok", false}, {"xato", "fayl_yoq"}}));
    d.ijroNatijasi = {IjroNatijasi::Turi::ochilmadi, 0x113};
    EXPECT_EQ(ilova.natija("ijro", Qiymat::map({{"id", 1}, {"yol", "/yo'l/bor.mp3"}})),
              Qiymat::map({{"ok", false}, {"xato", "mci_ochilmadi 0x00000113"}}));
    d.ijroNatijasi = {IjroNatijasi::Turi::ijroXato, 0xFFFFFFFFu};
    EXPECT_EQ(ilova.natija("ijro", Qiymat::map({{"id", 1}, {"yol", "/yo'l/bor.mp3"}})),
              Qiymat::map({{"ok", false}, {"xato", "mci_ijro 0xFFFFFFFF"}}));
    d.ijroNatijasi = {};
    EXPECT_EQ(ilova.natija("ijro", Qiymat::map({{"id", 1}, {"yol", "/yo'l/bor.mp3"}})),
              Qiymat::map({{"ok", true}, {"ovozTili", "zuza"}}));
}

TEST(XizmatYordam, ArgumentlarVaHex) {
    const Qiymat a = Qiymat::map({{"i", std::int64_t{1} << 40}, {"d", 2}, {"m", 3}});
    EXPECT_EQ(butunArg(a, "i"), std::int64_t{1} << 40);
    EXPECT_EQ(butunArg(a, "yoq"), -1);
    EXPECT_EQ(haqiqiyArg(a, "d", 1.0), 1.0) << "an integer is not a real";
    EXPECT_EQ(matnArg(a, "m"), "");
    EXPECT_EQ(hexKod(0x1Fu), "0x0000001F");
    EXPECT_EQ(togriUtf8("O\xCA\xBBzbek"), "O\xCA\xBBzbek");
    EXPECT_EQ(togriUtf8("a\xFF" "b\xED\xA0\x80"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace zumrak::host
