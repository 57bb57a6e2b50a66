// The services' shared behaviour, over simulated engines and windows, through the messenger.
#include "host/xizmat/nutq_xizmati.h"
#include "host/xizmat/ovoz_xizmati.h"
#include "host/xizmat/qulf_xizmati.h"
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

// ---- lock ----

// Keeps the window's state as a window system would.
struct OynaSimulyatori final : QulfOynasi {
    struct Holat {
        bool ramkasiz = false, ustida = false;
        int x = 10, y = 10, w = 1280, h = 720;
        bool operator==(const Holat&) const = default;
    };
    Holat joriy, saqlangan;
    bool ushlanadi = true, ushlangan = false, sessiya = true;
    int ekranW = 1920, ekranH = 1080;
    // The desktop's monitors; the window fits the first one (its own).
    std::vector<Tortburchak> ekranlar{{0, 0, 1920, 1080}};
    std::vector<Tortburchak> qoplamalar;
    std::function<void(bool)> fokusJavobi;
    int fokusKutishMs = 0;
    void holatniSaqla() override { saqlangan = joriy; }
    void qulfla() override {
        joriy.ramkasiz = joriy.ustida = true;
        ekrangaMosla();
    }
    void ekrangaMosla() override { joriy.x = 0, joriy.y = 0, joriy.w = ekranW, joriy.h = ekranH; }
    void tikla() override { joriy = saqlangan; }
    void tugmalarniUshla(std::function<void(bool)> n) override { n(ushlangan = ushlanadi); }
    bool tugmalarUshlanganmi() const override { return ushlangan; }
    void tugmalarniQoy() override { ushlangan = false; }
    bool sessiyaKuzatiladimi() const override { return sessiya; }
    std::vector<Tortburchak> monitorlar() const override { return ekranlar; }
    Tortburchak examMonitori() const override { return {joriy.x, joriy.y, joriy.w, joriy.h}; }
    void qoplamalarniQoy(const std::vector<Tortburchak>& j) override { qoplamalar = j; }
    void fokusniKut(int ms, std::function<void(bool)> n) override {
        fokusKutishMs = ms;
        fokusJavobi = std::move(n);
    }
    void fokusKutishniQoy() override { fokusJavobi = nullptr; }
    // The window system's answer to the last focus wait, if one is still under way.
    void fokusJavobBer(bool oldinda) {
        if (auto n = std::exchange(fokusJavobi, nullptr)) n(oldinda);
    }
};

TEST(OynaSimulyatori, QulfVaTiklashHolatniQaytaradi) {
    OynaSimulyatori o;
    const auto oldin = o.joriy;
    o.holatniSaqla();
    o.qulfla();
    EXPECT_TRUE(o.joriy.ustida);
    EXPECT_EQ(o.examMonitori(), (Tortburchak{0, 0, 1920, 1080}));
    o.tikla();
    EXPECT_EQ(o.joriy, oldin);
}

TEST(QoplanadiganMonitorlar, ExamnikidanBoshqaHarMonitor) {
    using T = Tortburchak;
    const T exam{0, 0, 1920, 1080};
    const struct {
        const char* nom;
        std::vector<T> monitorlar;
        T exam;
        std::vector<T> qoplama;
    } jadval[] = {
        {"only the exam's", {exam}, exam, {}},
        {"one beside", {exam, {1920, 0, 1280, 1024}}, exam, {{1920, 0, 1280, 1024}}},
        {"left, right and above, in order",
         {{-1280, 0, 1280, 1024}, exam, {1920, 0, 1920, 1080}, {0, -1080, 1920, 1080}}, exam,
         {{-1280, 0, 1280, 1024}, {1920, 0, 1920, 1080}, {0, -1080, 1920, 1080}}},
        {"a mirror inside the exam's shows the exam", {exam, {0, 0, 1280, 720}}, exam, {}},
        // Hazard: a projector mirroring at the same origin with a larger picture showed the
        // desktop around the exam, and a whole cover over it would hide the exam itself.
        {"a larger one overlapping", {exam, {0, 0, 2560, 1440}}, exam,
         {{0, 1080, 2560, 360}, {1920, 0, 640, 1080}}},
        {"overlapping on every side", {{-100, -100, 2120, 1280}}, exam,
         {{-100, -100, 2120, 100}, {-100, 1080, 2120, 100}, {-100, 0, 100, 1080}, {1920, 0, 100, 1080}}},
        {"touching is no overlap", {exam, {1920, 0, 1280, 1024}}, exam, {{1920, 0, 1280, 1024}}},
        {"empty and repeated", {exam, {}, {1920, 0, 0, 1080}, {1920, 0, 800, 600}, {1920, 0, 800, 600}},
         exam, {{1920, 0, 800, 600}}},
        // Unknown exam monitor: every monitor is covered (the exam window stays above covers).
        {"exam unknown", {exam, {1920, 0, 800, 600}}, T{}, {exam, {1920, 0, 800, 600}}},
        {"no monitors", {}, exam, {}},
    };
    for (const auto& h : jadval)
        EXPECT_EQ(qoplanadiganMonitorlar(h.monitorlar, h.exam), h.qoplama) << h.nom;
    // Far coordinates must not wrap around.
    EXPECT_EQ(qoplanadiganMonitorlar({{2147483000, 0, 1000, 10}}, {0, 0, 2147483647, 10}),
              (std::vector<T>{{2147483647, 0, 353, 10}}));
}

