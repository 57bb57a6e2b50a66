// The exam views on scripted moments of an exam: progress strip, blanks, timers, speaking
// layouts and the result view.

#include "app/exam/exam_qismlari.h"
#include "app/exam/natija_korinishi.h"
#include "app/exam/savol_boshi.h"
#include "app/exam/savol_korinishi.h"
#include "app/exam/savol_tanasi.h"
#include "app/exam/speaking_qismi.h"
#include "app/karkas/asosiy_tugma.h"
#include "ekran_sinov.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace zumrak::sinov {
namespace {

class ExamKorinishlari : public EkranSinovi {
protected:
    ExamAmallari amallar{[this](int i) { tanlanganlar.push_back(i); },
                         [this] { ++mikBosishlar; },
                         [this](bool d, bool q) { chiqishlar.push_back({d, q}); }};
    std::vector<int> tanlanganlar;
    int mikBosishlar = 0;
    std::vector<std::pair<bool, bool>> chiqishlar;

    std::unique_ptr<SavolKorinishi> savol(const ExamHolati& h,
                                          TaymerKorinishi t = TaymerKorinishi::halqa,
                                          SpeakingKorinishi s = SpeakingKorinishi::personaj,
                                          QSize olcham = {1280, 720}) {
        auto k = std::make_unique<SavolKorinishi>(t, s, amallar);
        k->resize(olcham);
        k->show();
        k->yangila(h);
        v->oldinga(0);
        return k;
    }
};

// How many runs of strip colour lie along the middle row of the progress strip.
int bolaklar(BoshQism& b) {
    const QImage r = surat(b);
    const QRectF q(b.findChild<QWidget*>(QStringLiteral("bosh-ism"))->geometry().right() + 40,
                   0, 0, 0);
    const int y = b.height() / 2;
    int n = 0;
    bool ichida = false;
    for (int x = int(q.left()); x < r.width() - 300; ++x) {
        const bool chiziq = r.pixelColor(x, y) != rang::sahifa;
        n += chiziq && !ichida;
        ichida = chiziq;
    }
    return n;
}

TEST_F(ExamKorinishlari, ProgressOttizdaSegmentlarOttizBirdaChiziq) {
    for (const auto& [jami, kutilgan] : {std::pair{30, 30}, std::pair{31, 1}}) {
        auto k = savol(savolOni(namunaSavol(12, jami), Faza::javob));
        EXPECT_EQ(k->bosh()->progress().segmentli, jami <= 30);
        EXPECT_EQ(bolaklar(*k->bosh()), kutilgan) << jami;
        EXPECT_EQ(k->bosh()->hisob(), QStringLiteral("12 / %1").arg(jami));
    }
}

TEST_F(ExamKorinishlari, BoshJoylarUchXilYozuvda) {
    struct Hol {
        const char* prompt;
        int boshJoylar;
        const char* qoldiq;
    };
    const Hol hollar[] = {{"I ___ a student", 1, ""}, {"She is __.", 1, "."}, {"a _ b", 0, ""}};
    for (const Hol& h : hollar) {
        ExamSavoli s = namunaSavol();
        s.prompt = QString::fromUtf8(h.prompt);
        auto k = savol(savolOni(s, Faza::javob));
        PromptMatni* p = k->tana()->prompt();
        int n = 0;
        for (const PromptSozi& soz : p->sozlar())
            if (soz.boshJoy) {
                ++n;
                EXPECT_EQ(soz.qoldiq, QString::fromUtf8(h.qoldiq));
            }
        EXPECT_EQ(n, h.boshJoylar) << h.prompt;
        // The dashed box is drawn in purple; a lone underscore is only text.
        const QImage r = surat(*p);
        int binafsha = 0;
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x)
                binafsha += r.pixelColor(x, y) == rang::asosiy;
        EXPECT_EQ(binafsha > 50, h.boshJoylar > 0) << h.prompt << " " << binafsha;
    }
    // Between I and a, and showing the variant being checked.
    ExamSavoli s = namunaSavol();
    s.prompt = QStringLiteral("I ___ a student");
    ExamHolati h = savolOni(s, Faza::tekshirish);
    h.tanlangan = 2;
    auto k = savol(h);
    const QList<QRectF> joylar = k->tana()->prompt()->sozJoylari();
    ASSERT_EQ(joylar.size(), 4);
    EXPECT_LT(joylar[0].right(), joylar[1].left());
    EXPECT_LT(joylar[1].right(), joylar[2].left());
    EXPECT_EQ(k->tana()->prompt()->boshJoyMatni(), QStringLiteral("are"));
}

