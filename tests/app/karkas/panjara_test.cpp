/*
 * Checks Panjara's column arithmetic and row layout, and GridQator's fixed column widths. Column
 * edges are computed exactly with 14 px gaps and then rounded, half up, so fractional widths never
 * make the grid wider than its exact total. Each row is as high as its tallest cell, and the next
 * row begins 14 px below it.
 */
#include "app/karkas/panjara.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace zumrak {
namespace {

TEST(Panjara, KatakChegaralari) {
    struct Holat {
        int i;
        qreal en;
        int chap, ong;
    };
    const Holat holatlar[] = {
        // Three columns of 100.5: rounded edges, the grid keeps its width (330).
        {0, 100.5, 0, 101}, {1, 100.5, 115, 215}, {2, 100.5, 229, 330},
        {0, 100, 0, 100},   {3, 100, 342, 442},
        {1, 33.25, 47, 81},  // 47.25 .. 80.5: half rounds up
    };
    for (const Holat& h : holatlar) {
        const auto [chap, ong] = Panjara::katak(h.i, h.en);
        EXPECT_EQ(chap, h.chap) << h.i << " of " << h.en;
        EXPECT_EQ(ong, h.ong) << h.i << " of " << h.en;
    }
}

TEST(Panjara, QatorEngBalandKatakchaBoyicha) {
    QWidget ota;
    // A width of 0 here: the column width comes from the 329 px geometry set below.
    auto* p = new Panjara(3, 0, &ota);
    QList<QWidget*> w;
    const int boylar[] = {40, 70, 50, 30};
    for (int b : boylar) {
        auto* k = new QWidget;
        k->setMinimumHeight(b);  // cells stretch to their row
        p->addWidget(k);
        w << k;
    }
    ota.resize(329, 500);  // cells of (329 − 28) / 3 = 100.333…
    p->setGeometry(QRect(0, 0, 329, 500));
    EXPECT_EQ(w[0]->geometry(), QRect(0, 0, 100, 70));
    // Column 1 spans 114.33..214.67, rounding to 114 and 215, so it is 101 wide while the outer
    // two are 100.
    EXPECT_EQ(w[1]->geometry(), QRect(114, 0, 101, 70));
    EXPECT_EQ(w[2]->geometry(), QRect(229, 0, 100, 70));
    EXPECT_EQ(w[3]->geometry(), QRect(0, 84, 100, 30)) << "the next row 14 below";
    EXPECT_EQ(p->heightForWidth(329), 70 + 14 + 30);
    // A cell of fixed height keeps it; the row is still as high as its highest cell.
    w[3]->setFixedHeight(20);
    auto* uzun = new QWidget;
    uzun->setMinimumHeight(45);
    p->addWidget(uzun);
    p->setGeometry(QRect(0, 0, 329, 500));
    // Row two now holds the fixed 20 px cell and the 45 px one, so the row is 45 high and the
    // total is 70 + 14 + 45 = 129.
    EXPECT_EQ(p->heightForWidth(329), 70 + 14 + 45);
    EXPECT_EQ(uzun->geometry(), QRect(114, 84, 101, 45));
}

TEST(GridQator, SabitEnlar) {
    QWidget ota;
    auto* q = new GridQator({190, 150.5, 112}, &ota);
    QList<QWidget*> w;
    for (int i = 0; i < 3; ++i) {
        auto* k = new QWidget;
        k->setFixedHeight(20 + 10 * i);
        q->addWidget(k);
        w << k;
    }
    EXPECT_EQ(q->sizeHint(), QSize(481, 40));  // 190 + 14 + 150.5 + 14 + 112, rounded
    // Columns start at the layout's own left edge of 10, not at 0.
    q->setGeometry(QRect(10, 5, 600, 40));
    EXPECT_EQ(w[0]->geometry().left(), 10);
    EXPECT_EQ(w[1]->geometry().left(), 10 + 204);
    EXPECT_EQ(w[2]->geometry().left(), 10 + 369);  // 204 + 150.5 + 14 = 368.5, rounded up
}

}  // namespace
}  // namespace zumrak
