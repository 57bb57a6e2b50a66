// Whole exams on virtual time at the edges: a server clock that differs from the station's,
// a window exit racing a verdict, stray failures of the server exchanges, and a server that
// refuses a question it then says it has not issued.
#include "exam_sinov.h"

#include <functional>
#include <stdexcept>

namespace zumrak {
namespace {

using sinov::ExamSinovi;
using sinov::oflayn;

// The server's clock runs N seconds ahead of or behind the station's. The deadline is in the
// server's time, so the countdown, the time-out and the listening limit must follow the
// estimate of the server clock, not the local one; a heartbeat that brings a new "serverNow"
// moves the estimate at once.
TEST_F(ExamSinovi, ServerSoatiFarqiBilanQolganVaqtVaqtTugashiVaTinglashChegarasi) {
    struct Hol {
        const char* nom;
        qint64 farq;         // server minus station at the start and with the question, ms
        qint64 yurakFarqi;   // carried by the heartbeat 5 s after the question
        qint64 qolgan5;      // remaining time 5 s in, after the heartbeat
        qint64 vaqtTugashi;  // the time-out, ms after the question arrived
    };
    const std::vector<Hol> hollar = {
        {"server 30 s oldinda", 30000, 30000, 7000, 12000},
        {"server 30 s orqada", -30000, -30000, 7000, 12000},
        {"yurak urishi farqni 2 s oshiradi", 0, 2000, 5000, 10000},
    };
    for (const Hol& h : hollar) {
        yangila();
        // Read 2 s + answer 10 s from the moment the question is issued, in server time.
        ExamSavoli s = nutqSavoli(1);
        const QDateTime berilgan = Soat::hozir().addMSecs(ExamVaqt::sanoq);
        ExamUrinishi boshi = berilmagan();
        boshi.serverNow = Soat::hozir().addMSecs(h.farq);
        manba->boshlash.qiymat(boshi);
        s.deadlineAt = berilgan.addMSecs(h.farq + s.readMs + s.answerMs);
        ExamUrinishi u = jonli(s);
        u.serverNow = berilgan.addMSecs(h.farq);
        manba->savollar.qiymat(u);
        ExamUrinishi yurak = u;
        yurak.serverNow = berilgan.addMSecs(5000 + h.yurakFarqi);
        manba->holatlar.qiymat(yurak);
        manba->holatlar.ushla();  // the next heartbeat stays in flight
        manba->tugatishlar.qiymat(std::nullopt);
        yarat();
        b->boshla();
        v->oldinga(ExamVaqt::sanoq);
        ASSERT_EQ(b->faza(), Faza::oqish) << h.nom;

        // The voice goes on; the window opens when the server's deadline leaves its length.
        v->oldinga(s.readMs - 1);
        EXPECT_EQ(b->faza(), Faza::oqish) << h.nom;
        v->oldinga(1);
        ASSERT_EQ(b->faza(), Faza::javob) << h.nom;
        ASSERT_EQ(nutq->muddatlar.size(), 1u) << h.nom;
        EXPECT_EQ(nutq->muddatlar[0], s.answerMs) << h.nom;
        v->oldinga(5000 - s.readMs);
        EXPECT_EQ(manba->sanoq("holat"), 1) << h.nom;
        EXPECT_EQ(b->qolganMs(), h.qolgan5) << h.nom;

        v->oldinga(h.vaqtTugashi - 5000 - 1);
        EXPECT_EQ(b->faza(), Faza::javob) << h.nom;
        EXPECT_EQ(b->qolganMs(), 1) << h.nom;
        v->oldinga(1);
        EXPECT_EQ(b->faza(), Faza::vaqt) << h.nom;
        EXPECT_EQ(manba->chaqiruvlar.back(), "tugat vaqt") << h.nom;
    }
}

// Hazard: a reading with no bound (a slow download, a long text) ate the answer window, whose
// end the server fixes. The window opens when the deadline leaves exactly its length, the voice
// is stopped, and the listening gets the whole window.
TEST_F(ExamSinovi, OqishJavobOynasiniYemaydi) {
    struct Hol {
        const char* nom;
        qint64 kechikdi;  // how long before it arrived the server issued the question
        qint64 ochilish;  // when the answer window opens, after the question arrived
        qint64 tinglash;  // the listening limit then
    };
    const std::vector<Hol> hollar = {
        {"o'z vaqtida", 0, 2000, 10000},
        {"kech yetib keldi", 1500, 500, 10000},
        // What the trip took beyond the reading window is gone from the answer window.
        {"o'qish vaqti o'tib ketgan", 3000, 0, 9000},
    };
    for (const Hol& h : hollar) {
        yangila();
        ExamSavoli s = nutqSavoli(1);
        s.deadlineAt = Soat::hozir().addMSecs(ExamVaqt::sanoq - h.kechikdi + s.readMs + s.answerMs);
        boshlaVaBirinchiSavol(s);
        if (h.ochilish > 0) {
            v->oldinga(h.ochilish - 1);
            EXPECT_EQ(b->faza(), Faza::oqish) << h.nom;
            EXPECT_EQ(ovoz->toxtatishlar, 0) << h.nom;
            v->oldinga(1);
        }
        EXPECT_EQ(b->faza(), Faza::javob) << h.nom << ": the voice has not finished";
        EXPECT_EQ(ovoz->toxtatishlar, 1) << h.nom;
        ASSERT_EQ(nutq->muddatlar.size(), 1u) << h.nom;
        EXPECT_EQ(nutq->muddatlar[0], h.tinglash) << h.nom;
        ovoz->kutilayotgan[0].tugat(OvozToxtatildi{});
        v->oldinga(0);
        EXPECT_EQ(b->faza(), Faza::javob) << h.nom;
    }
}

// Hazard: an untimed spoken question had nothing to end it when speech did not work, and the
// student stayed locked in for good. After the answer window's length without speech it ends as
// timed out and the centre is told "vaqt"; a press of the microphone starts the wait again.
TEST_F(ExamSinovi, NutqIshlamasaMuddatsizSavolHamTugaydi) {
    struct Hol {
        const char* nom;
        std::function<void(ExamSavoli&)> savol;
        std::optional<NutqXato> xato;  // what the listening answers; none: nothing to listen for
        qint64 chegara;
    };
    const std::vector<Hol> hollar = {
        {"mikrofon yo'q", [](ExamSavoli&) {}, NutqXato::mikrofonYoq, 15000},
        {"til paketi yo'q", [](ExamSavoli&) {}, NutqXato::tilPaketiYoq, 15000},
        {"tinglanadigan ibora yo'q",
         [](ExamSavoli& s) {
             s.sttOptions.clear();
             s.options.clear();
             s.answerMs = 0;
         },
         std::nullopt, ExamVaqt::muddatsizTinglash},
    };
    for (const Hol& h : hollar) {
        yangila();
        ExamSavoli s = nutqSavoli(1);
        s.muddatsiz = true;
        s.answerMs = 15000;
        h.savol(s);
        boshlaVaBirinchiSavol(s);
        manba->holatlar.ushla();  // the first heartbeat stays in flight: no others
        manba->tugatishlar.qiymat(std::nullopt);
        oqibBoldi();
        if (h.xato) {
            nutq->tugat(NutqXatosi{*h.xato, std::nullopt});
            v->oldinga(0);
        }
        ASSERT_TRUE(b->nutqXato()) << h.nom;
        // The student tries again halfway; it fails again.
        v->oldinga(h.chegara / 2);
        b->mikBosildi();
        if (h.xato) {
            nutq->tugat(NutqXatosi{*h.xato, std::nullopt});
            v->oldinga(0);
        }
        v->oldinga(h.chegara - ExamVaqt::tik);
        EXPECT_EQ(b->faza(), Faza::javob) << h.nom;
        EXPECT_EQ(manba->sanoq("tugat"), 0) << h.nom;
        v->oldinga(2 * ExamVaqt::tik);
        EXPECT_EQ(b->faza(), Faza::vaqt) << h.nom;
        EXPECT_EQ(manba->chaqiruvlar.back(), "tugat vaqt") << h.nom;
        v->oldinga(ExamVaqt::yiqilish + ExamVaqt::natijaKutish);
        ASSERT_TRUE(b->yakun()) << h.nom;
        EXPECT_EQ(b->yakun()->sabab, QStringLiteral("vaqt")) << h.nom;
    }
}

// The student leaves the window while the answer is being checked and the verdict then says
// it was right: the window exit has already failed the exam, and that stands.
TEST_F(ExamSinovi, TekshirishPaytidaOynadanChiqilsaTogriHukmYiqilishniOzgartirmaydi) {
    boshlaVaBirinchiSavol(tanlovSavoli(1));
    oqibBoldi();
    Tamomlovchi<JavobNatijasi> hukmi = manba->javoblar.ushla();
    manba->tugatishlar.qiymat(std::nullopt);  // the lock's own "oyna" verdict
    manba->holatlar.qiymat(tugagan(natija(false, QStringLiteral("oyna"))));
    b->tanla(0);
    ASSERT_EQ(b->faza(), Faza::tekshirish);
    host.hodisa("chiqildi");
    v->oldinga(0);
    ASSERT_EQ(b->faza(), Faza::oyna);

    JavobNatijasi togri = hukm(true);
    togri.serverNow = Soat::hozir();
    hukmi.tugat(togri);
    v->oldinga(ExamVaqt::tekshirish);
    EXPECT_EQ(b->faza(), Faza::oyna) << "a late verdict does not undo the exit";
    v->oldinga(ExamVaqt::yiqilish);
    ASSERT_EQ(b->bosqich(), ExamBosqich::natija);
    EXPECT_EQ(manba->sanoq("savol"), 1) << "no next question after the exit";
    EXPECT_EQ(manba->sanoq("tugat oyna"), 1);
    ASSERT_TRUE(b->yakun());
    EXPECT_FALSE(b->yakun()->otdi);
    EXPECT_EQ(b->yakun()->sabab, QStringLiteral("oyna"));
    EXPECT_EQ(izlar, (std::vector<std::string>{"sanoq", "oqish1", "javob1", "tekshirish1",
                                               "oyna1", "yopildi", "natija"}));
}

// Hazard: a failure that is neither a connection error nor a refusal used to escape the
// exchange and leave its in-flight mark set or the question checking for good, locking the
// student in a dead exam. Each now counts as the server failing: the reconnect poll takes over.
TEST_F(ExamSinovi, KutilmaganXatodanKeyinQaytaUlanishDavomEttiradi) {
    const auto buzildi = [] { return std::runtime_error("javob o'qilmadi"); };
    struct Hol {
        const char* nom;
        std::function<void(ExamSinovi&)> tayyorla;  // with the first question's answer window open
        qint64 kutish;                              // until the exam is connected again
        std::string oxiri;
    };
    const std::vector<Hol> hollar = {
        {"yurak urishi",
         [&](ExamSinovi& t) {
             t.manba->holatlar.xato(buzildi());
             t.manba->holatlar.qiymat(jonli(tanlovSavoli(1)));
             t.manba->holatlar.ushla();
             t.v->oldinga(ExamVaqt::yurak);
         },
         ExamVaqt::qaytaUlanish, "javob1"},
        {"javob",
         [&](ExamSinovi& t) {
             t.manba->javoblar.xato(buzildi());
             t.manba->holatlar.qiymat(jonli(tanlovSavoli(1)));
             t.b->tanla(0);
             t.v->oldinga(0);
         },
         ExamVaqt::qaytaUlanish, "javob1"},
        {"qayta o'qish",
         [&](ExamSinovi& t) {
             t.manba->javoblar.xato(oflayn());
             t.manba->holatlar.xato(buzildi());
             t.manba->holatlar.qiymat(jonli(tanlovSavoli(1)));
             t.b->tanla(0);
             t.v->oldinga(ExamVaqt::qaytaUlanish);
         },
         ExamVaqt::qaytaUlanish, "javob1"},
        {"keyingi savol",
         [&](ExamSinovi& t) {
             t.manba->javoblar.qiymat(hukm(true));
             t.manba->savollar.xato(buzildi());
             t.manba->holatlar.qiymat(jonli(tanlovSavoli(2)));
             t.b->tanla(0);
             t.v->oldinga(ExamVaqt::tekshirish + ExamVaqt::togri);
         },
         ExamVaqt::qaytaUlanish, "oqish2"},
    };
    for (const Hol& h : hollar) {
        yangila();
        boshlaVaBirinchiSavol(tanlovSavoli(1));
        oqibBoldi();
        h.tayyorla(*this);
        EXPECT_EQ(b->uzilish(), AloqaXatoTuri::server) << h.nom;
        v->oldinga(h.kutish);
        EXPECT_FALSE(b->uzilish()) << h.nom;
        EXPECT_EQ(izlar.back(), h.oxiri) << h.nom;
        EXPECT_FALSE(b->yopilgan()) << h.nom;
    }
}

// A start that breaks in an unexpected way refuses the exam rather than hanging at 1.
TEST_F(ExamSinovi, BoshlanishKutilmaganXatodaRadEtiladi) {
    manba->boshlash.xato(std::runtime_error("buzuq javob"));
    yarat();
    b->boshla();
    v->oldinga(ExamVaqt::sanoq);
    EXPECT_EQ(radlar, std::vector<QString>{QStringLiteral("Server javob bermadi")});
    EXPECT_TRUE(b->yopilgan());
    EXPECT_EQ(manba->sanoq("savol"), 0);
}

// The server refuses the next question and, asked for the state, says none is issued: the
// station asks again only after a pause, never in a tight loop.
TEST_F(ExamSinovi, RadEtilganSavolBerilmaganBolsaPauzadanKeyinQaytaSoraladi) {
    boshlaVaBirinchiSavol(tanlovSavoli(1));
    oqibBoldi();
    manba->javoblar.qiymat(hukm(true));
    for (int i = 0; i < 2; ++i) {
        manba->savollar.xato(ExamRad(409, QStringLiteral("BERILMAGAN"), QStringLiteral("hali yo'q")));
        manba->holatlar.qiymat(berilmagan(1));
    }
    manba->savollar.qiymat(jonli(tanlovSavoli(2)));
    b->tanla(0);
    v->oldinga(ExamVaqt::tekshirish + ExamVaqt::togri);
    EXPECT_EQ(manba->sanoq("savol"), 2) << "the first question and the refused second";
    EXPECT_EQ(manba->sanoq("holat"), 1);
    v->oldinga(ExamVaqt::savolniQaytaSorash - 1);
    EXPECT_EQ(manba->sanoq("savol"), 2);
    v->oldinga(1);
    EXPECT_EQ(manba->sanoq("savol"), 3);
    EXPECT_EQ(manba->sanoq("holat"), 2);
    v->oldinga(ExamVaqt::savolniQaytaSorash);
    EXPECT_EQ(manba->sanoq("savol"), 4);
    EXPECT_EQ(b->savolTartibi(), 2);
    EXPECT_EQ(b->faza(), Faza::oqish);
}

}  // namespace
}  // namespace zumrak
