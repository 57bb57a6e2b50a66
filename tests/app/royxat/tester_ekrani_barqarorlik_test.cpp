// The tester screen staying what the operator chose: keys over the confirmation, the keyboard
// highlight kept in view, rows past the first page across reloads, a failed next page at the end
// of the list, a refused sign-in, and a confirmation whose student changed behind it.
#include "ekran_sinov.h"

#include "app/karkas/asosiy_tugma.h"
#include "app/royxat/qidiruv_maydoni.h"
#include "app/royxat/royxat_bolaklari.h"

#include <QScrollArea>
#include <QScrollBar>

namespace zumrak::sinov {
namespace {

class BarqarorlikTest : public EkranSinovi {
protected:
    QidiruvMaydoni* maydon() { return ekran->qidiruvMaydoni(); }
    QScrollBar* sb() { return ekran->royxatMaydoni()->verticalScrollBar(); }
    QString matn(const QString& kalit) {
        auto* y = korinadigan<Yozuv>(kalit);
        return y ? y->matn() : QString();
    }
    // `soni` more ready students named "Talaba N", every one matching "a".
    void qoshimchaQatorlar(int soni) {
        for (int i = 0; i < soni; ++i)
            manba->qatorlar.append(oquvchi(QStringLiteral("x%1").arg(i),
                                           QStringLiteral("Talaba %1").arg(i), TesterKodi::tayyor,
                                           true, Filtr::tayyor, QStringLiteral("TAYYOR")));
    }
    // Whether the keyboard row is wholly inside the visible part of the list area.
    bool hlKorinadi() {
        const std::optional<QRect> joy = ekran->korinish()->qatorJoyi(h().hl);
        if (!joy) return false;
        QWidget* vp = ekran->royxatMaydoni()->viewport();
        const QRect r(ekran->korinish()->mapTo(vp, joy->topLeft()), joy->size());
        return vp->rect().contains(r);
    }
};

TEST_F(BarqarorlikTest, BoshQidiruvdanIkkiEnterExamBoshlamaydi) {
    // A wide screen, the first row selected by itself, the operator in the empty field.
    ASSERT_TRUE(h().tanlangan);
    maydon()->fokusla();
    tugma(Qt::Key_Return);
    tugma(Qt::Key_Return);
    EXPECT_FALSE(h().tasdiq) << "no highlight is drawn: Enter opens nobody";
    EXPECT_EQ(h().ekran, Ekran::royxat);

    // A typed name draws the highlight: Enter opens it, and then no key but Esc does anything.
    harf('k');
    oldinga(180);
    tugma(Qt::Key_Return);
    ASSERT_TRUE(h().tasdiq);
    const QString kim = h().tasdiq->studentId;
    auto* asosiy = korinadigan<AsosiyTugma>(QStringLiteral("tasdiq-boshla"));
    ASSERT_NE(asosiy, nullptr);
    EXPECT_FALSE(asosiy->hasFocus());
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Tab, Qt::Key_Return})
        tugma(k);
    QKeyEvent takror(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(fokus() ? fokus() : ekran.get(), &takror);
    yurgiz();
    EXPECT_EQ(h().ekran, Ekran::royxat) << "keys never confirm";
    ASSERT_TRUE(h().tasdiq);
    EXPECT_FALSE(asosiy->hasFocus());
    tugma(Qt::Key_Escape);
    EXPECT_FALSE(h().tasdiq);

    // The mouse path of the end-to-end scenarios: the name typed, Enter, a click on "Boshlash".
    bos(maydon());
    tugma(Qt::Key_Return);
    bos(korinadigan(QStringLiteral("tasdiq-boshla")));
    ASSERT_EQ(h().ekran, Ekran::exam);
    EXPECT_EQ(h().examdagi->studentId, kim);
}

TEST_F(BarqarorlikTest, StrelkaBilanYoritilganQatorHarKorinishdaKoZoldaQoladi) {
    qoshimchaQatorlar(60);
    yop();
    qurish();
    for (RoyxatKorinishi k :
         {RoyxatKorinishi::jadval, RoyxatKorinishi::kartalar, RoyxatKorinishi::qidiruv}) {
        SCOPED_TRACE(nomi(k).toStdString());
        korinishTanla(k);
        harf('a');
        oldinga(180);
        ASSERT_GE(h().oquvchilar.size(), 45);
        for (int i = 0; i < 40; ++i) tugma(Qt::Key_Down);
        ASSERT_EQ(h().hl, 40);
        EXPECT_GT(sb()->value(), 0);
        EXPECT_TRUE(hlKorinadi()) << "moved down off screen";
        for (int i = 0; i < 38; ++i) tugma(Qt::Key_Up);
        EXPECT_TRUE(hlKorinadi()) << "moved up off screen";
        tugma(Qt::Key_Escape);
        sb()->setValue(0);
        yurgiz();
    }
}

TEST_F(BarqarorlikTest, Yuz26QatorIkkiYangilashdaEkrandaQoladi) {
    manba->qatorlar.clear();
    for (int i = 0; i < 126; ++i)
        manba->qatorlar.append(oquvchi(QStringLiteral("s%1").arg(i),
                                       QStringLiteral("O'quvchi %1").arg(i), TesterKodi::tayyor,
                                       true, Filtr::tayyor, QStringLiteral("TAYYOR")));
    yop();
    qurish();
    // Scrolled to the end: every page is in.
    for (int i = 0; i < 5 && h().keyingi; ++i) {
        sb()->setValue(sb()->maximum());
        yurgiz();
    }
    ASSERT_EQ(h().oquvchilar.size(), 126);
    sb()->setValue(sb()->maximum() - 200);
    yurgiz();
    const int joy = sb()->value();
    ASSERT_NE(top(QStringLiteral("qator-s120")), nullptr);
    for (int tik = 0; tik < 2; ++tik) {
        oldinga(10'000);
        EXPECT_EQ(h().oquvchilar.size(), 126);
        EXPECT_EQ(sb()->value(), joy) << "the view does not jump";
        auto* qator = top(QStringLiteral("qator-s120"));
        ASSERT_NE(qator, nullptr);
        EXPECT_TRUE(qator->isVisible());
    }
    EXPECT_EQ(b().toliqRoyxat().size(), 126);
}

TEST_F(BarqarorlikTest, KeyingiSahifaXatosiHarKorinishdaRoyxatOxirida) {
    qoshimchaQatorlar(60);
    for (RoyxatKorinishi k :
         {RoyxatKorinishi::jadval, RoyxatKorinishi::kartalar, RoyxatKorinishi::qidiruv}) {
        SCOPED_TRACE(nomi(k).toStdString());
        // A fresh start in this view, on a server whose next pages fail.
        korinishTanla(k);
        manba->keyingiXato = AloqaXatoTuri::server;
        yop();
        qurish();
        // The search view lists rows only for a query; the other views show the whole list.
        if (k == RoyxatKorinishi::qidiruv) harf('a');
        oldinga(180);
        ASSERT_TRUE(h().keyingi);
        const qsizetype qatorlar = h().oquvchilar.size();
        sb()->setValue(sb()->maximum());
        yurgiz();
        ASSERT_TRUE(h().keyingiXato);
        EXPECT_EQ(h().aloqa, Aloqa::onlayn);
        EXPECT_EQ(korinadigan(QStringLiteral("server-xato")), nullptr) << "the rows stay";
        EXPECT_EQ(h().oquvchilar.size(), qatorlar);
        auto* xato = korinadigan<KeyingiXatosi>(QStringLiteral("keyingi-xato"));
        ASSERT_NE(xato, nullptr);
        // It stands after the last row, at the end of the scrolled list.
        const QRect oxirgi = *ekran->korinish()->qatorJoyi(int(qatorlar) - 1);
        EXPECT_GE(xato->mapTo(ekran->korinish(), QPoint(0, 0)).y(), oxirgi.bottom());
        tekisMi(QStringLiteral("failure row"));

        // Scrolling asks nothing more; the button asks again.
        const int soni = manba->sorovlar;
        sb()->setValue(sb()->maximum() - 1);
        sb()->setValue(sb()->maximum());
        yurgiz();
        EXPECT_EQ(manba->sorovlar, soni);
        manba->keyingiXato.reset();
        bos(xato->tugma());
        EXPECT_EQ(manba->sorovlar, soni + 1);
        EXPECT_GT(h().oquvchilar.size(), qatorlar);
        EXPECT_EQ(korinadigan(QStringLiteral("keyingi-xato")), nullptr);
    }
}

TEST_F(BarqarorlikTest, RadEtilganKirishOzNominiAytadi) {
    manba->radHolati = 401;
    oldinga(10'000);
    ASSERT_NE(korinadigan(QStringLiteral("server-xato")), nullptr);
    EXPECT_EQ(matn(QStringLiteral("server-xato-sarlavha")), QStringLiteral("Stansiya hisobi rad etildi"));
    EXPECT_TRUE(matn(QStringLiteral("server-xato-matni")).contains(QStringLiteral("stansiya.json")));
    manba->radHolati = 503;
    bos(korinadigan(QStringLiteral("qayta-urinish")));
    EXPECT_EQ(matn(QStringLiteral("server-xato-sarlavha")), QStringLiteral("Server javob bermadi"));
    EXPECT_EQ(matn(QStringLiteral("server-xato-matni")), QStringLiteral("Ro'yxat yuklanmadi"));
}

TEST_F(BarqarorlikTest, OzgarganOquvchiTasdiqdaSababiBilanOchirilgan) {
    b().och(h().oquvchilar[0]);
    yurgiz();
    auto* asosiy = korinadigan<AsosiyTugma>(QStringLiteral("tasdiq-boshla"));
    ASSERT_NE(asosiy, nullptr);
    EXPECT_EQ(korinadigan(QStringLiteral("tasdiq-sabab")), nullptr);

    // Meanwhile the centre blocked the student.
    manba->qatorlar[0].code = TesterKodi::blok;
    manba->qatorlar[0].canStart = false;
    manba->qatorlar[0].text = QStringLiteral("BLOKLANGAN");
    oldinga(10'000);
    ASSERT_TRUE(h().tasdiqTosiq);
    EXPECT_NE(korinadigan(QStringLiteral("tasdiq-sabab")), nullptr);
    bool sababBor = false;
    for (Yozuv* y : korinadigan(QStringLiteral("tasdiq-sabab"))->findChildren<Yozuv*>())
        sababBor = sababBor || y->matn() == u"BLOKLANGAN";
    EXPECT_TRUE(sababBor);
    EXPECT_FALSE(asosiy->yoqilganmi());
    EXPECT_FALSE(asosiy->amalBormi());
    EXPECT_EQ(asosiy->yorliq(), QStringLiteral("Boshlash")) << "the mode it was opened in";
    bos(asosiy);
    EXPECT_EQ(h().ekran, Ekran::royxat);

    // Allowed again: the button comes back.
    manba->qatorlar[0] = namunaviyRoyxat()[0];
    oldinga(10'000);
    EXPECT_EQ(korinadigan(QStringLiteral("tasdiq-sabab")), nullptr);
    EXPECT_TRUE(asosiy->yoqilganmi());
}

}  // namespace
}  // namespace zumrak::sinov
