// The tester screen driven as the operator drives it: keys, clicks and the settings, on a
// registry with a scripted list service and exam service, on virtual time.
#include "ekran_sinov.h"

#include "app/exam/exam_ekrani.h"
#include "app/karkas/asosiy_tugma.h"
#include "app/karkas/bos.h"
#include "app/karkas/brauzer_tayanch.h"
#include "app/platforma/exam_qulfi.h"
#include "app/royxat/banner.h"
#include "app/royxat/jadval_korinishi.h"
#include "app/royxat/kartalar_korinishi.h"
#include "app/royxat/qidiruv_korinishi.h"
#include "app/royxat/qidiruv_maydoni.h"
#include "app/royxat/royxat_bolaklari.h"
#include "app/royxat/sarlavha.h"
#include "app/royxat/tafsilot_paneli.h"
#include "app/royxat/tasdiq_oynasi.h"

#include <QAccessible>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

namespace zumrak::sinov {
namespace {

class TesterEkraniTest : public EkranSinovi {
protected:
    QidiruvMaydoni* maydon() { return ekran->qidiruvMaydoni(); }
    QString matn(const QString& kalit) {
        auto* y = korinadigan<Yozuv>(kalit);
        return y ? y->matn() : QString();
    }
};

TEST_F(TesterEkraniTest, HarfIstalganJoydanQidiruvgaBoradi_RaqamEmas) {
    ASSERT_FALSE(maydon()->fokusdami()) << "nothing is in the field at first";
    const int oldin = manba->sorovlar;
    harf('7');
    EXPECT_EQ(maydon()->matn(), QString());
    EXPECT_FALSE(maydon()->fokusdami());
    harf('a');
    EXPECT_EQ(maydon()->matn(), QStringLiteral("a"));
    EXPECT_TRUE(maydon()->fokusdami()) << "the field takes the focus";
    EXPECT_EQ(h().sorov, QStringLiteral("a"));
    // Further letters now go to the field itself, and one request follows the last of them.
    harf('l');
    oldinga(179);
    EXPECT_EQ(manba->sorovlar, oldin);
    oldinga(1);
    EXPECT_EQ(manba->sorovlar, oldin + 1);
    EXPECT_EQ(manba->oxirgiSorov, QStringLiteral("al"));
    // With a key modifier a letter is a shortcut, not a search.
    maydon()->tahrir()->clearFocus();
    harf('b', Qt::ControlModifier);
    EXPECT_EQ(maydon()->matn(), QStringLiteral("al"));
}

TEST_F(TesterEkraniTest, BosqichliTugmalarQidiruvMaydonida) {
    harf('o');
    oldinga(180);
    ASSERT_GE(h().oquvchilar.size(), 3);
    tugma(Qt::Key_Down);
    tugma(Qt::Key_Down);
    EXPECT_EQ(h().hl, 2);
    // Held down, the arrow keeps moving.
    QTest::keyPress(maydon()->tahrir(), Qt::Key_Down, Qt::NoModifier);
    QKeyEvent takror(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(maydon()->tahrir(), &takror);
    EXPECT_EQ(h().hl, 4);
    tugma(Qt::Key_Up);
    EXPECT_EQ(h().hl, 3);
    EXPECT_EQ(maydon()->matn(), QStringLiteral("o")) << "arrows never reach the text";

    tugma(Qt::Key_Escape);
    EXPECT_EQ(h().sorov, QString());
    EXPECT_EQ(maydon()->matn(), QString());
    // Esc on an empty field: handled, nothing changes.
    const int oldin = manba->sorovlar;
    tugma(Qt::Key_Escape);
    EXPECT_EQ(manba->sorovlar, oldin);

    harf('k');
    oldinga(180);
    tugma(Qt::Key_Return);
    ASSERT_TRUE(h().tasdiq) << "Enter opens the highlighted row";
    EXPECT_EQ(h().tasdiq->studentId, h().oquvchilar[0].studentId);
    EXPECT_FALSE(maydon()->fokusdami()) << "the dialog takes the keyboard";
}

TEST_F(TesterEkraniTest, CtrlVergulVaEscHarOynada) {
    tugma(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(h().sozlama);
    EXPECT_NE(korinadigan(QStringLiteral("sozlama")), nullptr);
    harf('a');
    EXPECT_EQ(h().sorov, QString()) << "letters do not reach the list behind a dialog";
    tugma(Qt::Key_Escape);
    EXPECT_FALSE(h().sozlama);
    EXPECT_EQ(korinadigan(QStringLiteral("sozlama")), nullptr);

    b().och(h().oquvchilar[0]);
    yurgiz();
    ASSERT_TRUE(h().tasdiq);
    tugma(Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_FALSE(h().sozlama) << "Esc first: Ctrl+comma is not handled over the confirmation";
    tugma(Qt::Key_Escape);
    EXPECT_FALSE(h().tasdiq);
    tugma(Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_TRUE(h().sozlama);
}

TEST_F(TesterEkraniTest, PardaVaOrqagaYopadi_PanelIchiYopmaydi) {
    b().och(h().oquvchilar[0]);
    yurgiz();
    bos(korinadigan(QStringLiteral("tasdiq")), QPoint(400, 40));
    EXPECT_TRUE(h().tasdiq) << "a click inside the panel does nothing";
    bos(korinadigan(QStringLiteral("tasdiq-parda")), QPoint(5, 5));
    EXPECT_FALSE(h().tasdiq);
    b().och(h().oquvchilar[0]);
    yurgiz();
    bos(korinadigan(QStringLiteral("tasdiq-orqaga")));
    EXPECT_FALSE(h().tasdiq);
    b().sozlamaOch();
    yurgiz();
    bos(korinadigan(QStringLiteral("sozlama-parda")), QPoint(5, 5));
    EXPECT_FALSE(h().sozlama);
    b().sozlamaOch();
    yurgiz();
    bos(korinadigan(QStringLiteral("sozlama-tayyor")));
    EXPECT_FALSE(h().sozlama);
}

TEST_F(TesterEkraniTest, SozlamaTanloviDarholVaQaytaIshgaTushgandaSaqlanadi) {
    b().sozlamaOch();
    yurgiz();
    ASSERT_NE(qobject_cast<JadvalKorinishi*>(ekran->korinish()), nullptr);
    auto* kartalar = korinadigan<Bos>(QStringLiteral("sozlama-Kartalar"));
    ASSERT_NE(kartalar, nullptr);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(kartalar);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Ro'yxat: Kartalar"));
    bos(kartalar);
    EXPECT_NE(qobject_cast<KartalarKorinishi*>(ekran->korinish()), nullptr)
        << "the list behind the scrim switches at once";
    EXPECT_TRUE(h().sozlama) << "the dialog stays open";
    bos(korinadigan(QStringLiteral("sozlama-Suhbat")));
    QFile f(papka.filePath(QStringLiteral("korinish.json")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(R"({"royxat":"kartalar","taymer":"halqa","speaking":"suhbat"})"));

    yop();
    qurish();
    oldinga(0);
    EXPECT_NE(qobject_cast<KartalarKorinishi*>(ekran->korinish()), nullptr);
    EXPECT_EQ(tanlov()->joriy().speaking(), SpeakingKorinishi::suhbat);
}

TEST_F(TesterEkraniTest, TasdiqningUchRejimi) {
    struct Hol {
        int qator;
        const char* yuqori;
        const char* tugma;
        bool davom, qayta;
    };
    const Hol hollar[] = {{0, "EXAMGA KIRADI", "Boshlash", false, false},
                          {1, "DAVOM ETTIRISH", "Davom ettirish", true, false},
                          {2, "QAYTA TOPSHIRISH", "Qayta ochish", false, true}};
    for (const Hol& hol : hollar) {
        const Oquvchi o = h().oquvchilar[hol.qator];
        b().och(o);
        yurgiz();
        auto* oyna = ekran->findChild<TasdiqOynasi*>();
        ASSERT_NE(oyna, nullptr);
        EXPECT_EQ(matn(QStringLiteral("tasdiq-ism")), o.fullName);
        auto* asosiy = korinadigan<AsosiyTugma>(QStringLiteral("tasdiq-boshla"));
        ASSERT_NE(asosiy, nullptr);
        EXPECT_EQ(asosiy->yorliq(), QString::fromUtf8(hol.tugma));
        // Only a click confirms: a key meant for the list must not start an exam.
        EXPECT_FALSE(asosiy->hasFocus());
        EXPECT_EQ(korinadigan(QStringLiteral("tasdiq-davom")) != nullptr, hol.davom);
        EXPECT_EQ(korinadigan(QStringLiteral("tasdiq-qayta")) != nullptr, hol.qayta);
        EXPECT_EQ(oyna->personaj()->pufakBoshi(), qisqaIsm(o.fullName) + QLatin1Char(','));
        b().tasdiqYop();
        yurgiz();
    }
    // Continue without resume data: no resume line, still "Davom ettirish".
    Oquvchi uz = h().oquvchilar[1];
    uz.resume.reset();
    b().och(uz);
    yurgiz();
    EXPECT_EQ(korinadigan(QStringLiteral("tasdiq-davom")), nullptr);
    EXPECT_EQ(korinadigan<AsosiyTugma>(QStringLiteral("tasdiq-boshla"))->yorliq(),
              QStringLiteral("Davom ettirish"));
    b().tasdiqYop();
    yurgiz();

    // Reopen: the second press while the first runs does nothing.
    b().och(h().oquvchilar[2]);
    yurgiz();
    auto* asosiy = korinadigan<AsosiyTugma>(QStringLiteral("tasdiq-boshla"));
    bos(asosiy);
    bos(asosiy);
    EXPECT_EQ(exam->ochilganlar.size(), 1);
    EXPECT_FALSE(asosiy->yoqilganmi());
    EXPECT_FALSE(asosiy->amalBormi());
    exam->ochishJavobi.tugat();
    yurgiz();
    EXPECT_FALSE(h().qaytaOchilmoqda);
    EXPECT_EQ(toast(), QStringLiteral("Exam qayta ochildi"));
}

TEST_F(TesterEkraniTest, JadvalChegaralari959Va960) {
    // A narrow screen: the table is the content, the window less 64.
    ekran->resize(1023, 700);
    yurgiz();
    auto* j = qobject_cast<JadvalKorinishi*>(ekran->korinish());
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->jadvalEni(), 959);
    auto kutmoqda = [&] {
        for (Yozuv* y : j->findChildren<Yozuv*>())
            if (y->isVisible() && y->matn() == u"Kutmoqda") return true;
        return false;
    };
    EXPECT_FALSE(kutmoqda());
    ASSERT_NE(j->qator(0), nullptr);
    EXPECT_FALSE(j->qator(0)->findChild<NavbatNuqtalari*>()->isVisible());
    ekran->resize(1024, 700);
    yurgiz();
    EXPECT_EQ(j->jadvalEni(), 960);
    EXPECT_TRUE(kutmoqda());
    EXPECT_TRUE(j->qator(0)->findChild<NavbatNuqtalari*>()->isVisible());
}

TEST_F(TesterEkraniTest, KengEkran1180danTanlaydi) {
    ekran->resize(1179, 700);
    yurgiz();
    EXPECT_EQ(korinadigan(QStringLiteral("tafsilot")), nullptr);
    bos(korinadigan(QStringLiteral("qator-2")), QPoint(60, 30));
    ASSERT_TRUE(h().tasdiq) << "a narrow screen opens the row";
    EXPECT_EQ(h().tasdiq->studentId, QStringLiteral("2"));
    b().tasdiqYop();
    ekran->resize(1180, 700);
    yurgiz();
    EXPECT_NE(korinadigan(QStringLiteral("tafsilot")), nullptr);
    bos(korinadigan(QStringLiteral("qator-3")), QPoint(60, 30));
    EXPECT_FALSE(h().tasdiq) << "a wide screen selects";
    ASSERT_TRUE(h().tanlangan);
    EXPECT_EQ(h().tanlangan->studentId, QStringLiteral("3"));
    EXPECT_NE(korinadigan(QStringLiteral("sabab")), nullptr);
    // The panel stays in view while the list scrolls.
    auto* panel = korinadigan(QStringLiteral("tafsilot"));
    QScrollBar* sb = ekran->royxatMaydoni()->verticalScrollBar();
    sb->setValue(300);
    yurgiz();
    EXPECT_EQ(panel->y(), 296);
    // Its button opens the student.
    bos(korinadigan(QStringLiteral("tafsilot-tugma")));
    EXPECT_TRUE(h().tasdiq);
}

TEST_F(TesterEkraniTest, OchirilganTugmaHamTushuntiradi) {
    auto* blok = korinadigan<JadvalQatori>(QStringLiteral("qator-5"));
    ASSERT_NE(blok, nullptr);
    EXPECT_FALSE(blok->tugma()->holat().yoqilgan);
    bos(blok->tugma());
    EXPECT_EQ(toast(), QStringLiteral("BLOKLANGAN"));
    EXPECT_FALSE(h().tasdiq);

    manba->xato = AloqaXatoTuri::oflayn;
    oldinga(10'000);
    ASSERT_EQ(h().aloqa, Aloqa::oflayn);
    EXPECT_NE(korinadigan(QStringLiteral("oflayn-banner")), nullptr);
    EXPECT_EQ(korinadigan<AloqaChipi>(QStringLiteral("aloqa-chipi"))->matn(),
              QStringLiteral("Oflayn"));
    auto* birinchi = korinadigan<JadvalQatori>(QStringLiteral("qator-1"));
    EXPECT_EQ(birinchi->tugma()->holat(), (TugmaHolati{belgi::oflayn, false, "Oflayn"}));
    bos(birinchi->tugma());
    EXPECT_EQ(toast(), QStringLiteral("Internet yo'q — exam boshlanmaydi"));
    auto* t = korinadigan(QStringLiteral("toast"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(ekran->height() - t->geometry().bottom() - 1, 48);
    oldinga(2400);
    EXPECT_EQ(korinadigan(QStringLiteral("toast")), nullptr);
}

TEST_F(TesterEkraniTest, ServerXatosidaQidiruvYoqVaQaytaUrinish) {
    manba->xato = AloqaXatoTuri::server;
    oldinga(10'000);
    ASSERT_NE(korinadigan(QStringLiteral("server-xato")), nullptr);
    EXPECT_FALSE(maydon()->isVisible());
    harf('a');
    EXPECT_EQ(h().sorov, QString()) << "letters are ignored while the error view is shown";
    manba->kutish = true;
    auto* tugma = korinadigan<AsosiyTugma>(QStringLiteral("qayta-urinish"));
    bos(tugma);
    EXPECT_TRUE(h().urinmoqda);
    EXPECT_NE(tugma->oldingi(), nullptr) << "a spinner stands in for the icon";
    EXPECT_TRUE(tugma->amalBormi()) << "it stays pressable";
    const int oldin = manba->sorovlar;
    bos(tugma);
    EXPECT_EQ(manba->sorovlar, oldin);
    manba->xato.reset();
    manba->kutish = false;
    manba->kutayotgan->tugat(manba->sahifa(Filtr::hammasi, 50, {}, {}));
    yurgiz();
    EXPECT_EQ(korinadigan(QStringLiteral("server-xato")), nullptr);
    EXPECT_NE(qobject_cast<JadvalKorinishi*>(ekran->korinish()), nullptr);
}

TEST_F(TesterEkraniTest, ExamBoshlanganidaQidiruvBoshalib_ExamEkraniKeladi) {
    harf('k');
    oldinga(180);
    ASSERT_TRUE(maydon()->fokusdami());
    b().och(h().oquvchilar[0]);
    yurgiz();
    bos(korinadigan(QStringLiteral("tasdiq-boshla")));
    ASSERT_EQ(h().ekran, Ekran::exam);
    EXPECT_EQ(maydon()->matn(), QString());
    EXPECT_FALSE(maydon()->fokusdami());
    ASSERT_NE(ekran->examEkrani(), nullptr);
    EXPECT_TRUE(ekran->examEkrani()->isVisible());
    EXPECT_EQ(korinadigan(QStringLiteral("royxat-maydoni")), nullptr);
    harf('a');
    EXPECT_EQ(h().sorov, QString()) << "the exam screen has the keys";
    const int oldin = manba->sorovlar;
    // As the exam screen does when its result is left.
    b().examYopildi(ExamYakuni{});
    yurgiz();
    EXPECT_EQ(h().ekran, Ekran::royxat);
    EXPECT_EQ(manba->sorovlar, oldin + 1) << "the list reloads";
    EXPECT_NE(korinadigan(QStringLiteral("royxat-maydoni")), nullptr);
    EXPECT_EQ(ekran->examEkrani(), nullptr);
}

TEST_F(TesterEkraniTest, QisqaRoyxatKeyingiSahifaniOzi_UzunRoyxatAylantirganda) {
    yop();
    manba->sahifaHajmi = 3;
    manba->sorovlar = 0;
    qurish();
    // Three rows fill no window: the next pages come without any scrolling.
    EXPECT_GT(manba->sorovlar, 1);
    EXPECT_GT(h().oquvchilar.size(), 3);

    yop();
    manba->sahifaHajmi = 10;
    for (int i = 0; i < 100; ++i)
        manba->qatorlar.append(oquvchi(QStringLiteral("x%1").arg(i),
                                       QStringLiteral("Talaba %1").arg(i), TesterKodi::tayyor,
                                       true, Filtr::tayyor, QStringLiteral("TAYYOR")));
    manba->sorovlar = 0;
    qurish();
    const int boshida = manba->sorovlar;
    const int qatorlar = int(h().oquvchilar.size());
    ASSERT_TRUE(h().keyingi);
    QScrollBar* sb = ekran->royxatMaydoni()->verticalScrollBar();
    ASSERT_GE(sb->maximum(), 600);
    EXPECT_EQ(manba->sorovlar, boshida) << "a long list waits for the scroll";
    sb->setValue(sb->maximum());
    yurgiz();
    EXPECT_EQ(manba->sorovlar, boshida + 1);
    EXPECT_GT(h().oquvchilar.size(), qatorlar);
}

TEST_F(TesterEkraniTest, BirinchiKorinishdaQoldiqYuboriladi) {
    yop();
    auto jurnal = std::make_shared<XotiraQulfJurnali>();
    yolgaQoy(jurnal->yoz(KutilayotganYiqilish{QStringLiteral("urinish-7"), QStringLiteral("fokus"),
                                             QDateTime::currentDateTimeUtc()}));
    qoshimcha = [jurnal](Reyestr& r) {
        r.almashtir(examQulfiProvider,
                    std::make_shared<ExamQulfi>(
                        std::make_shared<PlatformaQulfKanali>(r.oqi(platformaMessengerProvider)), jurnal));
    };
    qurish();
    EXPECT_EQ(exam->tugatilganlar, QStringList{QStringLiteral("urinish-7:oyna")});
    EXPECT_FALSE(sinov::kutibOl(jurnal->oqi()));
}

// Hazard: a verdict that could not reach the centre held every exam back without a word on the
// list, and was sent again only at the next start (by then the student may have finished on
// another station); a journal that could not be read was dropped as if empty.
TEST_F(TesterEkraniTest, KutayotganHukmVaBuzuqJurnalKorinadi_RoyxatQaytaYuboradi) {
    yop();
    QTemporaryDir qollab;
    const QString yol = qollab.filePath(QStringLiteral("qulf-jurnal.json"));
    {
        QFile f(yol);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\"examId\": \"urinish-7\", \"vaqt\":");
    }
    auto jurnal = std::make_shared<FaylQulfJurnali>(qollab.path());
    qoshimcha = [jurnal](Reyestr& r) {
        r.almashtir(examQulfiProvider,
                    std::make_shared<ExamQulfi>(
                        std::make_shared<PlatformaQulfKanali>(r.oqi(platformaMessengerProvider)), jurnal));
    };
    qurish();
    EXPECT_TRUE(exam->tugatilganlar.isEmpty());
    auto* buzuq = korinadigan<Banner>(QStringLiteral("buzuq-jurnal"));
    ASSERT_NE(buzuq, nullptr);
    ASSERT_TRUE(h().buzuqJurnal);
    EXPECT_TRUE(h().buzuqJurnal->startsWith(QStringLiteral("qulf-jurnal.buzuq-"))) << h().buzuqJurnal->toStdString();
    EXPECT_TRUE(QFile::exists(qollab.filePath(*h().buzuqJurnal))) << "kept for the technician";
    EXPECT_EQ(buzuq->sarlavha(), QStringLiteral("Natijalar jurnali o'qilmadi"));
    EXPECT_TRUE(buzuq->matn().contains(*h().buzuqJurnal));
    EXPECT_EQ(korinadigan(QStringLiteral("hukm-kutmoqda")), nullptr);

    // A verdict the centre refuses for now: the list says why, and tries again after a reload.
    exam->tugatRadi = ExamRad(403, QStringLiteral("BOSHQA_STANSIYA"),
                              QStringLiteral("Bu exam boshqa stansiyada ketmoqda"));
    yolgaQoy(jurnal->yoz(KutilayotganYiqilish{QStringLiteral("urinish-7"), QStringLiteral("fokus"),
                                             QDateTime::currentDateTimeUtc()}));
    yolgaQoy(b().hukmniYubor());
    yurgiz();
    EXPECT_EQ(exam->tugatilganlar, QStringList{QStringLiteral("urinish-7:oyna")});
    auto* kutmoqda = korinadigan<Banner>(QStringLiteral("hukm-kutmoqda"));
    ASSERT_NE(kutmoqda, nullptr);
    EXPECT_EQ(kutmoqda->sarlavha(), QStringLiteral("Oldingi exam natijasi serverga yetmadi"));
    EXPECT_TRUE(kutmoqda->matn().startsWith(
        QStringLiteral("Exam urinish-7 natijasi (\"oyna\") serverga yetmadi: server rad etdi (403): "
                       "Bu exam boshqa stansiyada ketmoqda. ")))
        << kutmoqda->matn().toStdString();
    oldinga(10'000);
    EXPECT_EQ(exam->tugatilganlar.size(), 2) << "tried again with the reload";
    ASSERT_NE(korinadigan(QStringLiteral("hukm-kutmoqda")), nullptr);

    // Starting an exam tries it first, and refuses with what kept it back.
    b().och(h().oquvchilar[0]);
    b().boshla();
    yurgiz();
    EXPECT_EQ(h().ekran, Ekran::royxat);
    EXPECT_TRUE(toast().startsWith(QStringLiteral("Exam urinish-7 natijasi (\"oyna\") serverga yetmadi: ")) &&
                toast().endsWith(QStringLiteral(" — exam boshlanmadi")))
        << toast().toStdString();
    const int keyin = exam->tugatilganlar.size();
    EXPECT_GE(keyin, 3);

    exam->tugatRadi.reset();
    oldinga(10'000);
    EXPECT_EQ(exam->tugatilganlar.size(), keyin + 1);
    EXPECT_EQ(korinadigan(QStringLiteral("hukm-kutmoqda")), nullptr);
    EXPECT_FALSE(h().hukmKutmoqda);
    EXPECT_FALSE(QFile::exists(yol));
    EXPECT_NE(korinadigan(QStringLiteral("buzuq-jurnal")), nullptr) << "until the next run";
}

TEST_F(TesterEkraniTest, HarBosilaDiganVaYozuvNomliVaKalitlarJoyida) {
    auto tekshir = [&](const QString& holat) {
        for (Bos* w : ekran->findChildren<Bos*>()) {
            if (!w->isVisible()) continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty())
                << holat.toStdString() << ": " << w->objectName().toStdString() << " "
                << w->metaObject()->className();
        }
        for (Yozuv* y : ekran->findChildren<Yozuv*>()) {
            if (y->isVisible() && !y->matn().isEmpty()) {
                EXPECT_EQ(QAccessible::queryAccessibleInterface(y)->text(QAccessible::Name),
                          y->matn());
            }
        }
    };
    for (const char* kalit : {"logo", "korinish-tugmasi", "aloqa-chipi", "soat-chipi",
                              "royxat-maydoni", "filtrlar-joyi", "qidiruv-maydoni",
                              "natija-matni", "jadval-karta", "filtr-all", "filtr-ready",
                              "filtr-resume", "filtr-blocked", "tafsilot", "tafsilot-tugma"})
        EXPECT_NE(top(QString::fromLatin1(kalit)), nullptr) << kalit;
    EXPECT_EQ(QAccessible::queryAccessibleInterface(top(QStringLiteral("filtr-ready")))
                  ->text(QAccessible::Name),
              QStringLiteral("Tayyor 15"));
    tekshir(QStringLiteral("jadval"));
    korinishTanla(RoyxatKorinishi::kartalar);
    tekshir(QStringLiteral("kartalar"));
    korinishTanla(RoyxatKorinishi::qidiruv);
    tekshir(QStringLiteral("qidiruv"));
    EXPECT_NE(korinadigan(QStringLiteral("davom-2")), nullptr);
    b().sorovYoz(QStringLiteral("a"));
    oldinga(180);
    EXPECT_NE(korinadigan(QStringLiteral("natijalar")), nullptr);
    tekshir(QStringLiteral("natijalar"));
    b().och(h().oquvchilar[0]);
    yurgiz();
    tekshir(QStringLiteral("tasdiq"));
    b().sozlamaOch();
    yurgiz();
    tekshir(QStringLiteral("sozlama"));
}

TEST_F(TesterEkraniTest, TozalashTugmasiFokusniQaytaradi_UzunIsmQisqaradi) {
    harf('a');
    auto* tozala = korinadigan<Bos>(QStringLiteral("qidiruv-tozala"));
    ASSERT_NE(tozala, nullptr);
    maydon()->tahrir()->clearFocus();
    bos(tozala);
    EXPECT_EQ(h().sorov, QString());
    EXPECT_TRUE(maydon()->fokusdami());
    EXPECT_EQ(korinadigan(QStringLiteral("qidiruv-tozala")), nullptr);
    EXPECT_EQ(maydon()->tahrir()->maxLength(), 64);

    ekran->resize(1024, 600);
    b().sorovYoz(QStringLiteral("Abdurahmonov"));
    oldinga(180);
    auto* uzun = korinadigan<JadvalQatori>(QStringLiteral("qator-8"));
    ASSERT_NE(uzun, nullptr);
    bool qisqardi = false;
    for (Yozuv* y : uzun->findChildren<Yozuv*>())
        if (y->matn() == h().oquvchilar[0].fullName)
            qisqardi = y->koringanMatn().endsWith(QStringLiteral("…"));
    EXPECT_TRUE(qisqardi);
}

}  // namespace
}  // namespace zumrak::sinov