class QulfYadrosi : public ::testing::Test {
protected:
    std::unique_ptr<kanal::Messenger> m{sinov::yangiMessenger()};
    OynaSimulyatori oyna;
    std::unique_ptr<QulfXizmati> x = std::make_unique<QulfXizmati>(m->host(), &oyna);
    IlovaTomoni ilova{*m, qulfKanali};
    Qiymat yoq(const Qiymat& a) { return ilova.natija("yoq", a); }
};

TEST_F(QulfYadrosi, IkkiQulfBittaOchishOldingiOynagaQaytaradi) {
    const auto oldin = oyna.joriy;
    EXPECT_EQ(yoq(Qiymat::map({{"qulf", true}})), Qiymat(true));
    EXPECT_EQ(oyna.joriy, (OynaSimulyatori::Holat{true, true, 0, 0, 1920, 1080}));
    EXPECT_EQ(yoq(Qiymat::map({{"qulf", true}})), Qiymat(true));
    EXPECT_EQ(yoq(Qiymat::map({{"qulf", false}})), Qiymat(true));
    EXPECT_EQ(oyna.joriy, oldin) << "the second lock must not remember the locked window";
    EXPECT_FALSE(oyna.ushlangan);
}

TEST_F(QulfYadrosi, FaqatMantiqiyTrueQulflaydi) {
    for (const Qiymat& a : {Qiymat::map({{"qulf", 1}}), Qiymat::map({}), Qiymat(),
                            Qiymat::map({{"qulf", "true"}}), Qiymat(true)}) {
        yoq(Qiymat::map({{"qulf", true}}));
        ASSERT_TRUE(x->qulflanganmi());
        EXPECT_EQ(yoq(a), Qiymat(true));
        EXPECT_FALSE(x->qulflanganmi());
    }
    // Never locked: "yoq" false answers true and leaves the window alone.
    const auto oldin = oyna.joriy;
    EXPECT_EQ(yoq(Qiymat::map({{"qulf", false}})), Qiymat(true));
    EXPECT_EQ(oyna.joriy, oldin);
}

TEST_F(QulfYadrosi, HolatVaUshlanmaganTugmalar) {
    EXPECT_EQ(ilova.natija("holat"),
              Qiymat::map({{"qulf", false}, {"hook", false}, {"sessiya", true}}));
    oyna.ushlanadi = false;
    // The lock holds without the grab; only the reply and "hook" say it is missing.
    EXPECT_EQ(yoq(Qiymat::map({{"qulf", true}})), Qiymat(false));
    EXPECT_TRUE(x->qulflanganmi());
    EXPECT_EQ(ilova.natija("holat"),
              Qiymat::map({{"qulf", true}, {"hook", false}, {"sessiya", true}}));
    oyna.ushlanadi = true;
    EXPECT_EQ(yoq(Qiymat::map({{"qulf", true}})), Qiymat(true)) << "the next lock tries again";
    auto j = ilova.chaqir("boshqa");
    ASSERT_TRUE(j);
    EXPECT_EQ(j->turi, kanal::KonvertTuri::amalgaOshirilmagan);
}

