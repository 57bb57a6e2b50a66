#pragma once

// The waiting-list controller on virtual time, against a list service and an exam service whose
// replies the test gives by hand, so every overlap of requests can be staged.
#include "app/core/aloqa_xatosi.h"
#include "app/exam/exam_manba.h"
#include "app/exam/exam_rad.h"
#include "app/royxat/royxat_boshqaruv.h"

#include "ortaq/virtual_vaqt.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zumrak::sinov {

struct Sorov {
    Filtr filtr;
    QString query;
    std::optional<QString> kursor;
    Tamomlovchi<RoyxatSahifasi> javob;
};

class SohtaTesterManba : public TesterManba {
public:
    QCoro::Task<RoyxatSahifasi> royxat(Filtr filtr, int limit, QString query,
                                       std::optional<QString> kursor) override {
        EXPECT_EQ(limit, 50);
        auto s = std::make_shared<Sorov>(Sorov{filtr, query, kursor, {}});
        sorovlar.push_back(s);
        co_return co_await s->javob;
    }
    // The test is over: every request still waiting fails as offline, so the coroutine behind it
    // finishes (a frame left suspended for good is a leak).
    void ochiqlariniBekorQil() {
        for (const auto& s : sorovlar)
            s->javob.xatoBilanTugat(std::make_exception_ptr(
                AloqaXatosi(AloqaXatoTuri::oflayn, QStringLiteral("sinov tugadi"))));
    }
    std::vector<std::shared_ptr<Sorov>> sorovlar;
};

class SohtaExamManba : public ExamManba {
public:
    [[noreturn]] static void yoq() { throw std::logic_error("kutilmagan"); }
    QCoro::Task<ExamUrinishi> boshla(QString) override { yoq(); }
    QCoro::Task<ExamUrinishi> savol(QString) override { yoq(); }
    QCoro::Task<JavobNatijasi> javob(QString, QString, int) override { yoq(); }
    QCoro::Task<JavobNatijasi> nutqJavob(QString, QString, QString) override { yoq(); }
    QCoro::Task<std::optional<ExamNatijasi>> tugat(QString, std::optional<QString>) override {
        yoq();
    }
    QCoro::Task<ExamUrinishi> holat(QString) override { yoq(); }
    QCoro::Task<> qaytaOch(QString studentId) override {
        ochilganlar.append(studentId);
        co_await ochishJavobi;
    }
    // The test is over: a reopen still waiting fails as offline.
    void ochiqlariniBekorQil() {
        ochishJavobi.xatoBilanTugat(std::make_exception_ptr(
            AloqaXatosi(AloqaXatoTuri::oflayn, QStringLiteral("sinov tugadi"))));
    }
    QStringList ochilganlar;
    Tamomlovchi<> ochishJavobi;
};

inline Oquvchi qator(const QString& id, const QString& ism = {}, TesterKodi kod = TesterKodi::tayyor,
              bool canStart = true, Filtr filtr = Filtr::tayyor) {
    Oquvchi o;
    o.studentId = id;
    o.fullName = ism.isEmpty() ? QStringLiteral("Talaba ") + id : ism;
    o.code = kod;
    o.canStart = canStart;
    o.filter = filtr;
    return o;
}

inline RoyxatSahifasi sahifa(QList<Oquvchi> q, std::optional<QString> keyingi = std::nullopt,
                      int mos = -1) {
    RoyxatSahifasi s;
    for (Filtr f : barchaFiltrlar) s.counts[f] = 0;
    s.counts[Filtr::hammasi] = static_cast<int>(q.size());
    s.matched = mos < 0 ? static_cast<int>(q.size()) : mos;
    s.items = std::move(q);
    s.nextCursor = std::move(keyingi);
    return s;
}

inline std::exception_ptr uzilish(AloqaXatoTuri t) {
    return std::make_exception_ptr(AloqaXatosi(t, QStringLiteral("sinov")));
}

class RoyxatBoshqaruvTest : public ::testing::Test {
protected:
    void SetUp() override {
        vaqt = sinov::VirtualVaqt::ornat();
        reyestr = std::make_unique<Reyestr>();
        reyestr->almashtir(testerManbaProvider, std::shared_ptr<TesterManba>(manba));
        reyestr->almashtir(examManbaProvider, std::shared_ptr<ExamManba>(exam));
        b = reyestr->oqi(royxatProvider);
    }
    void TearDown() override {
        b.reset();
        reyestr.reset();
        // What the fakes still hold open ends now, and what waited on it or on a timer runs to
        // its end while the time source still serves it.
        manba->ochiqlariniBekorQil();
        exam->ochiqlariniBekorQil();
        yurgiz();
        vaqt->qolganlariniYurgiz();
        vaqt.reset();
        VaqtManbai::ornat(nullptr);
    }

    void yurgiz() { sinov::VirtualVaqt::hodisalarniYurgiz(); }
    std::shared_ptr<Sorov> oxirgi() { return manba->sorovlar.back(); }
    void javobBer(std::shared_ptr<Sorov> s, RoyxatSahifasi p) {
        s->javob.tugat(std::move(p));
        yurgiz();
    }
    void xatoBer(std::shared_ptr<Sorov> s, AloqaXatoTuri t) {
        s->javob.xatoBilanTugat(uzilish(t));
        yurgiz();
    }
    // The first load, answered with these rows.
    void yukla(QList<Oquvchi> q, std::optional<QString> keyingi = std::nullopt) {
        yurgiz();
        ASSERT_EQ(manba->sorovlar.size(), 1u);
        javobBer(oxirgi(), sahifa(std::move(q), std::move(keyingi)));
    }
    const RoyxatHolati& h() const { return b->holat(); }
    QString toast() const { return h().toast ? h().toast->xabar : QString(); }

    std::shared_ptr<sinov::VirtualVaqt> vaqt;
    std::shared_ptr<SohtaTesterManba> manba = std::make_shared<SohtaTesterManba>();
    std::shared_ptr<SohtaExamManba> exam = std::make_shared<SohtaExamManba>();
    std::unique_ptr<Reyestr> reyestr;
    std::shared_ptr<RoyxatBoshqaruv> b;
};

}  // namespace zumrak::sinov
