// The exam screen with the real exam controller on fake services and virtual time: what each
// stage shows, the keys, the overlays, the ways out.

#include "app/exam/exam_boshqaruvi.h"
#include "app/exam/exam_pardalari.h"
#include "app/exam/exam_qismlari.h"
#include "app/exam/natija_korinishi.h"
#include "app/exam/sanoq_korinishi.h"
#include "app/exam/savol_korinishi.h"
#include "app/exam/savol_tanasi.h"
#include "app/exam/speaking_qismi.h"
#include "app/karkas/asosiy_tugma.h"
#include "app/karkas/toast_korinishi.h"
#include "ekran_sinov.h"

#include <QAccessible>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

namespace zumrak::sinov {
namespace {

class ExamEkraniSinovi : public EkranSinovi {
protected:
    // Starts an exam whose first question is `s` and runs the countdown.
    ExamEkrani& savolgacha(const ExamSavoli& s, QSize olcham = {1280, 720}) {
        manba->boshlash.qiymat(berilmagan(0, s.total));
        manba->savollar.qiymat(jonli(s, s.total));
        ExamEkrani& e = ekranQur(olcham);
        v->oldinga(ExamVaqt::sanoq);
        return e;
    }
    SavolKorinishi* savolKorinishi() { return qobject_cast<SavolKorinishi*>(ekran->asosiy()); }
    QList<VariantTugma*> variantlar() { return savolKorinishi()->tana()->variantlar(); }
    int bosiladiganlar() {
        int n = 0;
        for (VariantTugma* t : variantlar())
            n += t->amalBormi();
        return n;
    }
};

TEST_F(ExamEkraniSinovi, SanoqdanSavolgaBittaBoshqaruvBilan) {
    tanlov(TaymerKorinishi::ramka, SpeakingKorinishi::suhbat);
    manba->boshlash.qiymat(berilmagan());
    manba->savollar.qiymat(jonli(tanlovSavoli(1)));
    ExamEkrani& e = ekranQur();
    EXPECT_EQ(e.objectName(), QStringLiteral("exam-s1"));
    EXPECT_EQ(e.taymer(), TaymerKorinishi::ramka);
    EXPECT_EQ(e.speaking(), SpeakingKorinishi::suhbat);
    ExamBoshqaruvi* b = &e.boshqaruvi();

    // The countdown shows 3, 2, 1, each digit a fresh disc, and the centre's rules.
    ASSERT_EQ(e.asosiyTuri(), AsosiyKorinish::sanoq);
    EXPECT_NE(e.asosiy()->findChild<QWidget*>(QStringLiteral("sanoq-3")), nullptr);
    const QStringList qoidaMatnlari = koringanMatnlar(e.asosiy());
    for (const char* m : {"Diqqat, Dilnoza!", "2 xato — yiqildi", "Har savolga 20 s",
                          "Ayting yoki bosing", "3-qadam · Food and drinks"})
        EXPECT_TRUE(qoidaMatnlari.contains(QString::fromUtf8(m))) << m;
    v->oldinga(1000);
    EXPECT_NE(e.asosiy()->findChild<QWidget*>(QStringLiteral("sanoq-2")), nullptr);
    v->oldinga(1000);
    EXPECT_EQ(static_cast<SanoqKorinishi*>(e.asosiy())->raqam(), 1);

    // A change of the preferences now applies from the next exam.
    tanlov(TaymerKorinishi::chiziq, SpeakingKorinishi::markaz);
    v->oldinga(1000);
    EXPECT_EQ(e.asosiyTuri(), AsosiyKorinish::savol);
    EXPECT_EQ(e.taymer(), TaymerKorinishi::ramka);
    EXPECT_EQ(&e.boshqaruvi(), b);
    EXPECT_EQ(manba->sanoq("boshla"), 1);
}

TEST_F(ExamEkraniSinovi, SozlamaYuklanmaganBolsaHalqaVaPersonaj) {
    // Preferences never read: the holder is still loading.
    reyestr->almashtir(korinishProvider, std::make_shared<Korinish>(std::make_shared<XotiraOmbor>()));
    ExamEkrani& e = ekranQur();
    EXPECT_EQ(e.taymer(), TaymerKorinishi::halqa);
    EXPECT_EQ(e.speaking(), SpeakingKorinishi::personaj);
}

TEST_F(ExamEkraniSinovi, FazalarVariantlarniYoqadiVaOchiradi) {
    ExamEkrani& e = savolgacha(tanlovSavoli(1));
    SavolKorinishi* k = savolKorinishi();
    ASSERT_NE(k, nullptr);
    // Reading: every variant dimmed, none clickable, announced as disabled buttons.
    ASSERT_EQ(variantlar().size(), 3);
    EXPECT_EQ(bosiladiganlar(), 0);
    EXPECT_TRUE(variantlar()[0]->holat().xira);
    EXPECT_EQ(variantlar()[1]->accessibleName(), QStringLiteral("B: pen"));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(variantlar()[1]);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_TRUE(a->state().disabled);
    EXPECT_EQ(k->tana()->sarlavha()->holat()->matn(), QStringLiteral("Tinglang"));

    oqibBoldi();
    EXPECT_EQ(bosiladiganlar(), 3);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(variantlar()[1])->state().disabled);
    EXPECT_EQ(k->tana()->sarlavha()->holat()->matn(), QStringLiteral("Variantni bosing"));
    EXPECT_TRUE(k->pastki()->isHidden());

