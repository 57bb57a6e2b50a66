// Whole exams on virtual time when things go wrong: a lost connection, a time-out, the student
// leaving the exam window.
#include "exam_sinov.h"

#include <functional>

namespace zumrak {
namespace {

using sinov::ExamSinovi;
using sinov::oflayn;
using sinov::serverXato;
using Izlar = std::vector<std::string>;

Izlar oxirgilari(const Izlar& hammasi, std::size_t n) {
    return Izlar(hammasi.end() - static_cast<std::ptrdiff_t>(std::min(n, hammasi.size())),
                 hammasi.end());
}

// The answer is sent, the line drops; the reconnect poll every 2 s asks the server what it
// counted and carries on from there.
TEST_F(ExamSinovi, TekshirishPaytidaUzilishServerHolatiBilanDavomEtadi) {
    struct Hol {
        const char* nom;
        std::function<void(sinov::SinovManba&)> holatlar;
        qint64 ulanish;  // when the poll succeeds, after the loss
        Izlar oxiri;
    };
    const std::vector<Hol> hollar = {
        {"hisoblandi: to'g'ri edi",
         [](sinov::SinovManba& m) { m.holatlar.qiymat(jonli(tanlovSavoli(2))); }, 2000,
         {"tekshirish1", "togri1", "oqish2"}},
        {"hisoblanmadi: savol qayta berildi",
         [](sinov::SinovManba& m) { m.holatlar.qiymat(jonli(tanlovSavoli(1))); }, 2000,
         {"javob1", "tekshirish1", "javob1"}},
        {"birinchi so'rov ham uzildi",
         [](sinov::SinovManba& m) {
             m.holatlar.xato(serverXato());
             m.holatlar.qiymat(jonli(tanlovSavoli(1)));
         },
         4000, {"javob1", "tekshirish1", "javob1"}},
        {"hisoblandi va exam tugadi",
         [](sinov::SinovManba& m) { m.holatlar.qiymat(tugagan(natija(true))); }, 2000,
         {"tekshirish1", "yopildi", "natija"}},
        {"server urinishni rad etdi",
         [](sinov::SinovManba& m) {
             m.holatlar.xato(ExamRad(404, QStringLiteral("YOQ"), QStringLiteral("Urinish topilmadi")));
         },
         2000, {"tekshirish1", "yopildi"}},
    };
    for (const Hol& h : hollar) {
        yangila();
        boshlaVaBirinchiSavol(tanlovSavoli(1));
        oqibBoldi();
        manba->javoblar.xato(oflayn());
        h.holatlar(*manba);
        b->tanla(2);
        v->oldinga(0);
        EXPECT_EQ(b->uzilish(), AloqaXatoTuri::oflayn) << h.nom;
        EXPECT_EQ(b->faza(), Faza::tekshirish) << h.nom;
        EXPECT_EQ(b->tanlangan(), 2) << h.nom;
        if (h.ulanish > 2000) {
            v->oldinga(2000);
            EXPECT_EQ(b->uzilish(), AloqaXatoTuri::server) << h.nom << ": the latest kind shows";
            v->oldinga(h.ulanish - 2000);
        } else {
            v->oldinga(h.ulanish);
        }
        // A refused reload ends the exam as it stands, the loss included.
        if (h.oxiri.back() != "yopildi") {
            EXPECT_FALSE(b->uzilish()) << h.nom;
        }
        const bool togri = h.oxiri[1] == "togri1";
        if (togri) {
            EXPECT_EQ(b->faza(), Faza::togri) << h.nom;
            v->oldinga(699);
            EXPECT_EQ(b->savolTartibi(), 1) << h.nom << ": correct shows for 700 ms";
            v->oldinga(1);
            EXPECT_EQ(b->savolTartibi(), 2) << h.nom;
            EXPECT_EQ(manba->sanoq("savol"), 1) << h.nom << ": the received state is used";
        }
        EXPECT_EQ(oxirgilari(izlar, h.oxiri.size()), h.oxiri) << h.nom;

        if (h.oxiri.back() == "javob1") {
            // The answer was not counted: the phase is open again and the answer can be resent.
            EXPECT_FALSE(b->tanlangan()) << h.nom;
            manba->javoblar.qiymat(hukm(true));
            b->tanla(0);
            v->oldinga(420);
            EXPECT_EQ(b->faza(), Faza::togri) << h.nom;
            EXPECT_EQ(manba->sanoq("javob q1"), 2) << h.nom;
        }
        if (h.oxiri.back() == "yopildi") {
            ASSERT_EQ(yakunlar.size(), 1u) << h.nom;
            EXPECT_TRUE(yakunlar[0].uzilgan);
            EXPECT_EQ(yakunlar[0].savolRaqami, 1);
            EXPECT_EQ(yakunlar[0].xabar, QStringLiteral("Urinish topilmadi"));
            EXPECT_EQ(qulfYoqlari(), (std::vector<bool>{true, false}));
        }
        if (h.oxiri.back() == "natija") {
            ASSERT_TRUE(b->yakun()) << h.nom;
            EXPECT_TRUE(b->yakun()->otdi) << h.nom;
        }
    }
}

// Spoken answer lost on the way and not counted: back to listening.
TEST_F(ExamSinovi, NutqJavobiHisoblanmasaQaytaTinglaydi) {
    boshlaVaBirinchiSavol(nutqSavoli(1));
    oqibBoldi();
    manba->javoblar.xato(serverXato());
    manba->holatlar.qiymat(jonli(nutqSavoli(1)));
    nutq->tugat(NutqTanildi{QStringLiteral("book")});
    v->oldinga(0);
    EXPECT_EQ(b->faza(), Faza::tekshirish);
    EXPECT_TRUE(b->ovozliJavob());
    v->oldinga(ExamVaqt::qaytaUlanish);
    EXPECT_EQ(b->faza(), Faza::javob);
    EXPECT_FALSE(b->ovozliJavob());
    EXPECT_TRUE(b->tinglanmoqda());
    EXPECT_EQ(nutq->soni(), 2);
}

// While the line is down the station does not time the student out; the server's state after
// the reconnect decides.
TEST_F(ExamSinovi, UzilganPaytdaVaqtTugashiAniqlanmaydi) {
    ExamSavoli s = tanlovSavoli(1);
    s.answerMs = 5000;
    boshlaVaBirinchiSavol(s);  // deadline: 3000 + 2000 + 5000 ms
    ExamSavoli berilgan = s;
    berilgan.deadlineAt = Soat::hozir().addMSecs(7000);
    oqibBoldi();
    for (int i = 0; i < 4; ++i) manba->holatlar.xato(oflayn());
    v->oldinga(12000);  // heartbeat at 5 s fails, then three polls fail
    EXPECT_EQ(b->uzilish(), AloqaXatoTuri::oflayn);
    EXPECT_EQ(b->faza(), Faza::javob);
    EXPECT_EQ(manba->sanoq("tugat"), 0);
    EXPECT_EQ(manba->sanoq("holat"), 4);

    ExamUrinishi u = jonli(berilgan);
    manba->holatlar.qiymat(u);
    manba->tugatishlar.qiymat(std::nullopt);
    v->oldinga(2000);
    EXPECT_FALSE(b->uzilish());
    EXPECT_EQ(b->faza(), Faza::vaqt) << "the re-delivered deadline has passed";
    EXPECT_EQ(manba->chaqiruvlar.back(), "tugat vaqt");
}

// The time-out verdict is the lock's to keep and deliver, like a window exit's: five tries 3 s
// apart that outlive the closed exam, then the journal until the centre has it. Only a refusal no
// retry can change settles it (hazard: it was dropped after five tries, and on any refusal).
TEST_F(ExamSinovi, VaqtTugashiHukmiJurnalgaYozilibYetkaziladi) {
    struct Hol {
        const char* nom;
        std::function<void(sinov::SinovManba&)> tugatishlar;
        std::vector<qint64> vaqtlar;  // of the "vaqt" finishes, after the deadline
        bool serverNatijasi;
        bool jurnaldaQoldi;
    };
    const auto rad = [](int kod) { return ExamRad(kod, std::nullopt, QStringLiteral("rad")); };
    const std::vector<Hol> hollar = {
        {"hech biri yetmadi",
         [](sinov::SinovManba& m) {
             for (int i = 0; i < 7; ++i) m.tugatishlar.xato(oflayn());
         },
         {0, 3000, 6000, 9000, 12000}, false, true},
        {"uchinchisida yetdi",
         [](sinov::SinovManba& m) {
             m.tugatishlar.xato(oflayn());
             m.tugatishlar.xato(serverXato());
             m.tugatishlar.qiymat(natija(false, QStringLiteral("vaqt")));
         },
         {0, 3000, 6000}, false, false},
        {"birinchisida yetdi",
         [](sinov::SinovManba& m) { m.tugatishlar.qiymat(natija(false, QStringLiteral("vaqt"))); },
         {0}, true, false},
        {"409: urinish tugagan",
         [rad](sinov::SinovManba& m) { m.tugatishlar.xato(rad(409)); }, {0}, false, false},
        {"403: boshqa stansiya",
         [rad](sinov::SinovManba& m) {
             for (int i = 0; i < 7; ++i) m.tugatishlar.xato(rad(403));
         },
         {0, 3000, 6000, 9000, 12000}, false, true},
    };
    for (const Hol& h : hollar) {
        yangila();
        ExamSavoli s = tanlovSavoli(1);
        s.answerMs = 5000;
        boshlaVaBirinchiSavol(s);  // deadline 7000 ms from now
        const QDateTime muddat = Soat::hozir().addMSecs(7000);
        h.tugatishlar(*manba);
        manba->holatlar.qiymat(jonli(s));  // the heartbeat at 5 s
        oqibBoldi();
        v->oldinga(6999);
        EXPECT_EQ(b->faza(), Faza::javob) << h.nom;
        EXPECT_EQ(b->qolganMs(), 1) << h.nom;
        v->oldinga(1);
        EXPECT_EQ(b->faza(), Faza::vaqt) << h.nom;
        EXPECT_EQ(b->qolganMs(), 0) << h.nom;
        // The updater waits while it is on its way.
        EXPECT_EQ(qulf->yetkazilmoqdami(), h.vaqtlar.size() > 1) << h.nom;
        if (h.vaqtlar.size() > 1) {
            const auto jurnalda = sinov::kuzat(jurnal->oqi());
            v->oldinga(0);
            EXPECT_TRUE(jurnalda->natija && jurnalda->natija->has_value())
                << h.nom << ": journaled while it is being sent";
        }
        v->oldinga(1199);
        EXPECT_EQ(b->bosqich(), ExamBosqich::savol) << h.nom;
        v->oldinga(1);
        EXPECT_TRUE(b->yopilgan()) << h.nom;

        v->oldinga(60000);  // the finishes outlive the closed exam
        EXPECT_FALSE(qulf->yetkazilmoqdami()) << h.nom;
        std::vector<qint64> vaqtlar;
        for (const QDateTime& t : manba->tugatishVaqtlari) vaqtlar.push_back(muddat.msecsTo(t));
        EXPECT_EQ(vaqtlar, h.vaqtlar) << h.nom;
        EXPECT_EQ(manba->sanoq("tugat vaqt"), static_cast<int>(h.vaqtlar.size())) << h.nom;
        const auto qoldi = sinov::kuzat(jurnal->oqi());
        v->oldinga(0);
        ASSERT_TRUE(qoldi->natija) << h.nom;
        EXPECT_EQ(qoldi->natija->has_value(), h.jurnaldaQoldi) << h.nom;
        if (h.jurnaldaQoldi) {
            EXPECT_EQ((*qoldi->natija)->examId, QStringLiteral("a1")) << h.nom;
            EXPECT_EQ((*qoldi->natija)->sabab, QStringLiteral("vaqt")) << h.nom;
        }

        ASSERT_TRUE(b->yakun()) << h.nom;
        EXPECT_EQ(b->yakun()->sabab, QStringLiteral("vaqt")) << h.nom;
        ASSERT_TRUE(b->yakun()->natija) << h.nom;
        EXPECT_EQ(b->yakun()->natija->durationSec.has_value(), h.serverNatijasi) << h.nom;
        ASSERT_EQ(yakunlar.size(), 1u) << h.nom << ": the result view left by itself";
        EXPECT_FALSE(yakunlar[0].keyingiga);
        EXPECT_EQ(izlar, (Izlar{"sanoq", "oqish1", "javob1", "vaqt1", "yopildi", "natija"}))
            << h.nom;
    }
}

TEST_F(ExamSinovi, OynadanChiqishOynaFazasiVaNatija) {
    struct Hol {
        const char* nom;
        std::optional<QadamTuri> qadam;
        std::function<void(sinov::SinovManba&)> holatlar;
        qint64 natijagacha;  // from the close
        ExamNatijasi kutilgan;
    };
    ExamNatijasi mahalliy;
    mahalliy.otdi = false;
    mahalliy.reason = QStringLiteral("oyna");
    mahalliy.correctCount = 0;
    mahalliy.totalQuestions = 2;
    ExamNatijasi mahalliyShadowing = mahalliy;
    mahalliyShadowing.retakeNeedsTest = false;
    const ExamNatijasi server = natija(false, QStringLiteral("oyna"));

    const std::vector<Hol> hollar = {
        {"server natijasi 2 s ichida", std::nullopt,
         [server](sinov::SinovManba& m) { m.holatlar.qiymat(tugagan(server)); }, 0, server},
        {"server javob bermadi", std::nullopt, [](sinov::SinovManba& m) { m.holatlar.ushla(); },
         2000, mahalliy},
        {"shadowing qadami", QadamTuri::shadowing,
         [](sinov::SinovManba& m) { m.holatlar.xato(oflayn()); }, 0, mahalliyShadowing},
        {"urinish hali tugamagan", QadamTuri::lugat,
         [](sinov::SinovManba& m) { m.holatlar.qiymat(jonli(tanlovSavoli(1))); }, 0, mahalliy},
    };
    for (const Hol& h : hollar) {
        yangila();
        oquvchi.step.reset();
        if (h.qadam) oquvchi.step = Qadam{3, *h.qadam, QStringLiteral("Food"), 2};
        boshlaVaBirinchiSavol(tanlovSavoli(1));
        oqibBoldi();
        v->oldinga(3000);
        manba->tugatishlar.qiymat(std::nullopt);  // the lock's own verdict
        h.holatlar(*manba);
        host.hodisa("chiqildi");
        v->oldinga(0);
        EXPECT_EQ(b->faza(), Faza::oyna) << h.nom;
        EXPECT_EQ(manba->sanoq("tugat oyna"), 1) << h.nom << ": the lock sends the verdict";
        EXPECT_EQ(b->qolganMs(), 9000) << h.nom;
        b->tanla(0);
        v->oldinga(1199);
        EXPECT_EQ(b->bosqich(), ExamBosqich::savol) << h.nom;
        EXPECT_EQ(b->qolganMs(), 9000) << h.nom << ": frozen";
        v->oldinga(1);
        EXPECT_TRUE(b->yopilgan()) << h.nom;
        EXPECT_EQ(qulfYoqlari(), (std::vector<bool>{true, false})) << h.nom;
        if (h.natijagacha > 0) {
            v->oldinga(h.natijagacha - 1);
            EXPECT_EQ(b->bosqich(), ExamBosqich::yopildi) << h.nom;
        }
        v->oldinga(1);
        ASSERT_EQ(b->bosqich(), ExamBosqich::natija) << h.nom;
        EXPECT_EQ(manba->sanoq("javob"), 0) << h.nom << ": no click after the exit";
        b->natijadanChiq(false);
        ASSERT_EQ(yakunlar.size(), 1u) << h.nom;
        EXPECT_FALSE(yakunlar[0].otdi) << h.nom;
        EXPECT_EQ(yakunlar[0].sabab, QStringLiteral("oyna")) << h.nom;
        EXPECT_EQ(yakunlar[0].natija, h.kutilgan) << h.nom;
        EXPECT_EQ(izlar, (Izlar{"sanoq", "oqish1", "javob1", "oyna1", "yopildi", "natija"}))
            << h.nom;
    }
}

TEST_F(ExamSinovi, TashlanganBoshqaruvchiHechNarsaQilmaydi) {
    boshlaVaBirinchiSavol(tanlovSavoli(1));
    oqibBoldi();
    manba->javoblar.ushla();
    b->tanla(0);
    const auto chaqiruvlar = manba->chaqiruvlar.size();
    b->dispose();
    v->oldinga(60000);
    EXPECT_EQ(manba->chaqiruvlar.size(), chaqiruvlar);
    EXPECT_TRUE(yakunlar.empty());
    EXPECT_TRUE(radlar.empty());
    EXPECT_EQ(b->bosqich(), ExamBosqich::yopildi);
}

}  // namespace
}  // namespace zumrak

