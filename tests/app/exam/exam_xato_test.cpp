// Wrong answers on virtual time when the centre allows more than one: the server's verdict
// decides whether the exam goes on, a reconnect tells a counted wrong answer from a right one,
// and the question to continue from is never one already counted.
#include "exam_sinov.h"

#include <functional>

namespace zumrak {
namespace {

using sinov::ExamSinovi;
using sinov::oflayn;
using Izlar = std::vector<std::string>;

Izlar xatoOxirgilari(const Izlar& hammasi, std::size_t n) {
    return Izlar(hammasi.end() - static_cast<std::ptrdiff_t>(std::min(n, hammasi.size())),
                 hammasi.end());
}

// Hazard: the first wrong verdict failed the exam on the station whatever the server said, and
// no finish was sent, so the server's attempt stayed running.
TEST_F(ExamSinovi, XatoHukmdaUrinishHolatiHalQiladi) {
    struct Hol {
        const char* nom;
        JavobNatijasi hukm;
        Izlar oxiri;
        std::optional<bool> otdi;  // of the result shown; none while the exam goes on
    };
    JavobNatijasi davomEtadi = hukm(false);
    JavobNatijasi otdi = hukm(false);
    otdi.status = QStringLiteral("OTDI");
    otdi.result = natija(true);
    JavobNatijasi yiqildi = hukm(false);
    yiqildi.status = QStringLiteral("YIQILDI");
    yiqildi.result = natija(false, QStringLiteral("xato"));
    const std::vector<Hol> hollar = {
        {"urinish davom etadi", davomEtadi, {"tekshirish1", "notogri1", "oqish2"}, std::nullopt},
        {"oxirgi savol, ruxsat ichida: o'tdi", otdi,
         {"tekshirish1", "notogri1", "yopildi", "natija"}, true},
        {"xatolar chegarasiga yetdi", yiqildi, {"tekshirish1", "xato1", "yopildi", "natija"}, false},
    };
    for (const Hol& h : hollar) {
        yangila();
        boshlaVaBirinchiSavol(tanlovSavoli(1));
        oqibBoldi();
        manba->javoblar.qiymat(h.hukm);
        manba->savollar.qiymat(jonli(tanlovSavoli(2)));
        b->tanla(1);
        v->oldinga(ExamVaqt::tekshirish);
        v->oldinga(ExamVaqt::notogri - 1);
        EXPECT_EQ(b->savolTartibi(), 1) << h.nom;
        EXPECT_FALSE(b->yopilgan()) << h.nom;
        v->oldinga(1);
        EXPECT_EQ(xatoOxirgilari(izlar, h.oxiri.size()), h.oxiri) << h.nom;
        EXPECT_EQ(manba->sanoq("tugat"), 0) << h.nom << ": the server decided; nothing to tell it";
        if (!h.otdi) {
            EXPECT_FALSE(b->yopilgan()) << h.nom;
            EXPECT_EQ(qulfYoqlari(), std::vector<bool>{true}) << h.nom;
            continue;
        }
        ASSERT_TRUE(b->yakun()) << h.nom;
        EXPECT_EQ(b->yakun()->otdi, *h.otdi) << h.nom;
        EXPECT_EQ(b->yakun()->natija, h.hukm.result) << h.nom;
    }
}

// Hazard: after a reconnect, "the server counted the lost answer" was taken to mean it was
// right, so a counted wrong answer showed as correct.
TEST_F(ExamSinovi, QaytaUlanishdaHisoblanganJavobServerSanogigaQarab) {
    struct Hol {
        const char* nom;
        std::optional<int> togrilar;  // the server's count of right answers after the answer
        Izlar oxiri;
    };
    const std::vector<Hol> hollar = {
        {"to'g'ri edi", 1, {"tekshirish1", "togri1", "oqish2"}},
        {"xato edi", 0, {"tekshirish1", "notogri1", "oqish2"}},
        // Without the count and with mistakes allowed it cannot be told: nothing is claimed.
        {"aytib bo'lmaydi", std::nullopt, {"javob1", "tekshirish1", "oqish2"}},
    };
    for (const Hol& h : hollar) {
        yangila();
        ExamUrinishi birinchi = jonli(tanlovSavoli(1));
        birinchi.maxMistakes = 3;
        if (h.togrilar) birinchi.correctCount = 0;
        manba->boshlash.qiymat(berilmagan());
        manba->savollar.qiymat(birinchi);
        yarat();
        b->boshla();
        v->oldinga(ExamVaqt::sanoq);
        oqibBoldi();

        ExamUrinishi keyingi = jonli(tanlovSavoli(2));
        keyingi.maxMistakes = 3;
        keyingi.correctCount = h.togrilar;
        manba->javoblar.xato(oflayn());
        manba->holatlar.qiymat(keyingi);
        b->tanla(0);
        v->oldinga(ExamVaqt::qaytaUlanish + ExamVaqt::notogri);
        EXPECT_FALSE(b->uzilish()) << h.nom;
        EXPECT_EQ(xatoOxirgilari(izlar, h.oxiri.size()), h.oxiri) << h.nom;
        EXPECT_EQ(b->savolTartibi(), 2) << h.nom;
    }
}

// Hazard: the disconnect overlay and the list's toast named the question just answered right as
// the one to continue from.
TEST_F(ExamSinovi, UzilishdaDavomRaqamiHisoblanganSavolniAytmaydi) {
    boshlaVaBirinchiSavol(tanlovSavoli(1));
    oqibBoldi();
    manba->javoblar.qiymat(hukm(true));
    manba->savollar.xato(oflayn());
    manba->holatlar.xato(ExamRad(404, QStringLiteral("YOQ"), QStringLiteral("Urinish topilmadi")));
    b->tanla(0);
    v->oldinga(ExamVaqt::tekshirish);
    EXPECT_EQ(davomRaqami(b->savol(), b->faza(), b->urinish()), 2) << "right, not yet moved on";
    v->oldinga(ExamVaqt::togri);
    ASSERT_EQ(b->uzilish(), AloqaXatoTuri::oflayn);
    EXPECT_EQ(davomRaqami(b->savol(), b->faza(), b->urinish()), 2);
    v->oldinga(ExamVaqt::qaytaUlanish);
    ASSERT_EQ(yakunlar.size(), 1u);
    EXPECT_TRUE(yakunlar[0].uzilgan);
    EXPECT_EQ(yakunlar[0].savolRaqami, 2);
    EXPECT_EQ(yakunlar[0].xabar, QStringLiteral("Urinish topilmadi"));
}

}  // namespace
}  // namespace zumrak
