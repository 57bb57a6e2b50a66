#include "app/karkas/soat_yorligi.h"

#include "app/core/soat.h"
#include "ortaq/virtual_vaqt.h"

#include <gtest/gtest.h>

#include <memory>

namespace zumrak {
namespace {

class SoatYorligiTest : public ::testing::Test {
protected:
    void SetUp() override {
        _vaqt = std::make_shared<sinov::VirtualVaqt>(
            QDateTime(QDate(2026, 12, 15), QTime(11, 59, 59, 500), Qt::UTC));
        VaqtManbai::ornat(_vaqt);
    }
    void TearDown() override { VaqtManbai::ornat(nullptr); }
    std::shared_ptr<sinov::VirtualVaqt> _vaqt;
};

TEST_F(SoatYorligiTest, DaqiqaChegarasidaYangilanadi_SoniyaSayinEmas) {
    SoatYorligi y;
    EXPECT_EQ(_vaqt->faolTaymerlar(), 0u);  // nothing runs before it is shown
    y.show();
    EXPECT_EQ(y.text(), QStringLiteral("16:59"));
    EXPECT_EQ(_vaqt->faolTaymerlar(), 1u);

    _vaqt->oldinga(499);
    EXPECT_EQ(y.text(), QStringLiteral("16:59"));
    _vaqt->oldinga(1);
    EXPECT_EQ(y.text(), QStringLiteral("17:00"));
    EXPECT_EQ(_vaqt->faolTaymerlar(), 1u);  // one timer, for the next boundary

    // Count the redraws over ten minutes: one per minute, each exactly on the boundary.
    int yangilanishlar = 0;
    QString oxirgi = y.text();
    for (int ms = 0; ms < 10 * 60 * 1000; ms += 250) {
        _vaqt->oldinga(250);
        if (y.text() != oxirgi) {
            ++yangilanishlar;
            oxirgi = y.text();
            EXPECT_EQ(Soat::keyingiDaqiqagacha(Soat::hozir()).count(), 60000);
        }
    }
    EXPECT_EQ(yangilanishlar, 10);
    EXPECT_EQ(y.text(), QStringLiteral("17:10"));
    EXPECT_EQ(_vaqt->faolTaymerlar(), 1u);
}

TEST_F(SoatYorligiTest, YashirilsaToxtaydi_QaytaKorsatilsaDavomEtadi) {
    SoatYorligi y;
    y.show();
    y.hide();
    _vaqt->oldinga(500);  // the pending timer fires while hidden and is not renewed
    EXPECT_EQ(_vaqt->faolTaymerlar(), 0u);
    _vaqt->oldinga(5 * 60 * 1000);
    y.show();
    EXPECT_EQ(y.text(), QStringLiteral("17:05"));
    EXPECT_EQ(_vaqt->faolTaymerlar(), 1u);
}

// Hazard: a timer left behind by a destroyed label would call into freed memory.
TEST_F(SoatYorligiTest, YoqotilgandaTaymerBekorQilinadi) {
    {
        auto y = std::make_unique<SoatYorligi>();
        y->show();
        EXPECT_EQ(_vaqt->faolTaymerlar(), 1u);
    }
    EXPECT_EQ(_vaqt->faolTaymerlar(), 0u);
    _vaqt->oldinga(2 * 60 * 1000);
}

TEST_F(SoatYorligiTest, OzSoatManbainiOladi) {
    SoatYorligi y(nullptr, [] { return QDateTime(QDate(2026, 1, 1), QTime(20, 30), Qt::UTC); });
    y.show();
    EXPECT_EQ(y.text(), QStringLiteral("01:30"));
}

}  // namespace
}  // namespace zumrak
