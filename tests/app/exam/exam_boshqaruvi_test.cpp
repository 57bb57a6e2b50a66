// Whole exams on virtual time: the start and its refusals, reading, clicking, speaking, the
// result view and the toast.
#include "exam_sinov.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace zumrak {
namespace {

using sinov::ExamSinovi;
using sinov::oflayn;
using sinov::serverXato;
using Izlar = std::vector<std::string>;

TEST_F(ExamSinovi, IkkiSavollikExamOtiladiVaNatija12SoniyadaKeyingigaOtadi) {
    manba->boshlash.qiymat(berilmagan());
    manba->savollar.qiymat(jonli(tanlovSavoli(1)));
    manba->savollar.qiymat(jonli(nutqSavoli(2)));
    manba->javoblar.qiymat(hukm(true));
    manba->javoblar.qiymat(oxirgiHukm(natija(true)));
    yarat();
    b->boshla();
    v->oldinga(0);
    EXPECT_EQ(qulfYoqlari(), std::vector<bool>{true});
    EXPECT_EQ(b->sanoqRaqami(), 3);
    v->oldinga(1000);
    EXPECT_EQ(b->sanoqRaqami(), 2);
    v->oldinga(1999);
    EXPECT_EQ(b->sanoqRaqami(), 1);
    EXPECT_EQ(manba->sanoq("savol"), 0) << "no question before the countdown ends";
    v->oldinga(1);
    EXPECT_EQ(b->faza(), Faza::oqish);
    EXPECT_EQ(b->savolTartibi(), 1);
    EXPECT_EQ(ovoz->matnlar, QStringList{"book"});
    EXPECT_EQ(b->qolganMs(), 10000);

    oqibBoldi();
    ASSERT_EQ(b->faza(), Faza::javob);
    EXPECT_EQ(nutq->soni(), 0) << "a clicked question does not listen";
    b->tanla(3);  // out of range: nothing
    b->tanla(1);
    EXPECT_EQ(b->faza(), Faza::tekshirish);
    EXPECT_EQ(b->tanlangan(), 1);
    b->tanla(2);  // a second click while checking is ignored
    v->oldinga(419);
    EXPECT_EQ(b->faza(), Faza::tekshirish) << "checking lasts at least 420 ms";
    v->oldinga(1);
    EXPECT_EQ(b->faza(), Faza::togri);
    v->oldinga(699);
    EXPECT_EQ(b->savolTartibi(), 1);
    v->oldinga(1);
    EXPECT_EQ(b->savolTartibi(), 2);

    oqibBoldi();
    ASSERT_EQ(b->faza(), Faza::javob);
    ASSERT_EQ(nutq->soni(), 1);
    EXPECT_TRUE(b->tinglanmoqda());
    EXPECT_TRUE(nutq->grammatikalar[0].contains("a book"));
    EXPECT_EQ(nutq->muddatlar[0], 10000);
    b->tanla(0);  // a speaking question is not clicked
    EXPECT_EQ(b->faza(), Faza::javob);
    nutq->tugat(NutqTanildi{QStringLiteral("a book")});
    v->oldinga(0);
    EXPECT_EQ(b->faza(), Faza::tekshirish);
    EXPECT_TRUE(b->ovozliJavob());
    EXPECT_FALSE(b->tanlangan());
    v->oldinga(420 + 700);

    EXPECT_EQ(b->bosqich(), ExamBosqich::natija);
    EXPECT_EQ(izlar, (Izlar{"sanoq", "oqish1", "javob1", "tekshirish1", "togri1", "oqish2",
                            "javob2", "tekshirish2", "togri2", "yopildi", "natija"}));
    EXPECT_EQ(manba->chaqiruvlar,
              (Izlar{"boshla s1", "savol a1", "javob q1 1", "savol a1", "nutqJavob q2 a book"}));
    EXPECT_EQ(qulfYoqlari(), (std::vector<bool>{true, false}));
    ASSERT_TRUE(b->yakun());
    EXPECT_TRUE(b->yakun()->otdi);
    EXPECT_FALSE(b->yakun()->sabab);
    EXPECT_EQ(b->davomiylikSoniya(), 41);
    EXPECT_EQ(b->natijaQoldiMs(), 12000);

    v->oldinga(11999);
    EXPECT_TRUE(yakunlar.empty());
    EXPECT_EQ(b->natijaQoldiMs(), 1);
    v->oldinga(1);
    ASSERT_EQ(yakunlar.size(), 1u);
    EXPECT_TRUE(yakunlar[0].keyingiga);
    EXPECT_FALSE(yakunlar[0].qaytaTopshir);
    EXPECT_EQ(yakunlar[0].natija, natija(true));
    EXPECT_TRUE(radlar.empty());
}

TEST_F(ExamSinovi, NatijadanChiqishQaytaTopshirishniFaqatYiqilgandaSoraydi) {
    struct Hol {
        bool otdi, davom, qayta;
        bool keyingiga, qaytaTopshir;
    } hollar[] = {
        {true, false, true, false, false},  // a passed exam is never retaken
        {true, true, false, true, false},
        {true, false, false, false, false},
        {false, false, true, false, true},
        {false, true, false, false, false},  // no next step after a failure
    };
    for (const Hol& h : hollar) {
        yangila();
        boshlaVaBirinchiSavol(tanlovSavoli(1));
        oqibBoldi();
        manba->javoblar.qiymat(oxirgiHukm(natija(h.otdi, QStringLiteral("xato"))));
        b->tanla(0);
        v->oldinga(420 + 1200);  // a pass shows 700 ms, a failure 1200 ms
        ASSERT_EQ(b->bosqich(), ExamBosqich::natija) << h.otdi;
        v->oldinga(5000);
        b->natijadanChiq(h.davom, h.qayta);
        b->natijadanChiq(true);  // once only
        v->oldinga(20000);       // and the 12 s timer is off
        ASSERT_EQ(yakunlar.size(), 1u);
        EXPECT_EQ(yakunlar[0].keyingiga, h.keyingiga) << h.otdi << h.davom << h.qayta;
        EXPECT_EQ(yakunlar[0].qaytaTopshir, h.qaytaTopshir) << h.otdi << h.davom << h.qayta;
        EXPECT_EQ(yakunlar[0].otdi, h.otdi);
        EXPECT_EQ(yakunlar[0].sabab, h.otdi ? std::optional<QString>() : std::optional<QString>("xato"));
    }
}

// What the server says about a clicked answer, and where the exam goes from there.
TEST_F(ExamSinovi, HukmlarJadvali) {
    struct Hol {
        const char* nom;
        std::function<void(sinov::SinovManba&)> javoblar;
        Izlar kutilgan;
        std::optional<QString> sabab;  // of the result shown
        qint64 qotgan;                 // remaining time shown once failed
    };
    auto yiqildi = [](bool kech) {
        JavobNatijasi j = hukm(false, true, kech);
        j.status = QStringLiteral("YIQILDI");
        j.result = natija(false, QStringLiteral("xato"));
        return j;
    };
    ExamUrinishi uzilgan = berilmagan(0);
    uzilgan.questionState = SavolHolati::uzilgan;
    const std::vector<Hol> hollar = {
        {"noto'g'ri", [yiqildi](sinov::SinovManba& m) { m.javoblar.qiymat(yiqildi(false)); },
         {"javob1", "tekshirish1", "xato1", "yopildi", "natija"}, QStringLiteral("xato"), 10000},
        {"kech qolgan", [yiqildi](sinov::SinovManba& m) { m.javoblar.qiymat(yiqildi(true)); },
         {"javob1", "tekshirish1", "vaqt1", "yopildi", "natija"}, QStringLiteral("vaqt"), 0},
        {"rad, server savolni uzilgan deydi",
         [uzilgan](sinov::SinovManba& m) {
             m.javoblar.xato(ExamRad(409, std::nullopt, QStringLiteral("eski savol")));
             m.holatlar.qiymat(uzilgan);
         },
         {"javob1", "tekshirish1", "yopildi"}, std::nullopt, 0},
    };
    for (const Hol& h : hollar) {
        yangila();
        boshlaVaBirinchiSavol(tanlovSavoli(1));
        oqibBoldi();
        h.javoblar(*manba);
        b->tanla(1);
        v->oldinga(420);
        if (h.sabab) {
            EXPECT_EQ(b->qolganMs(), h.qotgan) << h.nom;
            v->oldinga(1199);
            EXPECT_FALSE(b->yopilgan()) << h.nom;
        }
        v->oldinga(3000);
        EXPECT_EQ(Izlar(izlar.begin() + 2, izlar.end()), h.kutilgan) << h.nom;
        EXPECT_EQ(qulfYoqlari(), (std::vector<bool>{true, false})) << h.nom;
        if (h.sabab) {
            ASSERT_TRUE(b->yakun()) << h.nom;
            EXPECT_EQ(b->yakun()->sabab, h.sabab) << h.nom;
            // The verdict's own result is shown without asking the server again, the station's
            // failure word before the server's reason.
            EXPECT_EQ(manba->sanoq("holat"), 0) << h.nom;
            EXPECT_EQ(b->yakun()->natija, natija(false, QStringLiteral("xato"))) << h.nom;
        } else {
            ASSERT_EQ(yakunlar.size(), 1u) << h.nom;
            EXPECT_TRUE(yakunlar[0].uzilgan) << h.nom;
            EXPECT_EQ(yakunlar[0].savolRaqami, 1) << h.nom;
            EXPECT_FALSE(yakunlar[0].xabar) << h.nom;
        }
    }
}

TEST_F(ExamSinovi, SekinBoshlanishSanoqni1daUshlabTuradi) {
    auto start = manba->boshlash.ushla();
    manba->savollar.qiymat(jonli(tanlovSavoli(1)));
    yarat();
    b->boshla();
    v->oldinga(3000);
    EXPECT_EQ(b->sanoqRaqami(), 1);
    v->oldinga(4500);
    EXPECT_EQ(b->sanoqRaqami(), 1);
    EXPECT_EQ(b->bosqich(), ExamBosqich::sanoq);
    EXPECT_EQ(manba->sanoq("savol"), 0);

    start.tugat(berilmagan());
    v->oldinga(0);
    EXPECT_EQ(manba->sanoq("savol"), 1) << "fetched as soon as the start succeeded";
    EXPECT_EQ(b->bosqich(), ExamBosqich::savol);
    EXPECT_EQ(b->faza(), Faza::oqish);
    EXPECT_EQ(qulfYoqlari(), std::vector<bool>{true});
}

TEST_F(ExamSinovi, BoshlanishRadEtilsaMatniBilanYopiladi) {
    struct Hol {
        const char* nom;
        std::function<void(ExamSinovi&)> tayyorla;
        QString matn;
        int bekorTugatish;  // finishes without a reason sent for an unlockable attempt
    };
    const QString internet = QStringLiteral("Internet yo'q — exam boshlanmaydi");
    QTemporaryDir papka;
    const QString qulfsiz = QStringLiteral("Exam qulfi yoqilmadi — exam boshlanmadi");
    const std::vector<Hol> hollar = {
        {"oflayn", [](ExamSinovi& t) { t.manba->boshlash.xato(oflayn()); }, internet, 0},
        {"server", [](ExamSinovi& t) { t.manba->boshlash.xato(serverXato()); },
         QStringLiteral("Server javob bermadi"), 0},
        // A refused account is not an outage.
        {"kirish rad etildi",
         [](ExamSinovi& t) { t.manba->boshlash.xato(AloqaXatosi::holatdan(401)); },
         QStringLiteral("Stansiya hisobi rad etildi — exam boshlanmadi"), 0},
        {"rad",
         [](ExamSinovi& t) {
             t.manba->boshlash.xato(ExamRad(409, QStringLiteral("BAND"),
                                            QStringLiteral("Bugun exam topshirilgan")));
         },
         QStringLiteral("Bugun exam topshirilgan"), 0},
        {"tugagan", [](ExamSinovi& t) { t.manba->boshlash.qiymat(tugagan(natija(true))); },
         QStringLiteral("Exam allaqachon tugagan"), 0},
        {"qulf, yangi urinish",
         [](ExamSinovi& t) {
             t.qulfYoqilsin = false;
             t.manba->boshlash.qiymat(berilmagan());
         },
         qulfsiz, 1},
        {"qulf, davom etayotgan urinish",
         [](ExamSinovi& t) {
             t.qulfYoqilsin = false;
             ExamUrinishi u = berilmagan(1);
             u.resumed = true;
             t.manba->boshlash.qiymat(u);
         },
         qulfsiz, 0},
        // What kept the earlier verdict back, not a guess at the internet.
        {"oldingi oyna hukmi yetkazilmadi",
         [](ExamSinovi& t) {
             sinov::kuzat(t.jurnal->yoz(KutilayotganYiqilish{
                 QStringLiteral("a0"), QStringLiteral("fokus"), Soat::hozir()}));
             t.v->oldinga(0);
             for (int i = 0; i < 10; ++i)
                 t.manba->tugatishlar.xato(ExamRad(403, QStringLiteral("BOSHQA_STANSIYA"),
                                                   QStringLiteral("Bu exam boshqa stansiyada ketmoqda")));
         },
         QStringLiteral("Exam a0 natijasi (\"oyna\") serverga yetmadi: server rad etdi (403): Bu "
                        "exam boshqa stansiyada ketmoqda — exam boshlanmadi"),
         0},
        // A journal that cannot keep a verdict refuses before the student is locked in.
        {"jurnal yozilmaydi",
         [&papka](ExamSinovi& t) {
             QFile f(papka.filePath(QStringLiteral("fayl")));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             t.qulf = std::make_shared<ExamQulfi>(
                 std::make_shared<PlatformaQulfKanali>(t.host.messenger),
                 std::make_shared<FaylQulfJurnali>(papka.filePath(QStringLiteral("fayl/papka"))));
             t.manba->boshlash.qiymat(berilmagan());
         },
         QStringLiteral("Natijalar jurnali yozilmaydi: papka yaratilmadi"), 1},
    };
    for (const Hol& h : hollar) {
        yangila();
        h.tayyorla(*this);
        yarat();
        b->boshla();
        v->oldinga(60000);
        ASSERT_EQ(radlar.size(), 1u) << h.nom;
        // A refusal that names a file ends with where it is and the refusal's tail.
        if (h.matn.startsWith(QStringLiteral("Natijalar jurnali"))) {
            EXPECT_TRUE(radlar[0].startsWith(h.matn) && radlar[0].endsWith(QStringLiteral(" — exam boshlanmadi")))
                << h.nom << ": " << radlar[0].toStdString();
            EXPECT_TRUE(qulfYoqlari().empty()) << h.nom << ": the host is not asked";
        } else {
            EXPECT_EQ(radlar[0], h.matn) << h.nom;
        }
        EXPECT_EQ(b->bosqich(), ExamBosqich::yopildi) << h.nom;
        EXPECT_TRUE(b->yopilgan()) << h.nom;
        EXPECT_EQ(manba->sanoq("savol"), 0) << h.nom;
        EXPECT_EQ(manba->sanoq("tugat -"), h.bekorTugatish) << h.nom;
        EXPECT_TRUE(yakunlar.empty()) << h.nom;
        EXPECT_FALSE(qulf->bandmi()) << h.nom;
    }
}

// The reading window: the voice's outcome opens the answer window, unless it failed or there
// was nothing to read; then it opens exactly `readMs` after the question appeared. (A timed
// question's window opens by the deadline at the latest: see OqishJavobOynasiniYemaydi.)
TEST_F(ExamSinovi, OqishOynasiOvozNatijasigaYokiReadMsgaQarab) {
    struct Hol {
        const char* nom;
        QString matn;
        qint64 ovozKeyin;  // when the voice reports; -1: not asked
        std::optional<OvozNatija> ovozNatija;
        qint64 javobga;
        bool muddatsiz = false;
    };
    const std::vector<Hol> hollar = {
        {"bo'sh matn", QString(), -1, std::nullopt, 2000},
        {"faqat bo'shliq", QStringLiteral("  \t"), -1, std::nullopt, 2000},
        {"o'qib bo'lindi", QStringLiteral("book"), 500, OqibBolindi{}, 500},
        {"kechikdi", QStringLiteral("book"), 1500, OvozKechikdi{}, 1500},
        {"kechikdi, muddatsiz", QStringLiteral("book"), 2600, OvozKechikdi{}, 2600, true},
        {"ovoz xatosi, oyna ichida", QStringLiteral("book"), 300,
         OvozXatosi{OvozXato::oqilmadi, std::nullopt}, 2000},
        {"ovoz xatosi, oynadan keyin, muddatsiz", QStringLiteral("book"), 2500,
         OvozXatosi{OvozXato::dvigatelYoq, std::nullopt}, 2500, true},
    };
    for (const Hol& h : hollar) {
        yangila();
        ExamSavoli s = tanlovSavoli(1);
        s.speakText = h.matn;
        s.muddatsiz = h.muddatsiz;
        boshlaVaBirinchiSavol(s);
        ASSERT_EQ(b->faza(), Faza::oqish) << h.nom;
        EXPECT_EQ(ovoz->matnlar.size(), h.ovozKeyin < 0 ? 0 : 1) << h.nom;
        qint64 otdi = 0;
        if (h.ovozKeyin >= 0) {
            v->oldinga(h.ovozKeyin);
            otdi = h.ovozKeyin;
            ovoz->kutilayotgan[0].tugat(*h.ovozNatija);
        }
        v->oldinga(h.javobga - 1 - otdi < 0 ? 0 : h.javobga - 1 - otdi);
        if (h.javobga - 1 >= otdi) {
            EXPECT_EQ(b->faza(), Faza::oqish) << h.nom;
            EXPECT_NEAR(b->oqishUlushi(), std::min(1.0, (h.javobga - 1) / 2000.0), 1e-9) << h.nom;
            v->oldinga(1);
        }
        EXPECT_EQ(b->faza(), Faza::javob) << h.nom;
        EXPECT_EQ(b->oqishUlushi(), 1.0) << h.nom;
    }
}

TEST_F(ExamSinovi, EskiOvozNatijasiHechNarsaniOzgartirmaydi) {
    boshlaVaBirinchiSavol(tanlovSavoli(1));
    ASSERT_EQ(ovoz->kutilayotgan.size(), 1u);

    // The first reading hangs; a heartbeat finds the line down, and the reconnect brings the
    // next question (the server moved on meanwhile).
    manba->holatlar.xato(oflayn());
    ExamUrinishi keyingi = jonli(tanlovSavoli(2));
    manba->holatlar.qiymat(keyingi);
    v->oldinga(ExamVaqt::yurak);
    EXPECT_EQ(b->uzilish(), AloqaXatoTuri::oflayn);
    v->oldinga(ExamVaqt::qaytaUlanish);
    EXPECT_FALSE(b->uzilish());
    ASSERT_EQ(b->savolTartibi(), 2);
    ASSERT_EQ(ovoz->kutilayotgan.size(), 2u);

    ovoz->kutilayotgan[0].tugat(OqibBolindi{});
    v->oldinga(0);
    EXPECT_EQ(b->faza(), Faza::oqish) << "the first question's voice is stale";

    ovoz->kutilayotgan[1].tugat(OqibBolindi{});
    v->oldinga(0);
    EXPECT_EQ(b->faza(), Faza::javob);
    b->tanla(0);
    EXPECT_EQ(b->faza(), Faza::tekshirish);
}

TEST_F(ExamSinovi, MuddatsizSavolVaqtiTugamaydiSignalYoqUchinchisidaKorinadi) {
    ExamSavoli s = nutqSavoli(1);
    s.muddatsiz = true;
    s.answerMs = 0;
    boshlaVaBirinchiSavol(s);
    oqibBoldi();
    ASSERT_EQ(b->faza(), Faza::javob);
    ASSERT_EQ(nutq->soni(), 1);
    EXPECT_EQ(nutq->muddatlar[0], ExamVaqt::muddatsizTinglash);

    v->oldinga(120000);
    EXPECT_EQ(b->faza(), Faza::javob) << "an untimed question never times out";
    EXPECT_EQ(manba->sanoq("tugat"), 0);

    // Nothing heard: listen again after 300 ms, silently.
    nutq->tugat(NutqXatosi{NutqXato::eshitilmadi, std::nullopt});
    v->oldinga(299);
    EXPECT_EQ(nutq->soni(), 1);
    EXPECT_FALSE(b->nutqXato());
    v->oldinga(1);
    ASSERT_EQ(nutq->soni(), 2);
    EXPECT_EQ(nutq->muddatlar[1], ExamVaqt::muddatsizTinglash);

    for (int i = 1; i <= 3; ++i) {
        nutq->tugat(NutqXatosi{NutqXato::signalYoq, std::nullopt});
        v->oldinga(0);
        EXPECT_EQ(b->nutqXato().has_value(), i == 3) << i;
        v->oldinga(ExamVaqt::qaytaTinglash);
        EXPECT_TRUE(b->tinglanmoqda()) << i;
    }
    EXPECT_EQ(nutq->soni(), 5);
    EXPECT_EQ(b->nutqXato(), NutqXato::signalYoq) << "still shown while listening goes on";

    b->mikBosildi();
    EXPECT_FALSE(b->nutqXato());
    EXPECT_TRUE(b->tinglanmoqda());
    EXPECT_EQ(nutq->soni(), 5) << "the button does not restart the listening";

    // The count starts again: two more no-signals stay silent.
    for (int i = 0; i < 2; ++i) {
        nutq->tugat(NutqXatosi{NutqXato::signalYoq, std::nullopt});
        v->oldinga(ExamVaqt::qaytaTinglash);
    }
    EXPECT_FALSE(b->nutqXato());
}

TEST_F(ExamSinovi, VaqtliSavoldaNutqXatosiTinglashniToxtatadiMikQaytaBoshlaydi) {
    boshlaVaBirinchiSavol(nutqSavoli(1));
    oqibBoldi();
    nutq->tugat(NutqXatosi{NutqXato::signalYoq, std::nullopt});
    v->oldinga(3000);
    EXPECT_EQ(b->nutqXato(), NutqXato::signalYoq);
    EXPECT_FALSE(b->tinglanmoqda());
    EXPECT_EQ(nutq->soni(), 1);
    b->mikBosildi();
    EXPECT_FALSE(b->nutqXato());
    EXPECT_TRUE(b->tinglanmoqda());
    ASSERT_EQ(nutq->soni(), 2);
    EXPECT_EQ(nutq->muddatlar[1], 9000) << "the rest of the answer window";
}

TEST_F(ExamSinovi, TanilmaganJavobJavobgaQaytaradiVaQaytaTinglaydi) {
    boshlaVaBirinchiSavol(nutqSavoli(1));
    oqibBoldi();
    manba->javoblar.qiymat(hukm(false, false));
    v->oldinga(3000);
    nutq->tugat(NutqTanildi{QStringLiteral("buk")});
    v->oldinga(0);
    EXPECT_EQ(b->faza(), Faza::tekshirish);
    v->oldinga(420);
    EXPECT_EQ(b->faza(), Faza::javob);
    // The verdict's server time goes with the moment it arrived, not with the end of the
    // 420 ms hold: the deadline is 2 s + 10 s after the question, which came 3.42 s ago.
    EXPECT_EQ(b->qolganMs(), 12000 - 3420);
    EXPECT_TRUE(b->tanilmadi());
    EXPECT_FALSE(b->ovozliJavob());
    EXPECT_TRUE(b->tinglanmoqda());
    EXPECT_EQ(nutq->soni(), 2) << "listening restarts at once";
    v->oldinga(1499);
    EXPECT_TRUE(b->tanilmadi());
    v->oldinga(1);
    EXPECT_FALSE(b->tanilmadi());
    EXPECT_EQ(manba->chaqiruvlar.back(), "nutqJavob q1 buk");
    EXPECT_EQ(b->faza(), Faza::javob);
}

TEST_F(ExamSinovi, TostHarBosishda2400msQaytaBoshlanadi) {
    yarat();
    b->toastKorsat();
    ASSERT_TRUE(b->toast());
    EXPECT_EQ(b->toast()->xabar, QStringLiteral("Exam paytida chiqib bo'lmaydi"));
    EXPECT_EQ(b->toast()->ohang, ToastOhang::qora);
    v->oldinga(1000);
    b->toastKorsat();
    v->oldinga(2399);
    EXPECT_TRUE(b->toast()) << "the second press restarted the 2.4 s";
    v->oldinga(1);
    EXPECT_FALSE(b->toast());
}

}  // namespace
}  // namespace zumrak
