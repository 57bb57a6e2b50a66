// Pictures of every phase of the student's screens, in each timer and speaking style, at
// 1280 × 720 and 1920 × 1080, into <test program folder>/ekranlar for a person to look at.
// Each picture must show more than the page colour.

#include "app/exam/exam_pardalari.h"
#include "app/exam/natija_korinishi.h"
#include "app/exam/sanoq_korinishi.h"
#include "app/exam/savol_korinishi.h"
#include "ekran_sinov.h"

#include <QTest>

#include <gtest/gtest.h>

namespace zumrak::sinov {
namespace {

const QList<QSize> olchamlar{{1280, 720}, {1920, 1080}};

QString olchamNomi(QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

// Saves the picture and checks that it is not blank.
void saqlaVaTekshir(QWidget& w, const QString& nom) {
    const QImage r = surat(w);
    suratniSaqla(r, nom);
    int boshqa = 0;
    for (int y = 0; y < r.height(); y += 8)
        for (int x = 0; x < r.width(); x += 8)
            boshqa += r.pixelColor(x, y) != rang::sahifa;
    EXPECT_GT(boshqa, 200) << nom.toStdString();
}

class EkranRasmlari : public EkranSinovi {};

TEST_F(EkranRasmlari, SavolFazalariHarTaymerUslubida) {
    const ExamAmallari amallar{[](int) {}, [] {}, [](bool, bool) {}};
    const std::vector<std::pair<Faza, const char*>> fazalar{
        {Faza::oqish, "oqish"},       {Faza::javob, "javob"}, {Faza::tekshirish, "tekshirish"},
        {Faza::togri, "togri"},       {Faza::notogri, "notogri"},
        {Faza::xato, "xato"},         {Faza::vaqt, "vaqt"},   {Faza::oyna, "oyna"}};
    for (QSize olcham : olchamlar)
        for (TaymerKorinishi t :
             {TaymerKorinishi::halqa, TaymerKorinishi::chiziq, TaymerKorinishi::ramka})
            for (const auto& [f, nom] : fazalar) {
                SavolKorinishi k(t, SpeakingKorinishi::personaj, amallar);
                k.resize(olcham);
                k.show();
                k.yangila(savolOni(namunaSavol(), f, 8400));
                v->oldinga(600);
                saqlaVaTekshir(k, QStringLiteral("savol-%1-%2-%3")
                                      .arg(nomi(t), QString::fromUtf8(nom), olchamNomi(olcham)));
            }
}

TEST_F(EkranRasmlari, NutqFazalariHarSpeakingUslubida) {
    const ExamAmallari amallar{[](int) {}, [] {}, [](bool, bool) {}};
    struct Holat {
        Faza f;
        bool tanilmadi;
        bool uzilgan;
        const char* nom;
    };
    const std::vector<Holat> holatlar{{Faza::oqish, false, false, "oqish"},
                                      {Faza::javob, false, false, "javob"},
                                      {Faza::javob, true, false, "tanilmadi"},
                                      {Faza::tekshirish, false, false, "tekshirish"},
                                      {Faza::togri, false, false, "togri"},
                                      {Faza::notogri, false, false, "notogri"},
                                      {Faza::vaqt, false, false, "vaqt"}};
    for (QSize olcham : olchamlar)
        for (SpeakingKorinishi s :
             {SpeakingKorinishi::personaj, SpeakingKorinishi::markaz, SpeakingKorinishi::suhbat})
            for (const Holat& h : holatlar) {
                SavolKorinishi k(TaymerKorinishi::halqa, s, amallar);
                k.resize(olcham);
                k.show();
                ExamHolati on = savolOni(namunaNutqSavoli(), h.f, 8400);
                on.tanilmadi = h.tanilmadi;
                k.yangila(on);
                v->oldinga(700);
                saqlaVaTekshir(k, QStringLiteral("nutq-%1-%2-%3")
                                      .arg(nomi(s), QString::fromUtf8(h.nom), olchamNomi(olcham)));
            }
}

TEST_F(EkranRasmlari, NutqRamkaVaChiziqBilan) {
    const ExamAmallari amallar{[](int) {}, [] {}, [](bool, bool) {}};
    for (QSize olcham : olchamlar)
        for (TaymerKorinishi t : {TaymerKorinishi::chiziq, TaymerKorinishi::ramka}) {
            SavolKorinishi k(t, SpeakingKorinishi::markaz, amallar);
            k.resize(olcham);
            k.show();
            k.yangila(savolOni(namunaNutqSavoli(), Faza::javob, 4400));
            v->oldinga(700);
            saqlaVaTekshir(k, QStringLiteral("nutq-%1-markaz-javob-%2")
                                  .arg(nomi(t), olchamNomi(olcham)));
        }
}

TEST_F(EkranRasmlari, Natija) {
    const ExamAmallari amallar{[](int) {}, [] {}, [](bool, bool) {}};
    for (QSize olcham : olchamlar)
        for (bool otdi : {true, false}) {
            NatijaKorinishi k(natijaOni(namunaNatija(otdi)), amallar);
            k.resize(olcham);
            k.show();
            v->oldinga(1200);
            saqlaVaTekshir(k, QStringLiteral("natija-%1-%2")
                                  .arg(otdi ? "otdi" : "yiqildi", olchamNomi(olcham)));
        }
}

TEST_F(EkranRasmlari, EkranSanoqPardalarVaToast) {
    for (QSize olcham : olchamlar) {
        // The countdown.
        yangila();
        reyestrniQur();
        manba->boshlash.qiymat(berilmagan(0, 10));
        ExamSavoli s = namunaSavol(1, 10);
        s.type = SavolTuri::tarjima;
        s.prompt = QStringLiteral("kitob");
        s.options = {QStringLiteral("book"), QStringLiteral("pen"), QStringLiteral("cup"),
                     QStringLiteral("table")};
        s.speakLang = QStringLiteral("uz-UZ");
        manba->savollar.qiymat(jonli(s, 10));
        ExamEkrani& e = ekranQur(olcham);
        v->oldinga(1300);
        saqlaVaTekshir(e, QStringLiteral("ekran-sanoq-%1").arg(olchamNomi(olcham)));

        // The toast over a question.
        v->oldinga(2000);
        QTest::keyClick(&e, Qt::Key_Escape);
        v->oldinga(100);
        saqlaVaTekshir(e, QStringLiteral("ekran-toast-%1").arg(olchamNomi(olcham)));

        // The lost connection while an answer is checked.
        oqibBoldi();
        manba->javoblar.xato(serverXato());
        manba->holatlar.xato(serverXato());
        e.boshqaruvi().tanla(1);
        v->oldinga(500);
        saqlaVaTekshir(e, QStringLiteral("ekran-uzildi-%1").arg(olchamNomi(olcham)));
        ekran.reset();

        // The speech-error panel.
        yangila();
        reyestrniQur();
        manba->boshlash.qiymat(berilmagan(0, 10));
        manba->savollar.qiymat(jonli(namunaNutqSavoli(1, 10), 10));
        ExamEkrani& e2 = ekranQur(olcham);
        v->oldinga(ExamVaqt::sanoq);
        oqibBoldi();
        nutq->tugat(NutqXatosi{NutqXato::mikrofonYoq, std::nullopt});
        v->oldinga(100);
        saqlaVaTekshir(e2, QStringLiteral("ekran-nutq-xatosi-%1").arg(olchamNomi(olcham)));
        ekran.reset();
    }
}

// The countdown while the start waits for an earlier exam's verdict, which the centre refused
// once; the note says so under the digit.
TEST_F(EkranRasmlari, SanoqOldingiHukmniKutadi) {
    for (QSize olcham : olchamlar) {
        yangila();
        reyestrniQur();
        auto qulflandi = kuzat(qulf->boshla(QStringLiteral("u9f2ba2f0f5547262"),
                                            ExamBoshqaruvi::qulfHukminiYubor(manba)));
        v->oldinga(0);
        ASSERT_EQ(qulflandi->xatoMatni(), "");
        manba->tugatishlar.xato(ExamRad(403, QStringLiteral("BOSHQA_STANSIYA"),
                                        QStringLiteral("Bu exam boshqa stansiyada ketmoqda")));
        manba->tugatishlar.ushla();
        host.hodisa("chiqildi");
        v->oldinga(0);
        kuzat(qulf->tugat());
        v->oldinga(0);
        manba->boshlash.ushla();
        ExamEkrani& e = ekranQur(olcham);
        v->oldinga(2600);  // at "1", its pop-in over
        auto* sanoq = qobject_cast<SanoqKorinishi*>(e.asosiy());
        ASSERT_NE(sanoq, nullptr);
        ASSERT_NE(sanoq->oldingiHukmIzohi(), nullptr);
        EXPECT_TRUE(sanoq->oldingiHukmIzohi()->accessibleDescription().contains(QStringLiteral("(403)")));
        saqlaVaTekshir(e, QStringLiteral("ekran-sanoq-oldingi-hukm-%1").arg(olchamNomi(olcham)));
        ekran.reset();
    }
}

}  // namespace
}  // namespace zumrak::sinov