TEST(QulfYadrosiOynasiz, QulfYolgonJavobBeradi) {
    std::unique_ptr<kanal::Messenger> m{sinov::yangiMessenger()};
    QulfXizmati x(m->host(), nullptr);
    IlovaTomoni ilova(*m, qulfKanali);
    EXPECT_EQ(ilova.natija("yoq", Qiymat::map({{"qulf", true}})), Qiymat(false));
    EXPECT_FALSE(x.qulflanganmi());
    EXPECT_EQ(ilova.natija("yoq", Qiymat::map({{"qulf", false}})), Qiymat(true));
}

TEST_F(QulfYadrosi, ChiqishHarQulfdaBirMarta) {
    x->fokusYoqotildi();  // unlocked: nothing
    yoq(Qiymat::map({{"qulf", true}}));
    x->fokusYoqotildi();
    x->sessiyaQulflandi();
    x->fokusYoqotildi();
    ilova.hodisaKut(2, 300);
    ASSERT_EQ(ilova.hodisalar.size(), 1u);
    EXPECT_EQ(ilova.hodisalar[0].usul, "chiqildi");
    EXPECT_EQ(ilova.hodisalar[0].argumentlar, Qiymat::map({{"sabab", "fokus"}}));
    yoq(Qiymat::map({{"qulf", true}}));
    x->sessiyaQulflandi();
    ASSERT_TRUE(ilova.hodisaKut(2, 1000));
    EXPECT_EQ(ilova.hodisalar[1].argumentlar, Qiymat::map({{"sabab", "sessiya"}}));
    yoq(Qiymat::map({{"qulf", false}}));
    x->sessiyaQulflandi();
    EXPECT_FALSE(ilova.hodisaKut(3, 200));
}

TEST_F(QulfYadrosi, HarBoshqaMonitorQoplanadiQulfdaQoshilganiHam) {
    oyna.ekranlar = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    yoq(Qiymat::map({{"qulf", true}}));
    EXPECT_EQ(oyna.qoplamalar, (std::vector<Tortburchak>{{1920, 0, 1280, 1024}}));
    yoq(Qiymat::map({{"qulf", true}}));  // a second lock-on keeps one cover per monitor
    EXPECT_EQ(oyna.qoplamalar.size(), 1u);

    // A projector plugged in during the exam.
    oyna.ekranlar.push_back({-1024, 0, 1024, 768});
    x->ekranOzgardi();
    EXPECT_EQ(oyna.qoplamalar,
              (std::vector<Tortburchak>{{1920, 0, 1280, 1024}, {-1024, 0, 1024, 768}}));
    oyna.ekranlar.erase(oyna.ekranlar.begin() + 1);  // and one taken away
    x->ekranOzgardi();
    EXPECT_EQ(oyna.qoplamalar, (std::vector<Tortburchak>{{-1024, 0, 1024, 768}}));

    yoq(Qiymat::map({{"qulf", false}}));
    EXPECT_TRUE(oyna.qoplamalar.empty());
    x->ekranOzgardi();  // unlocked: no covers come back
    EXPECT_TRUE(oyna.qoplamalar.empty());

    // Detached while locked: the window is left, the covers go.
    yoq(Qiymat::map({{"qulf", true}}));
    ASSERT_FALSE(oyna.qoplamalar.empty());
    x.reset();
    EXPECT_TRUE(oyna.qoplamalar.empty());
}