TEST_F(ExamKorinishlari, MuddatsizSavoldaTaymerYoq) {
    ExamSavoli s = namunaSavol();
    s.muddatsiz = true;
    for (TaymerKorinishi t :
         {TaymerKorinishi::halqa, TaymerKorinishi::chiziq, TaymerKorinishi::ramka}) {
        auto k = savol(savolOni(s, Faza::javob), t);
        EXPECT_TRUE(k->bosh()->halqa()->isHidden());
        EXPECT_TRUE(k->chiziq()->isHidden());
        EXPECT_FALSE(k->tana()->karta()->ramkami());
        EXPECT_TRUE(k->tana()->ramkaYorligi()->isHidden());
    }
    // Timed, each style shows its own timer with the value's seconds and colour.
    auto halqa = savol(savolOni(namunaSavol(), Faza::javob, 4000), TaymerKorinishi::halqa);
    EXPECT_FALSE(halqa->bosh()->halqa()->isHidden());
    EXPECT_EQ(halqa->bosh()->halqa()->qiymat().rang, rang::qizil);
    auto chiziq = savol(savolOni(namunaSavol(), Faza::javob, 10000), TaymerKorinishi::chiziq);
    EXPECT_FALSE(chiziq->chiziq()->isHidden());
    EXPECT_EQ(chiziq->chiziq()->qiymat().matn, QStringLiteral("10"));
    EXPECT_TRUE(chiziq->bosh()->halqa()->isHidden());
    auto ramka = savol(savolOni(namunaSavol(), Faza::javob, 11000), TaymerKorinishi::ramka);
    EXPECT_TRUE(ramka->tana()->karta()->ramkami());
    EXPECT_FALSE(ramka->tana()->ramkaYorligi()->isHidden());
    EXPECT_EQ(ramka->tana()->ramkaYorligi()->matn(), QStringLiteral("11"));
    EXPECT_DOUBLE_EQ(ramka->tana()->karta()->ulush(), 11000 / 20000.0);
}

TEST_F(ExamKorinishlari, VariantBosishiTanlaChaqiradi) {
    auto k = savol(savolOni(namunaSavol(), Faza::javob));
    auto vs = k->tana()->variantlar();
    ASSERT_EQ(vs.size(), 4);
    QTest::mouseClick(vs[3], Qt::LeftButton);
    EXPECT_EQ(tanlanganlar, std::vector<int>{3});
    // The same view without the connection: nothing to press.
    ExamHolati h = savolOni(namunaSavol(), Faza::javob);
    h.uzilish = AloqaXatoTuri::oflayn;
    k->yangila(h);
    QTest::mouseClick(vs[2], Qt::LeftButton);
    EXPECT_EQ(tanlanganlar, std::vector<int>{3});
    // Checking a spoken answer shows "Eshitildi" on the chosen variant.
    ExamHolati t = savolOni(namunaSavol(), Faza::tekshirish);
    t.ovozliJavob = true;
    k->yangila(t);
    EXPECT_TRUE(vs[0]->holat().eshitildi);
    EXPECT_FALSE(vs[1]->holat().eshitildi);
}

