// The stretch before the first question on virtual time: the attempt kept alive while the first
// question is long in coming, an attempt cut off before its first question taken up again, and
// the deadline of the steps before it.
#include "exam_sinov.h"

#include <functional>

namespace zumrak {
namespace {

using sinov::ExamSinovi;
using sinov::oflayn;
using Izlar = std::vector<std::string>;

// Hazard: nothing reached the server between the start and the first question, so a first
// question long in coming let the server mark the attempt interrupted before the student saw it.
TEST_F(ExamSinovi, BirinchiSavolKechiksaYurakUrishiUrinishniTirikTutadi) {
    auto start = manba->boshlash.ushla();
    auto birinchi = manba->savollar.ushla();
    manba->holatlar.qiymat(berilmagan());
    manba->holatlar.qiymat(berilmagan());
    yarat();
    b->boshla();
    v->oldinga(10000);
    EXPECT_EQ(manba->sanoq("holat"), 0) << "nothing to keep alive before the start";

    start.tugat(berilmagan());
    v->oldinga(0);
    EXPECT_EQ(manba->sanoq("savol"), 1) << "the countdown is long over";
    v->oldinga(ExamVaqt::yurak - 1);
    EXPECT_EQ(manba->sanoq("holat"), 0);
    v->oldinga(1);
    EXPECT_EQ(manba->sanoq("holat"), 1) << "5 s after the start";
    v->oldinga(ExamVaqt::yurak);
    EXPECT_EQ(manba->sanoq("holat"), 2);
    EXPECT_EQ(b->bosqich(), ExamBosqich::sanoq);
    EXPECT_FALSE(b->uzilish());

    birinchi.tugat(jonli(tanlovSavoli(1)));
    v->oldinga(0);
    EXPECT_EQ(b->bosqich(), ExamBosqich::savol);
    EXPECT_EQ(b->faza(), Faza::oqish);
    EXPECT_TRUE(yakunlar.empty());
}

// Hazard: the centre's clock stepping forward during the countdown (or a stall of ~30 s) left
// the fresh attempt interrupted before its first question, and the student went back to the list.
TEST_F(ExamSinovi, BirinchiSavoldanOldinUzilganYangiUrinishDarholDavomEtadi) {
    ExamUrinishi uzilgan = berilmagan();
    uzilgan.questionState = SavolHolati::uzilgan;
    ExamUrinishi davom = berilmagan();
    davom.resumed = true;
    ExamUrinishi boshqa = berilmagan();
    boshqa.attemptId = QStringLiteral("a2");
    struct Hol {
        const char* nom;
        bool yangi;  // the start made a fresh attempt
        std::function<void(sinov::SinovManba&)> keyin;  // what follows the "interrupted"
        int boshlashlar;
        std::optional<QString> xabar;  // empty optional: the exam goes on
        int bekorTugatish;
    };
    const std::vector<Hol> hollar = {
        {"davom etdi", true,
         [&](sinov::SinovManba& m) {
             m.boshlash.qiymat(davom);
             m.savollar.qiymat(jonli(tanlovSavoli(1)));
         },
         2, std::nullopt, 0},
        {"yana uzilgan: bir marta", true,
         [&](sinov::SinovManba& m) {
             m.boshlash.qiymat(davom);
             m.savollar.qiymat(uzilgan);
         },
         2, QString(), 0},
        {"rad etildi", true,
         [&](sinov::SinovManba& m) {
             m.boshlash.xato(ExamRad(409, QStringLiteral("EXAM_DAVOM_ETMOQDA"),
                                     QStringLiteral("Bu o'quvchi hozir boshqa stansiyada examda")));
         },
         2, QStringLiteral("Bu o'quvchi hozir boshqa stansiyada examda"), 0},
        {"boshqa urinish", true, [&](sinov::SinovManba& m) { m.boshlash.qiymat(boshqa); }, 2,
         QString(), 1},
        {"davom ettirilgan urinish", false, [](sinov::SinovManba&) {}, 1, QString(), 0},
    };
    for (const Hol& h : hollar) {
        yangila();
        ExamUrinishi start = berilmagan();
        start.resumed = !h.yangi;
        manba->boshlash.qiymat(start);
        manba->savollar.qiymat(uzilgan);
        h.keyin(*manba);
        manba->tugatishlar.qiymat(std::nullopt);
        yarat();
        b->boshla();
        v->oldinga(ExamVaqt::sanoq);
        EXPECT_EQ(manba->sanoq("boshla"), h.boshlashlar) << h.nom;
        EXPECT_EQ(manba->sanoq("tugat -"), h.bekorTugatish) << h.nom;
        EXPECT_TRUE(radlar.empty()) << h.nom;
        if (!h.xabar) {
            EXPECT_TRUE(yakunlar.empty()) << h.nom;
            EXPECT_EQ(izlar, (Izlar{"sanoq", "oqish1"})) << h.nom;
            EXPECT_EQ(qulfYoqlari(), std::vector<bool>{true}) << h.nom << ": the lock stays on";
            continue;
        }
        ASSERT_EQ(yakunlar.size(), 1u) << h.nom;
        EXPECT_TRUE(yakunlar[0].uzilgan) << h.nom;
        EXPECT_EQ(yakunlar[0].savolRaqami, 1) << h.nom;
        EXPECT_EQ(yakunlar[0].xabar.value_or(QString()), *h.xabar) << h.nom;
        EXPECT_EQ(qulfYoqlari(), (std::vector<bool>{true, false})) << h.nom;
    }
}

// Hazard: a step before the first question that never ended (a host that does not answer the
// lock call, a start or an earlier verdict stuck on the line) held the countdown at 1 for good.
TEST_F(ExamSinovi, BirinchiSavolgachaQadamlarMuddatdaRadEtiladi) {
    struct Hol {
        const char* nom;
        std::function<void(ExamSinovi&)> tayyorla;   // before the start
        std::function<void(ExamSinovi&)> boshlagach;  // right after it
        QString rad;
        qint64 radVaqti;                             // after the start
        std::function<void(ExamSinovi&)> keyin;       // what arrives after the refusal
        int bekorTugatish;
    };
    // A host that keeps "yoq" true unanswered (a dropped reply would read as "no service") and
    // releases at once.
    auto jimJavoblar = std::make_shared<std::vector<kanal::UsulJavobi>>();
    const auto jimQulf = [jimJavoblar](ExamSinovi& t) {
        t.host.javob = [jimJavoblar](const kanal::UsulChaqiruvi& c, kanal::UsulJavobi& j) {
            if (c.argumentlar["qulf"].mantiqiyYoki(false))
                jimJavoblar->push_back(j);
            else
                j.natija(true);
        };
    };
    const auto hech = [](ExamSinovi&) {};
    auto start = std::make_shared<Tamomlovchi<ExamUrinishi>>();
    const std::vector<Hol> hollar = {
        {"oldingi hukm yetkazilmayapti",
         [](ExamSinovi& t) {
             sinov::kuzat(t.jurnal->yoz(KutilayotganYiqilish{QStringLiteral("a0"),
                                                              QStringLiteral("fokus"), Soat::hozir()}));
             t.v->oldinga(0);
             t.manba->tugatishlar.ushla();
         },
         hech, ExamBoshqaruvi::muddatRadi(BoshlashQadami::oldingiHukm), ExamVaqt::boshlashMuddati,
         hech, 0},
        {"start javob bermayapti", [start](ExamSinovi& t) { *start = t.manba->boshlash.ushla(); },
         hech, ExamBoshqaruvi::muddatRadi(BoshlashQadami::boshlash), ExamVaqt::boshlashMuddati,
         // The attempt the server started after all is dropped without a mark.
         [start](ExamSinovi& t) {
             t.manba->tugatishlar.qiymat(std::nullopt);
             start->tugat(berilmagan());
         },
         1},
        {"qulf muddatgacha yoqilmadi",
         [start, jimQulf](ExamSinovi& t) {
             jimQulf(t);
             *start = t.manba->boshlash.ushla();
             t.manba->tugatishlar.qiymat(std::nullopt);
         },
         [start](ExamSinovi& t) {
             t.v->oldinga(ExamVaqt::boshlashMuddati - 2000);
             start->tugat(berilmagan());
         },
         ExamBoshqaruvi::muddatRadi(BoshlashQadami::qulf), ExamVaqt::boshlashMuddati, hech, 1},
        // The lock call's own time limit ends the start well before the deadline.
        {"qulf kanali javob bermaydi",
         [jimQulf](ExamSinovi& t) {
             jimQulf(t);
             t.manba->boshlash.qiymat(berilmagan());
             t.manba->tugatishlar.qiymat(std::nullopt);
         },
         hech, QStringLiteral("Exam qulfi yoqilmadi — exam boshlanmadi"),
         PlatformaQulfKanali::javobMuddatiMs, hech, 1},
    };
    for (const Hol& h : hollar) {
        yangila();
        h.tayyorla(*this);
        yarat();
        const QDateTime boshi = Soat::hozir();
        b->boshla();
        h.boshlagach(*this);
        v->oldinga(h.radVaqti - boshi.msecsTo(Soat::hozir()) - 1);
        EXPECT_TRUE(radlar.empty()) << h.nom;
        v->oldinga(1);
        EXPECT_EQ(radlar, std::vector<QString>{h.rad}) << h.nom;
        h.keyin(*this);
        v->oldinga(60000);
        EXPECT_EQ(radlar.size(), 1u) << h.nom;
        EXPECT_EQ(manba->sanoq("savol"), 0) << h.nom;
        EXPECT_EQ(manba->sanoq("tugat -"), h.bekorTugatish) << h.nom;
        EXPECT_FALSE(qulf->bandmi()) << h.nom;
        const std::vector<bool> yoqlar = qulfYoqlari();
        EXPECT_TRUE(yoqlar.empty() || !yoqlar.back()) << h.nom << ": the host was let go";
        EXPECT_TRUE(yakunlar.empty()) << h.nom;
    }
}

// Hazard: a start held up by an earlier exam's verdict showed nothing but a countdown stuck at
// "1"; the operator could not tell why the exam waited.
TEST_F(ExamSinovi, OldingiHukmKutilayotganiSanoqdaAytiladi) {
    // The earlier exam's window exit: its first try is refused, the next comes 3 s later.
    auto qulflandi = sinov::kuzat(qulf->boshla(QStringLiteral("a0"), ExamBoshqaruvi::qulfHukminiYubor(manba)));
    v->oldinga(0);
    ASSERT_TRUE(qulflandi->tugadimi());
    ASSERT_EQ(qulflandi->xatoMatni(), "");
    manba->tugatishlar.xato(ExamRad(403, std::nullopt, QStringLiteral("Boshqa stansiya")));
    manba->tugatishlar.qiymat(std::nullopt);
    host.hodisa("chiqildi");
    v->oldinga(0);
    sinov::kuzat(qulf->tugat());
    v->oldinga(0);
    ASSERT_TRUE(qulf->yuborilmoqdami());

    manba->boshlash.ushla();
    yarat();
    b->boshla();
    v->oldinga(0);
    EXPECT_EQ(b->oldingiHukm(),
              QStringLiteral("Exam a0 natijasi (\"oyna\") serverga yetmadi: server rad etdi (403): "
                             "Boshqa stansiya"))
        << "a failure is told at once";
    EXPECT_EQ(manba->sanoq("boshla"), 0);
    v->oldinga(2999);
    EXPECT_TRUE(b->oldingiHukm());
    v->oldinga(1);
    EXPECT_FALSE(b->oldingiHukm()) << "delivered: the start goes on";
    EXPECT_EQ(manba->sanoq("boshla"), 1);
    EXPECT_EQ(manba->sanoq("tugat oyna"), 2);

    // A verdict left by an earlier run, on its way: said once the countdown would be at "1".
    yangila();
    sinov::kuzat(jurnal->yoz(KutilayotganYiqilish{QStringLiteral("a0"), QStringLiteral("fokus"),
                                                  Soat::hozir()}));
    v->oldinga(0);
    auto tugat = manba->tugatishlar.ushla();
    manba->boshlash.ushla();
    yarat();
    b->boshla();
    v->oldinga(ExamVaqt::sanoq - ExamVaqt::oldingiHukmKorinishi - 1);
    EXPECT_FALSE(b->oldingiHukm());
    v->oldinga(1);
    EXPECT_EQ(b->oldingiHukm(), QString());
    EXPECT_EQ(b->sanoqRaqami(), 1);
    tugat.tugat(std::nullopt);
    v->oldinga(0);
    EXPECT_FALSE(b->oldingiHukm());
    EXPECT_EQ(manba->sanoq("boshla"), 1);
}

}  // namespace
}  // namespace zumrak
