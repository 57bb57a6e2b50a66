/*
 * Drives Bos, a clickable area around a child widget, and AsosiyTugma through Qt's accessibility
 * interfaces and simulated focus and mouse events. An area with an action must report as an
 * enabled button with a press action and a hand cursor. One without an action reports as disabled
 * and sets no cursor, and its presses go on to the widget beneath. The keyboard-focus flag is set
 * only when focus arrived by Tab. An area with no name exposes its child's own text. Widgets are
 * parented to a stack widget or live on the stack, so Qt deletes them when each test ends.
 */
#include "app/karkas/asosiy_tugma.h"
#include "app/karkas/bos.h"
#include "app/karkas/yozuv.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include "app/theme/tashqi_soya.h"
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace zumrak {
namespace {

// Asks Qt for the accessibility interface of the widget; the tests read role, name, state and
// actions through it rather than through Bos's own members.
QAccessibleInterface* erishuv(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }

TEST(Bos, ErishuvdaTugma_AmalBorligigaQarab) {
    int bosildi = 0;
    // The third argument becomes the accessible name; the callback counts presses so the test can
    // see that the accessibility press reached the same action.
    Bos amalli(new QLabel(QStringLiteral("ichki")), [&] { ++bosildi; }, QStringLiteral("Zumrak"));
    // An empty {} action makes this the no-action case checked below.
    Bos amalsiz(new QLabel(QStringLiteral("ichki")), {}, QStringLiteral("Ko'rinish"));

    QAccessibleInterface* a = erishuv(&amalli);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Zumrak"));
    EXPECT_FALSE(a->state().disabled);
    EXPECT_EQ(a->childCount(), 0) << "the label hides the child's own text";
    ASSERT_NE(a->actionInterface(), nullptr);
    // Pressing through the accessibility action must run the same callback as a click, so the
    // count goes from 0 to 1.
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(bosildi, 1);
    EXPECT_EQ(amalli.cursor().shape(), Qt::PointingHandCursor);

    // Without an action: a disabled button, and the pointer is left to what lies below.
    QAccessibleInterface* b = erishuv(&amalsiz);
    EXPECT_EQ(b->role(), QAccessible::Button);
    EXPECT_TRUE(b->state().disabled);
    EXPECT_TRUE(b->actionInterface()->actionNames().isEmpty());
    // With WA_SetCursor unset, no cursor was set on the area itself, so Qt shows the cursor of
    // whatever lies under it.
    EXPECT_FALSE(amalsiz.testAttribute(Qt::WA_SetCursor));

    // Gaining an action later makes it a live button with the hand cursor.
    amalsiz.setAmal([&] { ++bosildi; });
    // b was fetched before setAmal; the same interface now reports enabled, so the state follows
    // the current action rather than the one given at construction.
    EXPECT_FALSE(b->state().disabled);
    EXPECT_EQ(amalsiz.cursor().shape(), Qt::PointingHandCursor);
}

TEST(Bos, KlaviaturaFokusiFaqatTabBilan) {
    QWidget oyna;
    auto* birinchi = new Bos(nullptr, [] {}, QStringLiteral("A"), &oyna);
    auto* ikkinchi = new Bos(nullptr, [] {}, QStringLiteral("B"), &oyna);
    oyna.show();
    // Makes the bare window active so that setFocus takes effect and hasFocus can become true.
    QApplication::setActiveWindow(&oyna);
    // A mouse reason gives real focus but must not count as keyboard focus; only the Tab move
    // below sets the flag, and it clears once focus leaves by another reason.
    birinchi->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(birinchi->hasFocus());
    EXPECT_FALSE(birinchi->klaviaturaFokusida());
    QTest::keyClick(birinchi, Qt::Key_Tab);
    ASSERT_TRUE(ikkinchi->hasFocus());
    EXPECT_TRUE(ikkinchi->klaviaturaFokusida());
    EXPECT_FALSE(birinchi->klaviaturaFokusida());
    birinchi->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(ikkinchi->klaviaturaFokusida());
}

TEST(Bos, YorliqsizBolaOzSemantikasiniSaqlaydi) {
    // No name is given, so the area keeps its one child visible to accessibility, and that child
    // reports as static text with its own words.
    Bos b(new Yozuv(QStringLiteral("Ism Familiya")), [] {});
    QAccessibleInterface* a = erishuv(&b);
    ASSERT_EQ(a->childCount(), 1);
    EXPECT_EQ(a->child(0)->role(), QAccessible::StaticText);
    EXPECT_EQ(a->child(0)->text(QAccessible::Name), QStringLiteral("Ism Familiya"));
}

TEST(Bos, ButunMaydonBosiladi_AmalsizBosishPastgaOtadi) {
    int ota = 0, ichki = 0;
    // Stands for whatever lies under the areas and counts the presses that reach it.
    struct Ota : QWidget {
        int* n;
        void mousePressEvent(QMouseEvent*) override { ++*n; }
    } pastdagi;
    pastdagi.n = &ota;
    pastdagi.resize(200, 200);
    // amalli fills the top-left 100×100 quarter of the 200×200 parent and amalsiz the bottom-right
    // quarter, so the two never overlap.
    auto* amalli = new Bos(new QWidget, [&] { ++ichki; }, {}, &pastdagi);
    amalli->setGeometry(0, 0, 100, 100);
    auto* amalsiz = new Bos(new QWidget, {}, {}, &pastdagi);
    amalsiz->setGeometry(100, 100, 100, 100);
    pastdagi.show();

    // A click on the transparent child reaches the area and calls the action.
    QTest::mouseClick(amalli->ichki(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(ichki, 1);
    EXPECT_EQ(ota, 0);
    // Pressed inside, released outside: no click.
    QTest::mousePress(amalli, Qt::LeftButton, {}, QPoint(10, 10));
    // (150, 150) in amalli's own coordinates lies outside its 100×100 rectangle, so this press and
    // release must not count as a click.
    QTest::mouseRelease(amalli, Qt::LeftButton, {}, QPoint(150, 150));
    EXPECT_EQ(ichki, 1);
    // Without an action the press goes to what lies below.
    QTest::mouseClick(amalsiz, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(ota, 1);
}

TEST(AsosiyTugma, OchirilganHamAmalniChaqiradi) {
    int bosildi = 0;
    // The last argument false gives the disabled look; the test then shows the click still runs
    // the action and accessibility still reports an enabled button.
    AsosiyTugma t(QStringLiteral("Qayta ochish"), belgi::qayta, [&] { ++bosildi; }, false);
    t.resize(t.sizeHint());
    t.show();
    QTest::mouseClick(&t, Qt::LeftButton, {}, t.rect().center());
    EXPECT_EQ(bosildi, 1);
    QAccessibleInterface* a = erishuv(&t);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Qayta ochish"));
    EXPECT_FALSE(a->state().disabled) << "it has an action; the grey look is only a look";
    EXPECT_EQ(t.height(), olcham::tugmaBalandligi);
    EXPECT_FALSE(t.soya()->yoqilganmi()) << "no shadow while disabled";
    t.setYoqilgan(true);
    EXPECT_TRUE(t.soya()->yoqilganmi());
}

}  // namespace
}  // namespace zumrak
