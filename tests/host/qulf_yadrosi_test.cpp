// The lock service's shared behaviour over a simulated window, through the messenger: the
// window's state, covers on the other monitors, the focus check, the end of the session and
// the key decision.
#include "host/xizmat/qulf_xizmati.h"
#include "kanal_yordam.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zumrak::host {
namespace {

using kanal::Qiymat;
using sinov::IlovaTomoni;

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

}  // namespace
}  // namespace zumrak::host