namespace zumrak {
namespace {

// The student leaves the window while the countdown still runs: the exam fails with "oyna"
// and no question is fetched in the 1.2 s left.
TEST_F(ExamSinovi, SanoqPaytidaOynadanChiqish) {
    manba->boshlash.qiymat(berilmagan());
    manba->savollar.qiymat(jonli(tanlovSavoli(1)));
    manba->tugatishlar.qiymat(std::nullopt);
    manba->holatlar.xato(oflayn());
    yarat();
    b->boshla();
    v->oldinga(2500);
    host.hodisa("chiqildi");
    v->oldinga(0);
    EXPECT_EQ(b->faza(), Faza::oyna);
    v->oldinga(1199);
    EXPECT_EQ(b->faza(), Faza::oyna);
    EXPECT_EQ(manba->sanoq("savol"), 0);
    v->oldinga(1);
    ASSERT_EQ(b->bosqich(), ExamBosqich::natija);
    EXPECT_EQ(b->yakun()->sabab, QStringLiteral("oyna"));
    EXPECT_EQ(manba->sanoq("savol"), 0);
}

// The same while a correct answer is shown: the 700 ms timer asks for no next question.
TEST_F(ExamSinovi, TogriPaytidaOynadanChiqish) {
    boshlaVaBirinchiSavol(tanlovSavoli(1));
    oqibBoldi();
    manba->javoblar.qiymat(hukm(true));
    manba->savollar.qiymat(jonli(tanlovSavoli(2)));
    manba->tugatishlar.qiymat(std::nullopt);
    manba->holatlar.xato(oflayn());
    b->tanla(0);
    v->oldinga(420);
    ASSERT_EQ(b->faza(), Faza::togri);
    host.hodisa("chiqildi");
    v->oldinga(0);
    EXPECT_EQ(b->faza(), Faza::oyna);
    v->oldinga(1199);
    EXPECT_EQ(b->faza(), Faza::oyna);
    EXPECT_EQ(b->savolTartibi(), 1);
    EXPECT_EQ(manba->sanoq("savol"), 1);
    v->oldinga(1);
    ASSERT_EQ(b->bosqich(), ExamBosqich::natija);
    EXPECT_EQ(b->yakun()->sabab, QStringLiteral("oyna"));
}

}  // namespace
}  // namespace zumrak