// Hazard: a lock whose window never came to the front was never reported.
TEST_F(QulfYadrosi, OldingaChiqmaganOynaFokusDebAytiladi) {
    yoq(Qiymat::map({{"qulf", true}}));
    EXPECT_EQ(oyna.fokusKutishMs, fokusChegarasiMs);
    oyna.fokusJavobBer(true);  // in front: nothing
    EXPECT_FALSE(ilova.hodisaKut(1, 200));

    yoq(Qiymat::map({{"qulf", true}}));
    oyna.fokusJavobBer(false);
    ASSERT_TRUE(ilova.hodisaKut(1, 1000));
    EXPECT_EQ(ilova.hodisalar[0].argumentlar, Qiymat::map({{"sabab", "fokus"}}));

    // An answer that comes for a lock already released, or replaced by a new one, is void.
    yoq(Qiymat::map({{"qulf", true}}));
    auto eskisi = oyna.fokusJavobi;
    yoq(Qiymat::map({{"qulf", false}}));
    EXPECT_FALSE(oyna.fokusJavobi) << "unlocking drops the wait";
    eskisi(false);
    yoq(Qiymat::map({{"qulf", true}}));
    auto oldingisi = oyna.fokusJavobi;
    yoq(Qiymat::map({{"qulf", true}}));
    oldingisi(false);
    EXPECT_FALSE(ilova.hodisaKut(2, 200));
    oyna.fokusJavobBer(false);
    EXPECT_TRUE(ilova.hodisaKut(2, 1000));
}

// Hazard: the process dies with the session; the report must be taken in before that.
TEST_F(QulfYadrosi, SessiyaTugashiQabulQilingachAytiladi) {
    int tayyor = 0;
    x->sessiyaTugayapti([&] { ++tayyor; });  // unlocked: nothing to wait for
    EXPECT_EQ(tayyor, 1);
    EXPECT_FALSE(ilova.hodisaKut(1, 100));

    yoq(Qiymat::map({{"qulf", true}}));
    x->sessiyaTugayapti([&] { ++tayyor; });
    EXPECT_EQ(tayyor, 1) << "not before the application has answered";
    ASSERT_TRUE(IlovaTomoni::aylan([&] { return tayyor == 2; }, 1000));
    ASSERT_EQ(ilova.hodisalar.size(), 1u);
    EXPECT_EQ(ilova.hodisalar[0].argumentlar, Qiymat::map({{"sabab", "sessiya"}}));
    x->sessiyaTugayapti([&] { ++tayyor; });  // already taken in: at once, nothing new
    EXPECT_EQ(tayyor, 3);

    // A focus loss reported just before: the session end waits for that report's answer and
    // sends nothing of its own.
    yoq(Qiymat::map({{"qulf", true}}));
    x->fokusYoqotildi();
    x->sessiyaTugayapti([&] { ++tayyor; });
    EXPECT_EQ(tayyor, 3);
    ASSERT_TRUE(IlovaTomoni::aylan([&] { return tayyor == 4; }, 1000));
    EXPECT_EQ(ilova.hodisalar.size(), 2u);
    EXPECT_EQ(ilova.hodisalar[1].argumentlar, Qiymat::map({{"sabab", "fokus"}}));
}

TEST_F(QulfYadrosi, EkranOzgarsaQaytaMoslanadiYopishRad) {
    EXPECT_FALSE(x->yopishRadEtiladimi());
    yoq(Qiymat::map({{"qulf", true}}));
    EXPECT_TRUE(x->yopishRadEtiladimi());
    oyna.ekranW = 2560;
    x->ekranOzgardi();
    EXPECT_EQ(oyna.joriy.w, 2560);
}

TEST(TugmaQarori, FaqatAlmashtiruvchiTugmalarYutiladi) {
    struct H {
        Tugma t;
        bool alt, ctrl;
        TugmaQarori q;
    };
    const auto Y = TugmaQarori::yut, O = TugmaQarori::otkaz;
    const H jadval[] = {
        {Tugma::tab, true, false, Y},        {Tugma::f4, true, false, Y},
        {Tugma::escape, true, false, Y},     {Tugma::escape, false, true, Y},
        {Tugma::superChap, false, false, Y}, {Tugma::superOng, false, false, Y},
        {Tugma::menyu, false, false, Y},     {Tugma::tab, false, false, O},
        {Tugma::f4, false, false, O},        {Tugma::escape, false, false, O},
        {Tugma::tab, false, true, O},        {Tugma::boshqa, true, true, O},
    };
    for (const H& h : jadval) {
        EXPECT_EQ(tugmaQarori(true, {h.t, h.alt, h.ctrl}), h.q) << static_cast<int>(h.t);
        // Unlocked nothing is swallowed (fails open).
        EXPECT_EQ(tugmaQarori(false, {h.t, h.alt, h.ctrl}), O);
    }
}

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
