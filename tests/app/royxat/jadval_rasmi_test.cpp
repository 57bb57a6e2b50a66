// The table's rows and the filter cards repaint from a picture of themselves while what they show
// stays the same. The hazard is a stale picture: each state below is painted until the picture
// is drawn and reused, and held against the same screen painted straight.
#include "ekran_sinov.h"

#include "app/karkas/chizma_keshi.h"
#include "app/royxat/jadval_korinishi.h"
#include "app/royxat/royxat_bolaklari.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace zumrak::sinov {
namespace {

// Where two frames differ, as "x,y wxh" (empty when they are the same).
QString farqi(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return QStringLiteral("size");
    QRect r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) r |= QRect(x, y, 1, 1);
    return r.isNull() ? QString()
                      : QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(
                            r.height());
}

class JadvalRasmi : public EkranSinovi {
protected:
    void SetUp() override {
        // A blinking caret would differ between two frames for reasons of its own.
        QGuiApplication::styleHints()->setCursorFlashTime(0);
        EkranSinovi::SetUp();
    }
    void TearDown() override {
        ChizmaKeshi::setYoqilgan(true);
        QGuiApplication::styleHints()->setCursorFlashTime(1000);
        EkranSinovi::TearDown();
    }
    QImage kadr() {
        yurgiz();
        return ekran->grab().toImage();
    }
    // The screen as it stands, painted until the pictures are drawn and reused, and straight;
    // both must be the same pixels.
    void bir(const char* holat) {
        for (int i = 0; i < 3; ++i) kadr();
        const QImage rasmdan = kadr();
        ChizmaKeshi::setYoqilgan(false);
        const QImage togri = kadr();
        ChizmaKeshi::setYoqilgan(true);
        EXPECT_EQ(farqi(rasmdan, togri), QString()) << holat;
    }
    void ustiga(QWidget* w, bool kirdi) {
        ASSERT_NE(w, nullptr);
        if (kirdi) {
            QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QCoreApplication::sendEvent(w, &e);
        } else {
            QEvent e(QEvent::Leave);
            QCoreApplication::sendEvent(w, &e);
        }
        yurgiz();
    }
};

TEST_F(JadvalRasmi, HarHolatdaToGriChizilganBilanBir) {
    for (QSize olcham : {QSize(1280, 720), QSize(1920, 1080)}) {
        yop();
        qurish(olcham);
        korinishTanla(RoyxatKorinishi::jadval);
        bir("first paint");
        auto* qator = korinadigan<JadvalQatori>(QStringLiteral("qator-1"));
        ASSERT_NE(qator, nullptr);
        ustiga(qator, true);
        bir("pointer over the row");
        ustiga(qator->tugma(), true);
        bir("pointer over its button");
        ustiga(qator->tugma(), false);
        ustiga(qator, false);
        bir("pointer gone");
        // New data for a row on screen, from a reload.
        manba->qatorlar[0].fullName = QStringLiteral("Zokirov Anvar");
        manba->qatorlar[0].text = QStringLiteral("UZILGAN");
        yolgaQoy(b().yangila());
        bir("a row's new data");
        // The search highlight, then the filtered list.
        harf('a');
        bir("the query highlighted");
        oldinga(180);
        bir("the filtered list");
        tugma(Qt::Key_Down);
        bir("the keyboard highlight");
        tugma(Qt::Key_Escape);
        // Offline: the banner pushes the list down, the filters keep their counts.
        manba->xato = AloqaXatoTuri::oflayn;
        yolgaQoy(b().yangila());
        yurgiz();
        ASSERT_EQ(h().aloqa, Aloqa::oflayn);
        bir("offline");
        manba->xato.reset();
        b().filtrTanla(Filtr::uzilgan);
        yurgiz();
        bir("another filter");
    }
}

}  // namespace
}  // namespace zumrak::sinov
