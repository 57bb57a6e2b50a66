#include "app/karkas/animatsiya.h"
#include "app/karkas/aylanuvchi.h"
#include "app/karkas/suzuvchi_ikonka.h"

#include "ortaq/virtual_vaqt.h"

#include <gtest/gtest.h>

#include <memory>

namespace zumrak {
namespace {

class AnimatsiyaTest : public ::testing::Test {
protected:
    void SetUp() override { _vaqt = sinov::VirtualVaqt::ornat(); }
    void TearDown() override { VaqtManbai::ornat(nullptr); }
    std::shared_ptr<sinov::VirtualVaqt> _vaqt;
};

TEST_F(AnimatsiyaTest, TakrorlovchiKoringanidanBeriSoniyaSanaydi_YashirinToxtaydi) {
    QWidget w;
    QList<double> kadrlar;
    Takrorlovchi t(&w, [&](double s) { kadrlar << s; });
    _vaqt->oldinga(500);
    EXPECT_TRUE(kadrlar.isEmpty()) << "nothing runs before the widget is shown";
    EXPECT_EQ(_vaqt->faolTaymerlar(), 0u);

    w.show();
    _vaqt->oldinga(1000);
    EXPECT_NEAR(t.soniya(), 1.0, 0.017);
    EXPECT_GE(kadrlar.size(), 60);

    w.hide();
    EXPECT_EQ(_vaqt->faolTaymerlar(), 0u) << "hidden: no frames, no timer";
    const qsizetype oldin = kadrlar.size();
    _vaqt->oldinga(2000);
    EXPECT_EQ(kadrlar.size(), oldin);

    // Shown again it goes on from when it was first shown.
    w.show();
    EXPECT_NEAR(t.soniya(), 3.0, 0.017);
    _vaqt->oldinga(500);
    EXPECT_NEAR(t.soniya(), 3.5, 0.017);
}

TEST_F(AnimatsiyaTest, TakrorlovchiKamroqKadrSorasaOlar) {
    QWidget w;
    int kadrlar = 0;
    Takrorlovchi t(&w, [&](double) { ++kadrlar; }, 40);
    w.show();
    _vaqt->oldinga(1000);
    EXPECT_EQ(kadrlar, 26);  // the first at once, then one every 40 ms
    EXPECT_NEAR(t.soniya(), 1.0, 1e-9);
}

TEST_F(AnimatsiyaTest, BirMartalikNoldanBirgachaBirMarta) {
    QWidget w;
    double oxirgi = -1;
    int kadrlar = 0;
    BirMartalik b(&w, 500, [&](double q) {
        oxirgi = q;
        ++kadrlar;
    });
    w.show();
    EXPECT_EQ(b.qiymat(), 0);
    _vaqt->oldinga(250);
    EXPECT_NEAR(b.qiymat(), 0.5, 0.04);
    _vaqt->oldinga(300);
    EXPECT_EQ(b.qiymat(), 1);
    EXPECT_EQ(oxirgi, 1);
    EXPECT_EQ(_vaqt->faolTaymerlar(), 0u) << "finished: the timer is gone";
    const int tugaganda = kadrlar;
    _vaqt->oldinga(1000);
    EXPECT_EQ(kadrlar, tugaganda);

    b.qaytaBoshla();
    EXPECT_EQ(b.qiymat(), 0);
    _vaqt->oldinga(100);
    EXPECT_NEAR(b.qiymat(), 0.2, 0.04);
}

TEST_F(AnimatsiyaTest, AylanuvchilarDavriSakkizYuzMs) {
    QWidget ota;
    auto* a = new Aylanuvchi(28, rang::asosiy, rang::binafshaIz, &ota);
    auto* e = new ExamAylanuvchi(22, 2.5, rang::asosiy, rang::binafshaIz, &ota);
    ota.show();
    _vaqt->oldinga(200);
    EXPECT_NEAR(a->burilish(), 0.25, 0.021);
    EXPECT_NEAR(e->burilish(), 0.25, 0.021);
    _vaqt->oldinga(800);
    EXPECT_NEAR(a->burilish(), 0.25, 0.021) << "one full turn later";
    ota.hide();
    EXPECT_EQ(_vaqt->faolTaymerlar(), 0u) << "a hidden parent stops its spinners";
}

TEST_F(AnimatsiyaTest, SuzuvchiIkonkaUchSoniyadaBirKotariladi) {
    SuzuvchiIkonka s;
    s.show();
    EXPECT_NEAR(s.kotarilish(), 0, 1e-9);
    _vaqt->oldinga(1600);
    EXPECT_NEAR(s.kotarilish(), 5, 0.01) << "the top of the float, half a period in";
    _vaqt->oldinga(1600);
    EXPECT_NEAR(s.kotarilish(), 0, 0.01);
}

}  // namespace
}  // namespace zumrak