TEST_F(ExamKorinishlari, UzilishdaHalqalarToxtaydiMikrofonQoladi) {
    for (SpeakingKorinishi uslub :
         {SpeakingKorinishi::personaj, SpeakingKorinishi::markaz, SpeakingKorinishi::suhbat}) {
        ExamHolati h = savolOni(namunaNutqSavoli(), Faza::javob);
        auto k = savol(h, TaymerKorinishi::halqa, uslub);
        SpeakingQismi* s = k->tana()->speaking();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->objectName(), speakingKaliti(uslub));
        const bool halqali = uslub != SpeakingKorinishi::suhbat;
        EXPECT_EQ(s->halqalar()->jonlimi(), halqali);
        h.uzilish = AloqaXatoTuri::server;
        k->yangila(h);
        EXPECT_FALSE(s->halqalar()->jonlimi());
        if (uslub == SpeakingKorinishi::markaz) {
            EXPECT_TRUE(s->tenglik()->isHidden());
        }
        EXPECT_TRUE(s->mikrofon()->amalBormi());
        s->mikrofon()->bos();
    }
    EXPECT_EQ(mikBosishlar, 3);
}

// The rings' discs are computed pixel by pixel; they must look as the painter's own
// anti-aliased circles do: centred the same on odd and even images, composited in the same order,
// edges that differ at most as two anti-aliasing methods do.
TEST(HalqaDisklari, ChizuvchiningDoiralariBilanBirXil) {
    struct Hol {
        QSize olcham;
        std::array<HalqaDiski, 3> disklar;
    };
    const std::vector<Hol> hollar{
        {{191, 191}, {{{48, 1}, {70.3f, 0.3f}, {90.6f, 0.08f}}}},
        {{200, 160}, {{{90, 0.45f}, {48.2f, 0.2f}, {0.3f, 1}}}},   // cut by the image's edges
        {{61, 64}, {{{10.5f, 0.7f}, {10.5f, 0.7f}, {25, 0.25f}}}},
    };
    for (const Hol& h : hollar) {
        const QPointF markaz(h.olcham.width() / 2.0, h.olcham.height() / 2.0);
        QImage biz(h.olcham, QImage::Format_ARGB32_Premultiplied);
        halqaDisklariniChiz(biz, markaz, h.disklar, rang::asosiy);
        QImage qt(h.olcham, QImage::Format_ARGB32_Premultiplied);
        qt.fill(Qt::transparent);
        {
            QPainter p(&qt);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(rang::asosiy);
            for (const HalqaDiski& d : h.disklar) {
                p.setOpacity(d.shaffoflik);
                p.drawEllipse(markaz, d.r, d.r);
            }
        }
        int eng = 0;
        qint64 bizJami = 0, qtJami = 0;
        for (int y = 0; y < qt.height(); ++y)
            for (int x = 0; x < qt.width(); ++x) {
                const QRgb a = biz.pixel(x, y), b = qt.pixel(x, y);
                eng = std::max({eng, std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                                std::abs(qBlue(a) - qBlue(b))});
                bizJami += qAlpha(a);
                qtJami += qAlpha(b);
            }
        EXPECT_LE(eng, 24) << h.olcham.width();
        EXPECT_NEAR(double(bizJami) / double(qtJami), 1.0, 0.01) << h.olcham.width();
    }
}

TEST_F(ExamKorinishlari, SuhbatToLqinVaVaqt) {
    ExamHolati h = savolOni(namunaNutqSavoli(), Faza::oqish);
    h.oqishUlushi = 0.5;
    h.oqishOtganMs = 2100;
    auto k = savol(h, TaymerKorinishi::halqa, SpeakingKorinishi::suhbat);
    SpeakingQismi* s = k->tana()->speaking();
    EXPECT_TRUE(s->toLqin()->yonganmi(14));
    EXPECT_FALSE(s->toLqin()->yonganmi(15));
    EXPECT_EQ(s->vaqt(), QStringLiteral("0:02"));
    EXPECT_TRUE(s->mikrofon()->isHidden());  // the reply comes once reading is over

    k->yangila(savolOni(namunaNutqSavoli(), Faza::javob));
    EXPECT_TRUE(s->toLqin()->yonganmi(29));
    EXPECT_EQ(s->vaqt(), QStringLiteral("0:04"));  // readMs 4200
    EXPECT_FALSE(s->mikrofon()->isHidden());
    EXPECT_EQ(s->mikrofon()->accessibleName(), QStringLiteral("Mikrofon"));
}

