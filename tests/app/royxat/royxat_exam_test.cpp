// From the list into an exam and back: the exam controller's outcome flows through the list
// controller, which reloads the list and decides which confirmation opens next.
#include "app/royxat/royxat_boshqaruv.h"

#include "../exam/exam_sinov.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zumrak {
namespace {

using sinov::ExamSinovi;

// Every list request waits until the test answers it.
class QolRoyxat : public TesterManba {
public:
    QCoro::Task<RoyxatSahifasi> royxat(Filtr, int, QString, std::optional<QString>) override {
        Tamomlovchi<RoyxatSahifasi> t;
        javoblar.push_back(t);
        co_return co_await t;
    }
    void javobBer(QList<Oquvchi> qatorlar) {
        RoyxatSahifasi s;
        for (Filtr f : barchaFiltrlar) s.counts[f] = 0;
        s.counts[Filtr::hammasi] = static_cast<int>(qatorlar.size());
        s.matched = static_cast<int>(qatorlar.size());
        s.items = std::move(qatorlar);
        javoblar.back().tugat(std::move(s));
        sinov::VirtualVaqt::hodisalarniYurgiz();
    }
    // The test is over: every request still waiting fails as offline.
    void ochiqlariniBekorQil() {
        for (auto& t : javoblar)
            t.xatoBilanTugat(std::make_exception_ptr(
                AloqaXatosi(AloqaXatoTuri::oflayn, QStringLiteral("sinov tugadi"))));
    }
    std::vector<Tamomlovchi<RoyxatSahifasi>> javoblar;
};

class RoyxatdanExamga : public ExamSinovi {
protected:
    void SetUp() override {
        ExamSinovi::SetUp();
        oquvchi = qator(TesterKodi::tayyor, true);
        reyestr.almashtir(testerManbaProvider, std::shared_ptr<TesterManba>(royxatManba));
        reyestr.almashtir(examManbaProvider, std::shared_ptr<ExamManba>(manba));
        royxat = reyestr.oqi(royxatProvider);
        v->oldinga(0);
        royxatManba->javobBer({oquvchi});
    }
    void TearDown() override {
        b.reset();
        royxat.reset();
        royxatManba->ochiqlariniBekorQil();
        ExamSinovi::TearDown();
    }

    Oquvchi qator(TesterKodi kod, bool canStart) const {
        Oquvchi o;
        o.studentId = QStringLiteral("s1");
        o.fullName = QStringLiteral("Ali Valiyev");
        o.code = kod;
        o.canStart = canStart;
        o.step = Qadam{3, QadamTuri::lugat, QStringLiteral("Food"), 2};
        return o;
    }

    // Opens the confirmation, starts, and fails the first question with a wrong answer; the
    // result view is then showing.
    void examniYiqit() {
        royxat->och(oquvchi);
        royxat->boshla();
        ASSERT_EQ(royxat->holat().ekran, Ekran::exam);
        manba->boshlash.qiymat(berilmagan());
        manba->savollar.qiymat(jonli(tanlovSavoli(1)));
        b = std::make_unique<ExamBoshqaruvi>(
            manba, nutq, *royxat->holat().examdagi, ovoz, qulf,
            [this](QString m) { royxat->examRad(m); },
            [this](ExamYakuni y) { royxat->examYopildi(y); });
        b->boshla();
        v->oldinga(ExamVaqt::sanoq);
        oqibBoldi();
        JavobNatijasi xato = hukm(false);
        xato.status = QStringLiteral("YIQILDI");  // a wrong answer ends the exam when the server says so
        xato.result = natija(false, QStringLiteral("xato"));
        manba->javoblar.qiymat(xato);
        b->tanla(1);
        v->oldinga(ExamVaqt::tekshirish + ExamVaqt::yiqilish);
        ASSERT_EQ(b->bosqich(), ExamBosqich::natija);
    }

    Reyestr reyestr;
    std::shared_ptr<QolRoyxat> royxatManba = std::make_shared<QolRoyxat>();
    std::shared_ptr<RoyxatBoshqaruv> royxat;
};

// The operator asks for a retake on the result view: back on the list, once it has reloaded,
// the dialog that reopens the failed step opens for that student; reopening turns it into the
// start confirmation.
TEST_F(RoyxatdanExamga, QaytaTopshirishQaytaOchishTasdiginiOchadi) {
    examniYiqit();
    b->natijadanChiq(false, true);
    EXPECT_EQ(royxat->holat().ekran, Ekran::royxat);
    EXPECT_FALSE(royxat->holat().tasdiq) << "nothing opens before the list has reloaded";

    const Oquvchi yiqilgan = qator(TesterKodi::qayta, false);
    royxatManba->javobBer({yiqilgan});
    ASSERT_TRUE(royxat->holat().tasdiq);
    EXPECT_EQ(*royxat->holat().tasdiq, yiqilgan);
    EXPECT_EQ(royxat->holat().tanlangan, yiqilgan);

    yolgaQoy(royxat->qaytaOch());
    v->oldinga(0);
    EXPECT_EQ(manba->chaqiruvlar.back(), "qaytaOch s1");
    const Oquvchi ochilgan = qator(TesterKodi::tayyor, true);
    royxatManba->javobBer({ochilgan});
    EXPECT_EQ(royxat->holat().tasdiq, ochilgan);
    ASSERT_TRUE(royxat->holat().toast);
    EXPECT_EQ(royxat->holat().toast->xabar, QStringLiteral("Exam qayta ochildi"));
}

// Without the retake, or with a row that cannot be reopened, the list just comes back.
TEST_F(RoyxatdanExamga, QaytaTopshirishSoralmasaYokiBolmasaTasdiqOchilmaydi) {
    struct Hol {
        const char* nom;
        bool qayta;
        Oquvchi qaytaYuklangan;
    };
    const std::vector<Hol> hollar = {
        {"qayta so'ralmadi", false, qator(TesterKodi::qayta, false)},
        {"qator qayta ochilmaydi", true, qator(TesterKodi::blok, false)},
    };
    for (const Hol& h : hollar) {
        yangila();
        examniYiqit();
        b->natijadanChiq(false, h.qayta);
        royxatManba->javobBer({h.qaytaYuklangan});
        EXPECT_EQ(royxat->holat().ekran, Ekran::royxat) << h.nom;
        EXPECT_FALSE(royxat->holat().tasdiq) << h.nom;
        EXPECT_EQ(royxat->holat().tanlangan, h.qaytaYuklangan) << h.nom;
    }
}

}  // namespace
}  // namespace zumrak
