// The answer variants repaint from a picture of themselves while they look the same. The hazard
// is a stale picture: each state below is painted until the picture is drawn and reused, and
// held against the same view painted straight.
#include "app/exam/savol_korinishi.h"
#include "app/exam/savol_tanasi.h"
#include "app/karkas/chizma_keshi.h"
#include "ekran_sinov.h"
#include "ortaq/rasm_farqi.h"

#include <QEnterEvent>

#include <gtest/gtest.h>

namespace zumrak::sinov {
namespace {

class VariantRasmi : public EkranSinovi {
protected:
    void TearDown() override {
        ChizmaKeshi::setYoqilgan(true);
        EkranSinovi::TearDown();
    }
    // A picture with alpha laid over the page rounds the card's soft edges once more than
    // painting there straight, by one level at most; a stale picture differs by far more.
    void bir(QWidget& k, const QString& holat) {
        for (int i = 0; i < 3; ++i) surat(k);
        const QImage rasmdan = surat(k);
        ChizmaKeshi::setYoqilgan(false);
        const QImage togri = surat(k);
        ChizmaKeshi::setYoqilgan(true);
        ASSERT_EQ(rasmdan.size(), togri.size());
        EXPECT_LE(engKattaFarq(rasmdan, togri), 1) << holat.toStdString();
    }
};

TEST_F(VariantRasmi, HarHolatdaToGriChizilganBilanBir) {
    const ExamAmallari amallar{[](int) {}, [] {}, [](bool, bool) {}};
    const std::vector<std::pair<Faza, const char*>> fazalar{
        {Faza::javob, "javob"}, {Faza::tekshirish, "tekshirish"}, {Faza::togri, "togri"},
        {Faza::notogri, "notogri"}, {Faza::vaqt, "vaqt"}};
    for (const auto& [f, nom] : fazalar) {
        SavolKorinishi k(TaymerKorinishi::chiziq, SpeakingKorinishi::personaj, amallar);
        k.resize(1280, 720);
        k.show();
        k.yangila(savolOni(namunaSavol(), f, 8400));
        v->oldinga(600);
        const QList<VariantTugma*> variantlar = k.findChildren<VariantTugma*>();
        ASSERT_GE(variantlar.size(), 2) << nom;
        const QString faza = QString::fromUtf8(nom);
        bir(k, faza);
        QEnterEvent kirdi(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(variantlar[0], &kirdi);
        v->oldinga(0);
        bir(k, faza + QStringLiteral(": pointer over a variant"));
        QEvent chiqdi(QEvent::Leave);
        QCoreApplication::sendEvent(variantlar[0], &chiqdi);
        variantlar[1]->setFocus(Qt::TabFocusReason);
        v->oldinga(0);
        bir(k, faza + QStringLiteral(": keyboard focus"));
        variantlar[1]->clearFocus();
        v->oldinga(0);
        bir(k, faza + QStringLiteral(": focus gone"));
    }
}

}  // namespace
}  // namespace zumrak::sinov
