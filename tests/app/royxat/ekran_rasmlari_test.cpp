// Screenshots of every state of the tester screen, written to <test folder>/ekranlar for a person
// to look at, with the layout checks that must hold in each: nothing overlaps, nothing sticks
// out, no text is cut in height.
#include "ekran_sinov.h"

#include "app/karkas/asosiy_tugma.h"
#include "app/platforma/exam_qulfi.h"
#include "app/royxat/jadval_korinishi.h"
#include "app/royxat/qidiruv_maydoni.h"
#include "app/royxat/royxat_bolaklari.h"

#include <QFile>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

namespace zumrak::sinov {
namespace {

const QList<QSize> olchamlar{{1280, 720}, {1920, 1080}, {1024, 600}};

class EkranRasmlari : public EkranSinovi {
protected:
    // The state at every size: a PNG each and no layout fault.
    void harOlchamda(const QString& nom) {
        for (QSize o : olchamlar) {
            ekran->resize(o);
            yurgiz();
            rasm(QStringLiteral("%1-%2x%3").arg(nom).arg(o.width()).arg(o.height()));
            tekisMi(QStringLiteral("%1 at %2x%3").arg(nom).arg(o.width()).arg(o.height()));
        }
        ekran->resize(1280, 720);
        yurgiz();
    }
    // The same, scrolled to the end of the list.
    void oxiridaHarOlchamda(const QString& nom) {
        for (QSize o : olchamlar) {
            ekran->resize(o);
            yurgiz();
            QScrollBar* sb = ekran->royxatMaydoni()->verticalScrollBar();
            sb->setValue(sb->maximum());
            yurgiz();
            rasm(QStringLiteral("%1-%2x%3").arg(nom).arg(o.width()).arg(o.height()));
            tekisMi(QStringLiteral("%1 at %2x%3").arg(nom).arg(o.width()).arg(o.height()));
        }
        ekran->resize(1280, 720);
        yurgiz();
    }
};

TEST_F(EkranRasmlari, JadvalOnlaynOflaynVaServerXatosi) {
    harOlchamda(QStringLiteral("jadval"));
    b().sorovYoz(QStringLiteral("ov"));
    oldinga(180);
    b().hlSur(+1);
    yurgiz();
    harOlchamda(QStringLiteral("jadval-qidiruv"));

    manba->xato = AloqaXatoTuri::oflayn;
    b().tozala();
    yurgiz();
    ASSERT_EQ(h().aloqa, Aloqa::oflayn);
    harOlchamda(QStringLiteral("jadval-oflayn"));

    manba->xato = AloqaXatoTuri::server;
    oldinga(10'000);
    ASSERT_EQ(h().aloqa, Aloqa::server);
    harOlchamda(QStringLiteral("server-xato"));
    manba->kutish = true;
    bos(korinadigan(QStringLiteral("qayta-urinish")));
    ASSERT_TRUE(h().urinmoqda);
    rasm(QStringLiteral("server-xato-urinmoqda-1280x720"));
}

// The lock's notices above the list: a verdict that waits for the centre and a journal kept
// aside, over the table, offline and over the server-error view.
TEST_F(EkranRasmlari, QulfIzohlari) {
    yop();
    QTemporaryDir qollab;
    {
        QFile f(qollab.filePath(QStringLiteral("qulf-jurnal.json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("buzuq");
    }
    auto jurnal = std::make_shared<FaylQulfJurnali>(qollab.path());
    qoshimcha = [jurnal](Reyestr& r) {
        r.almashtir(examQulfiProvider,
                    std::make_shared<ExamQulfi>(
                        std::make_shared<PlatformaQulfKanali>(r.oqi(platformaMessengerProvider)), jurnal));
    };
    qurish();
    exam->tugatRadi = ExamRad(403, QStringLiteral("BOSHQA_STANSIYA"),
                              QStringLiteral("Bu exam boshqa stansiyada ketmoqda"));
    yolgaQoy(jurnal->yoz(KutilayotganYiqilish{QStringLiteral("u9f2ba2f0f5547262"),
                                             QStringLiteral("fokus"), QDateTime::currentDateTimeUtc()}));
    yolgaQoy(b().hukmniYubor());
    yurgiz();
    ASSERT_TRUE(h().hukmKutmoqda && h().buzuqJurnal);
    harOlchamda(QStringLiteral("qulf-izohlari"));

    manba->xato = AloqaXatoTuri::oflayn;
    oldinga(10'000);
    ASSERT_EQ(h().aloqa, Aloqa::oflayn);
    harOlchamda(QStringLiteral("qulf-izohlari-oflayn"));

    manba->xato = AloqaXatoTuri::server;
    oldinga(10'000);
    ASSERT_EQ(h().aloqa, Aloqa::server);
    harOlchamda(QStringLiteral("qulf-izohlari-server-xato"));
}

TEST_F(EkranRasmlari, KartalarVaQidiruv) {
    korinishTanla(RoyxatKorinishi::kartalar);
    harOlchamda(QStringLiteral("kartalar"));
    b().sorovYoz(QStringLiteral("ova"));
    oldinga(180);
    harOlchamda(QStringLiteral("kartalar-qidiruv"));
    b().tozala();
    yurgiz();

    korinishTanla(RoyxatKorinishi::qidiruv);
    harOlchamda(QStringLiteral("qidiruv-bosh"));
    b().sorovYoz(QStringLiteral("a"));
    oldinga(180);
    b().hlSur(+1);
    yurgiz();
    harOlchamda(QStringLiteral("qidiruv-natija"));
    b().sorovYoz(QStringLiteral("zzz"));
    oldinga(180);
    harOlchamda(QStringLiteral("qidiruv-topilmadi"));
}

TEST_F(EkranRasmlari, BoshVaYuklanmoqda) {
    b().sorovYoz(QStringLiteral("zzz"));
    oldinga(180);
    ASSERT_TRUE(h().oquvchilar.isEmpty());
    harOlchamda(QStringLiteral("jadval-topilmadi"));
    manba->qatorlar.clear();
    b().tozala();
    yurgiz();
    harOlchamda(QStringLiteral("jadval-bosh"));

    // Before the first page arrives.
    yop();
    manba->kutish = true;
    qurish();
    harOlchamda(QStringLiteral("yuklanmoqda"));
}

TEST_F(EkranRasmlari, Oynalar) {
    b().sozlamaOch();
    yurgiz();
    harOlchamda(QStringLiteral("sozlama"));
    b().sozlamaYop();
    yurgiz();

    for (const char* id : {"1", "2", "3"}) {
        b().och(h().oquvchilar[QString::fromLatin1(id).toInt() - 1]);
        yurgiz();
        harOlchamda(QStringLiteral("tasdiq-%1").arg(QString::fromLatin1(id)));
    }
    // The reopen running: the button greyed with its spinner.
    bos(korinadigan(QStringLiteral("tasdiq-boshla")));
    ASSERT_TRUE(h().qaytaOchilmoqda);
    rasm(QStringLiteral("tasdiq-qayta-ochilmoqda-1280x720"));
    // A window narrower than 804 pixels stacks the character above the details.
    ekran->resize(760, 900);
    yurgiz();
    rasm(QStringLiteral("tasdiq-tor-760x900"));
    tekisMi(QStringLiteral("tasdiq 760x900"));
    exam->ochishJavobi.tugat();
    yurgiz();
}

TEST_F(EkranRasmlari, KeyingiSahifaXatosiRadVaTosiq) {
    // A next page that failed, at the end of each view.
    for (int i = 0; i < 60; ++i)
        manba->qatorlar.append(oquvchi(QStringLiteral("x%1").arg(i),
                                       QStringLiteral("Talaba %1").arg(i), TesterKodi::tayyor,
                                       true, Filtr::tayyor, QStringLiteral("TAYYOR")));
    manba->keyingiXato = AloqaXatoTuri::server;
    yop();
    qurish();
    for (RoyxatKorinishi k :
         {RoyxatKorinishi::jadval, RoyxatKorinishi::kartalar, RoyxatKorinishi::qidiruv}) {
        korinishTanla(k);
        if (k == RoyxatKorinishi::qidiruv) {
            b().sorovYoz(QStringLiteral("a"));
            oldinga(180);
        }
        QScrollBar* sb = ekran->royxatMaydoni()->verticalScrollBar();
        sb->setValue(sb->maximum());
        yurgiz();
        ASSERT_TRUE(h().keyingiXato);
        oxiridaHarOlchamda(QStringLiteral("keyingi-xato-%1").arg(nomi(k)));
    }
    // The retry running.
    manba->kutish = true;
    bos(korinadigan<KeyingiXatosi>(QStringLiteral("keyingi-xato"))->tugma());
    ASSERT_TRUE(h().keyingiYuklanmoqda);
    QScrollBar* sb = ekran->royxatMaydoni()->verticalScrollBar();
    sb->setValue(sb->maximum());
    rasm(QStringLiteral("keyingi-xato-urinmoqda-1280x720"));
    manba->kutish = false;
    manba->kutayotgan->tugat(manba->sahifa(Filtr::hammasi, 50, QStringLiteral("a"), QStringLiteral("50")));
    b().tozala();
    yurgiz();

    // The centre refuses the station's sign-in.
    korinishTanla(RoyxatKorinishi::jadval);
    manba->radHolati = 403;
    oldinga(10'000);
    ASSERT_TRUE(h().kirishRad);
    harOlchamda(QStringLiteral("kirish-rad"));
    manba->radHolati.reset();
    oldinga(10'000);

    // The student in the open confirmation was blocked meanwhile.
    b().och(h().oquvchilar[0]);
    manba->qatorlar[0].code = TesterKodi::blok;
    manba->qatorlar[0].canStart = false;
    manba->qatorlar[0].text = QStringLiteral("BLOKLANGAN");
    oldinga(10'000);
    ASSERT_TRUE(h().tasdiqTosiq);
    harOlchamda(QStringLiteral("tasdiq-tosiq"));
}

TEST_F(EkranRasmlari, ToastVaExam) {
    b().och(h().oquvchilar[4]);  // blocked: explains itself
    yurgiz();
    harOlchamda(QStringLiteral("toast"));
    b().och(h().oquvchilar[0]);
    b().boshla();
    yurgiz();
    rasm(QStringLiteral("exam-1280x720"));
}

TEST_F(EkranRasmlari, BirYarimBarobarMasshtab) {
    // A 1920 × 1080 screen at 150 %: 1280 × 720 logical pixels drawn at 1.5 device pixels each.
    for (RoyxatKorinishi k :
         {RoyxatKorinishi::jadval, RoyxatKorinishi::kartalar, RoyxatKorinishi::qidiruv}) {
        korinishTanla(k);
        QImage r(QSize(1920, 1080), QImage::Format_ARGB32_Premultiplied);
        r.setDevicePixelRatio(1.5);
        r.fill(Qt::white);
        {
            QPainter p(&r);
            ekran->render(&p);
        }
        const QString yol = QCoreApplication::applicationDirPath() + QStringLiteral("/ekranlar/");
        EXPECT_TRUE(r.save(yol + QStringLiteral("masshtab150-%1.png").arg(nomi(k))));
        tekisMi(nomi(k));
    }
}

}  // namespace
}  // namespace zumrak::sinov