TEST_F(ExamKorinishlari, NatijaOtdiKeyingisizBittaTugma) {
    ExamNatijasi n = namunaNatija(true);
    n.next.reset();
    NatijaKorinishi k(natijaOni(n, 12000), amallar);
    k.resize(1280, 720);
    k.show();
    v->oldinga(0);
    EXPECT_EQ(k.objectName(), QStringLiteral("natija-otdi"));
    EXPECT_EQ(k.asosiyTugma()->yorliq(), QStringLiteral("Ro'yxatga"));
    EXPECT_TRUE(k.matnTugmalari().isEmpty());
    EXPECT_EQ(k.qaytishMatni_(), QStringLiteral("Ro'yxat · 12 s"));
    const QStringList m = koringanMatnlar(&k);
    for (const char* t : {"Barakalla!", "O'TDI", "10 / 10 xatosiz", "2:28 vaqt",
                          "Exam tasdiqladi", "Foizga qo'shildi", "Dilnoza,",
                          "sen zo'rsan, davom et!"})
        EXPECT_TRUE(m.contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(k.findChild<QWidget*>(QStringLiteral("keyingi-karta")), nullptr);
    QTest::mouseClick(k.asosiyTugma(), Qt::LeftButton);
    EXPECT_EQ(chiqishlar, (std::vector<std::pair<bool, bool>>{{true, false}}));

    // The confetti: only when passed, the same pieces for the same result time.
    ASSERT_NE(k.konfetti(), nullptr);
    NatijaKorinishi ikkinchi(natijaOni(n), amallar);
    EXPECT_EQ(ikkinchi.konfetti()->bolaklar(), k.konfetti()->bolaklar());
    EXPECT_TRUE(k.konfetti()->testAttribute(Qt::WA_TransparentForMouseEvents));
    v->oldinga(6000);
    EXPECT_TRUE(k.konfetti()->tugadimi());  // fallen out of sight, and stopped
}

TEST_F(ExamKorinishlari, NatijaKeyingiQadamBilan) {
    NatijaKorinishi k(natijaOni(namunaNatija(true)), amallar);
    k.resize(1920, 1080);
    k.show();
    v->oldinga(0);
    EXPECT_EQ(k.asosiyTugma()->yorliq(), QStringLiteral("4-qadamga o'tish"));
    ASSERT_EQ(k.matnTugmalari().size(), 1);
    EXPECT_EQ(k.matnTugmalari()[0]->yorliq(), QStringLiteral("Ro'yxatga"));
    auto* keyingi = k.findChild<QWidget*>(QStringLiteral("keyingi-karta"));
    ASSERT_NE(keyingi, nullptr);
    EXPECT_EQ(keyingi->accessibleName(), QStringLiteral("Keyingi navbat 4-qadam · Daily routines"));
    EXPECT_TRUE(k.qaytishMatni_().startsWith(QStringLiteral("Tasdiq oynasi · ")));
    QTest::mouseClick(k.matnTugmalari()[0], Qt::LeftButton);
    EXPECT_EQ(chiqishlar, (std::vector<std::pair<bool, bool>>{{false, false}}));
}

TEST_F(ExamKorinishlari, TorOynadaPanellarUstmaUst) {
    for (const auto& [olcham, ustma] :
         {std::pair{QSize(700, 700), true}, std::pair{QSize(1280, 720), false}}) {
        NatijaKorinishi k(natijaOni(namunaNatija(false)), amallar);
        k.resize(olcham);
        k.show();
        v->oldinga(0);
        EXPECT_EQ(k.joylashuv().ustma, ustma);
        if (ustma) {
            EXPECT_GE(k.ong()->y(), k.chap()->geometry().bottom());
            EXPECT_EQ(k.chap()->width(), olcham.width());
        } else {
            EXPECT_EQ(k.ong()->y(), 0);
            EXPECT_EQ(k.ong()->x(), k.chap()->width());
            EXPECT_GE(k.chap()->height(), 380);
        }
    }
}

}  // namespace
}  // namespace zumrak::sinov