    // A click is the controller's `tanla`; the chosen one is checked, the rest dim.
    auto javob = manba->javoblar.ushla();
    QTest::mouseClick(variantlar()[1], Qt::LeftButton);
    v->oldinga(0);
    EXPECT_EQ(manba->chaqiruvlar.back(), "javob q1 1");
    EXPECT_EQ(bosiladiganlar(), 0);
    EXPECT_EQ(variantlar()[1]->holat().tur, VariantTuri::tekshirilmoqda);
    EXPECT_TRUE(variantlar()[0]->holat().xira);
    EXPECT_EQ(k->tana()->sarlavha()->holat()->matn(), QStringLiteral("Tekshirilmoqda"));

    // Wrong, and the attempt failed: red, "Exam tugadi", the bottom line and the flash over
    // everything.
    JavobNatijasi xato = hukm(false);
    xato.status = QStringLiteral("YIQILDI");
    xato.serverNow = Soat::hozir();
    javob.tugat(xato);
    v->oldinga(ExamVaqt::tekshirish);
    EXPECT_EQ(variantlar()[1]->holat().tur, VariantTuri::xato);
    EXPECT_EQ(k->tana()->sarlavha()->holat()->matn(), QStringLiteral("Exam tugadi"));
    EXPECT_EQ(k->pastki()->matn(), QStringLiteral("Xato"));
    EXPECT_FALSE(k->pastki()->isHidden());
    ASSERT_NE(k->chaqnash(), nullptr);
    EXPECT_TRUE(k->chaqnash()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(k->tana()->prompt()->boshJoyMatni(), QStringLiteral("pen"));
    (void)e;
}

// Hazard: a wrong answer that the attempt survives was shown as the end of the exam.
TEST_F(ExamEkraniSinovi, KechirilganXatoExamTugadiDemaydi) {
    savolgacha(tanlovSavoli(1));
    SavolKorinishi* k = savolKorinishi();
    ASSERT_NE(k, nullptr);
    oqibBoldi();
    JavobNatijasi xato = hukm(false);  // the attempt goes on
    manba->javoblar.qiymat(xato);
    manba->savollar.qiymat(jonli(tanlovSavoli(2)));
    QTest::mouseClick(variantlar()[1], Qt::LeftButton);
    v->oldinga(ExamVaqt::tekshirish);
    EXPECT_EQ(variantlar()[1]->holat().tur, VariantTuri::xato);
    EXPECT_EQ(k->tana()->sarlavha()->holat()->matn(), QStringLiteral("Xato"));
    EXPECT_EQ(k->pastki()->matn(), QStringLiteral("Xato — exam davom etadi"));
    EXPECT_EQ(k->chaqnash(), nullptr) << "no failure flash";
    v->oldinga(ExamVaqt::notogri);
    EXPECT_EQ(k->tana()->sarlavha()->holat()->matn(), QStringLiteral("Tinglang"));
    EXPECT_TRUE(k->pastki()->isHidden());
}

TEST_F(ExamEkraniSinovi, EscapeToastKorsatadi_TakrorlashMuddatniYangilaydi) {
    ExamEkrani& e = savolgacha(tanlovSavoli(1));
    oqibBoldi();
    QTest::keyClick(&e, Qt::Key_Escape);
    v->oldinga(0);
    ASSERT_NE(e.toast(), nullptr);
    EXPECT_EQ(e.toast()->toast().xabar, QStringLiteral("Exam paytida chiqib bo'lmaydi"));
    EXPECT_EQ(e.toast()->toast().ohang, ToastOhang::qora);
    // 48 px above the bottom edge, centred, over everything else.
    EXPECT_EQ(e.toast()->geometry().bottom() + 1, e.height() - 48);
    EXPECT_NEAR(e.toast()->x() + e.toast()->width() / 2.0, e.width() / 2.0, 1);
    EXPECT_EQ(e.children().last(), e.toast());

    v->oldinga(2000);
    QTest::keyClick(variantlar()[0], Qt::Key_Escape);  // from any widget of the screen
    v->oldinga(2000);
    EXPECT_NE(e.toast(), nullptr);  // 4000 ms after the first press, 2000 after the second
    v->oldinga(500);
    EXPECT_EQ(e.toast(), nullptr);
    // Escape did nothing else.
    EXPECT_EQ(e.boshqaruvi().faza(), Faza::javob);
    EXPECT_TRUE(ekranYakunlari.empty());
}

TEST_F(ExamEkraniSinovi, EnterSavoldaHechNarsaQilmaydi_NatijadaChiqaradi) {
    ExamSavoli s = tanlovSavoli(1, 1);
    ExamEkrani& e = savolgacha(s);
    oqibBoldi();
    QTest::keyClick(&e, Qt::Key_Return);
    v->oldinga(0);
    EXPECT_EQ(e.boshqaruvi().faza(), Faza::javob);
    EXPECT_EQ(e.toast(), nullptr);

    manba->javoblar.qiymat(oxirgiHukm(natija(true)));
    e.boshqaruvi().tanla(0);
    v->oldinga(ExamVaqt::tekshirish + ExamVaqt::togri);
    ASSERT_EQ(e.asosiyTuri(), AsosiyKorinish::natija);
    EXPECT_EQ(e.asosiy()->objectName(), QStringLiteral("natija-otdi"));
    // Escape on the result does nothing; Enter leaves it as the main button does.
    QTest::keyClick(&e, Qt::Key_Escape);
    v->oldinga(0);
    EXPECT_EQ(e.toast(), nullptr);
    EXPECT_TRUE(ekranYakunlari.empty());
    QTest::keyClick(&e, Qt::Key_Enter);
    EXPECT_TRUE(ekranYakunlari.empty());  // handed over on the next turn of the event loop
    v->oldinga(0);
    ASSERT_EQ(ekranYakunlari.size(), 1u);
    EXPECT_TRUE(ekranYakunlari[0].otdi);
    EXPECT_TRUE(ekranYakunlari[0].keyingiga);
}

// The hazard: a key typed during the exam landing in the operator's search field or firing a
// shortcut behind the exam.
TEST_F(ExamEkraniSinovi, BoshqaTugmalarHechQayergaYetmaydi) {
    QLineEdit maydon;
    maydon.show();
    int yorliq = 0;
    auto* qisqa = new QShortcut(QKeySequence(Qt::Key_F5), &maydon, [&] { ++yorliq; });
    qisqa->setContext(Qt::ApplicationShortcut);

    ExamEkrani& e = savolgacha(tanlovSavoli(1));
    oqibBoldi();
    QTest::keyClicks(&maydon, QStringLiteral("abc"));
    QTest::keyClick(&maydon, Qt::Key_F5);
    QTest::keyClick(&e, Qt::Key_F5);
    EXPECT_EQ(maydon.text(), QString());
    EXPECT_EQ(yorliq, 0);
    // Keys typed on the screen do nothing either.
    QTest::keyClicks(variantlar()[0], QStringLiteral("1a"));
    v->oldinga(0);
    EXPECT_EQ(e.boshqaruvi().faza(), Faza::javob);

    ekran.reset();
    QTest::keyClicks(&maydon, QStringLiteral("abc"));
    EXPECT_EQ(maydon.text(), QStringLiteral("abc"));
}

TEST_F(ExamEkraniSinovi, KlaviaturaBilanVariantTanlanadi) {
    ExamEkrani& e = savolgacha(tanlovSavoli(1));
    oqibBoldi();
    QApplication::setActiveWindow(&e);
    e.setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &e);
    manba->javoblar.ushla();
    // Tab reaches the variants in order; Space picks the focused one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), variantlar()[0]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), variantlar()[1]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    v->oldinga(0);
    EXPECT_EQ(manba->chaqiruvlar.back(), "javob q1 1");
}

TEST_F(ExamEkraniSinovi, UzilishPardasiVariantlarniOchiradi) {
    ExamEkrani& e = savolgacha(tanlovSavoli(2, 5));
    oqibBoldi();
    manba->javoblar.xato(oflayn());
    manba->holatlar.ushla();
    e.boshqaruvi().tanla(0);
    v->oldinga(ExamVaqt::tekshirish);
    ASSERT_NE(e.uzildi(), nullptr);
    EXPECT_EQ(e.uzildi()->sarlavha(), QStringLiteral("Aloqa uzildi"));
    EXPECT_EQ(e.uzildi()->davomMatni(), QStringLiteral("2-savoldan davom etadi"));
    EXPECT_TRUE(koringanMatnlar(e.uzildi()).contains(QStringLiteral("Qayta ulanmoqda…")));
    // It blurs what lies beneath and takes no press.
    EXPECT_FALSE(e.uzildi()->orqa().isNull());
    EXPECT_TRUE(e.uzildi()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(e.uzildi()->geometry(), e.rect());
    EXPECT_EQ(bosiladiganlar(), 0);
}

TEST_F(ExamEkraniSinovi, UzilishdaJavobOynasidaHamVariantBosilmaydi) {
    // A heartbeat that fails while answers are taken: the phase stays `javob`.
    ExamEkrani& e = savolgacha(tanlovSavoli(1));
    oqibBoldi();
    manba->holatlar.xato(serverXato());
    manba->holatlar.ushla();
    v->oldinga(ExamVaqt::yurak + 200);
    ASSERT_EQ(e.boshqaruvi().faza(), Faza::javob);
    ASSERT_NE(e.uzildi(), nullptr);
    EXPECT_EQ(e.uzildi()->sarlavha(), QStringLiteral("Server javob bermadi"));
    EXPECT_EQ(bosiladiganlar(), 0);
}

TEST_F(ExamEkraniSinovi, NutqXatosiPanelidaQaytaUrinish) {
    tanlov(TaymerKorinishi::halqa, SpeakingKorinishi::markaz);
    ExamEkrani& e = savolgacha(nutqSavoli(1));
    oqibBoldi();
    ASSERT_EQ(nutq->soni(), 1);
    nutq->tugat(NutqXatosi{NutqXato::tilPaketiYoq, std::nullopt});
    v->oldinga(0);
    ASSERT_NE(e.nutqXatosi(), nullptr);
    EXPECT_EQ(e.nutqXatosi()->sarlavha(), QStringLiteral("Til paketi yo'q"));
    EXPECT_EQ(e.nutqXatosi()->tugma()->yorliq(), QStringLiteral("Qayta urinish"));

    QTest::mouseClick(e.nutqXatosi()->tugma(), Qt::LeftButton);
    v->oldinga(0);
    EXPECT_EQ(nutq->soni(), 2);  // listening again
    EXPECT_EQ(e.nutqXatosi(), nullptr);

    // Behind a lost connection the panel is not shown at all.
    nutq->tugat(NutqXatosi{NutqXato::mikrofonYoq, std::nullopt});
    manba->holatlar.xato(oflayn());
    manba->holatlar.ushla();
    v->oldinga(ExamVaqt::yurak);
    ASSERT_NE(e.uzildi(), nullptr);
    EXPECT_EQ(e.nutqXatosi(), nullptr);
}

TEST_F(ExamEkraniSinovi, MikrofonFaqatJavobOynasidaBosiladi) {
    ExamEkrani& e = savolgacha(nutqSavoli(1));
    auto* s = savolKorinishi()->tana()->speaking();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->objectName(), QStringLiteral("speaking-personaj"));
    EXPECT_EQ(s->mikrofon()->accessibleName(), QStringLiteral("Mikrofon"));
    EXPECT_FALSE(s->mikrofon()->amalBormi());
    EXPECT_EQ(s->yorliq(), QStringLiteral("Avval eshiting"));
    EXPECT_EQ(s->mikrofon()->korinish().belgi, belgi::eshitish);

    oqibBoldi();
    EXPECT_TRUE(s->mikrofon()->amalBormi());
    EXPECT_EQ(s->yorliq(), QStringLiteral("Gapiring…"));
    EXPECT_TRUE(s->halqalar()->jonlimi());

    // Not recognised: the hint for 1.5 s, the rings stop, then back to speaking.
    JavobNatijasi tanilmadi = hukm(false, false);
    manba->javoblar.qiymat(tanilmadi);
    nutq->tugat(NutqTanildi{QStringLiteral("buk")});
    v->oldinga(ExamVaqt::tekshirish);
    EXPECT_EQ(s->yorliq(), QStringLiteral("Tanilmadi — qayta ayting"));
    EXPECT_FALSE(s->halqalar()->jonlimi());
    EXPECT_EQ(savolKorinishi()->pastki()->matn(), QStringLiteral("Tanilmadi — qayta ayting"));
    v->oldinga(ExamVaqt::tanilmadi + ExamVaqt::tik);  // the next tick after the 1.5 s
    EXPECT_EQ(s->yorliq(), QStringLiteral("Gapiring…"));
    EXPECT_TRUE(savolKorinishi()->pastki()->isHidden());

    // Out of time: red cross, "Vaqt tugadi", no action.
    manba->tugatishlar.ushla();
    v->oldinga(12000);
    EXPECT_EQ(e.boshqaruvi().faza(), Faza::vaqt);
    EXPECT_EQ(s->yorliq(), QStringLiteral("Vaqt tugadi"));
    EXPECT_EQ(s->mikrofon()->korinish().fon, rang::qizil);
    EXPECT_FALSE(s->mikrofon()->amalBormi());
}

TEST_F(ExamEkraniSinovi, MikrofonBosilishiBoshqaruvgaBoradi) {
    ExamEkrani& e = savolgacha(nutqSavoli(1));
    oqibBoldi();
    nutq->tugat(NutqXatosi{NutqXato::mikrofonOchirilgan, std::nullopt});
    v->oldinga(0);
    ASSERT_NE(e.nutqXatosi(), nullptr);
    auto* s = savolKorinishi()->tana()->speaking();
    s->mikrofon()->bos();
    v->oldinga(0);
    EXPECT_EQ(nutq->soni(), 2);
}

TEST_F(ExamEkraniSinovi, RadEtilsaXabarRoyxatgaBoradi) {
    manba->boshlash.xato(oflayn());
    ekranQur();
    v->oldinga(0);
    ASSERT_EQ(ekranRadlari.size(), 1u);
    EXPECT_EQ(ekranRadlari[0], QStringLiteral("Internet yo'q — exam boshlanmaydi"));
}

TEST_F(ExamEkraniSinovi, EkranKetsaBoshqaruvTashlanadi) {
    savolgacha(tanlovSavoli(1));
    oqibBoldi();
    const std::size_t chaqiruvlar = manba->chaqiruvlar.size();
    ekran.reset();
    v->oldinga(60000);
    // No heartbeat, no time-out, no call back: the controller went with the screen.
    EXPECT_EQ(manba->chaqiruvlar.size(), chaqiruvlar);
    EXPECT_TRUE(ekranYakunlari.empty());
    EXPECT_EQ(v->faolTaymerlar(), 0u);
}

TEST_F(ExamEkraniSinovi, NatijaTugmalariVaQaytishChizigi) {
    ExamSavoli s = tanlovSavoli(1, 1);
    ExamEkrani& e = savolgacha(s);
    oqibBoldi();
    ExamNatijasi r = natija(false);
    r.retakeNeedsTest = false;
    manba->javoblar.qiymat(oxirgiHukm(r));
    e.boshqaruvi().tanla(0);
    v->oldinga(ExamVaqt::tekshirish + ExamVaqt::yiqilish);
    ASSERT_EQ(e.asosiyTuri(), AsosiyKorinish::natija);
    auto* k = static_cast<NatijaKorinishi*>(e.asosiy());
    EXPECT_EQ(k->objectName(), QStringLiteral("natija-yiqildi"));
    EXPECT_EQ(k->konfetti(), nullptr);
    EXPECT_EQ(k->asosiyTugma()->yorliq(), QStringLiteral("Ro'yxatga"));
    ASSERT_EQ(k->matnTugmalari().size(), 1);
    EXPECT_EQ(k->matnTugmalari()[0]->yorliq(), QStringLiteral("Qayta topshirish"));
    EXPECT_EQ(k->qaytishMatni_(), QStringLiteral("Ro'yxat · 12 s"));
    const QStringList m = koringanMatnlar(k);
    EXPECT_TRUE(m.contains(QStringLiteral("Xato javob")));
    EXPECT_TRUE(m.contains(QStringLiteral("Qayta — ertadan")));
    EXPECT_FALSE(m.contains(QStringLiteral("To'liq testni planshetda qayta yeching")));

    v->oldinga(3000);
    EXPECT_EQ(k->qaytishMatni_(), QStringLiteral("Ro'yxat · 9 s"));
    EXPECT_NEAR(k->qaytishUlushi_(), 0.75, 0.01);

    QTest::mouseClick(k->matnTugmalari()[0], Qt::LeftButton);
    v->oldinga(0);
    ASSERT_EQ(ekranYakunlari.size(), 1u);
    EXPECT_TRUE(ekranYakunlari[0].qaytaTopshir);
    EXPECT_FALSE(ekranYakunlari[0].keyingiga);
}

}  // namespace
}  // namespace zumrak::sinov
