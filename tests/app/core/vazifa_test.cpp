#include "app/core/vaqt_manbai.h"
#include "app/core/vazifa.h"
#include "ortaq/kutib_ol.h"
#include "ortaq/virtual_vaqt.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace zumrak {
namespace {

class VazifaTest : public ::testing::Test {
protected:
    void SetUp() override { v = sinov::VirtualVaqt::ornat(); }
    void TearDown() override { VaqtManbai::ornat(nullptr); }
    std::shared_ptr<sinov::VirtualVaqt> v;
};

// An owner whose coroutine waits across a delay.
struct Egasi {
    Tirik tirik;
    int qiymat = 0;
    int* tashqi;

    QCoro::Task<> ishla() {
        Qorovul q = tirik.qorovul();
        int* const sanoq = tashqi;  // read before the wait: after it the owner may be gone
        co_await kut(100);
        ++*sanoq;  // the coroutine itself resumed
        if (!q) co_return;
        qiymat = 42;  // would touch freed memory if the guard did not hold
    }
};

TEST_F(VazifaTest, EgasiYoqolganKorutinaUngaTegmaydi) {
    int qaytdi = 0;
    auto egasi = std::make_unique<Egasi>();
    egasi->tashqi = &qaytdi;
    yolgaQoy(egasi->ishla());
    egasi.reset();
    v->oldinga(100);
    EXPECT_EQ(qaytdi, 1);

    auto tirigi = std::make_unique<Egasi>();
    tirigi->tashqi = &qaytdi;
    yolgaQoy(tirigi->ishla());
    v->oldinga(100);
    EXPECT_EQ(tirigi->qiymat, 42);
}

TEST_F(VazifaTest, QochganXatoStansiyaniTugatmaydi) {
    bool keyingisi = false;
    testing::internal::CaptureStderr();
    yolgaQoy([]() -> QCoro::Task<> {
        co_await kut(10);
        throw std::runtime_error("kutilmagan");
    }(), "sinov");
    v->oldinga(10);
    const std::string xato = testing::internal::GetCapturedStderr();
    EXPECT_NE(xato.find("kutilmagan"), std::string::npos);
    EXPECT_NE(xato.find("sinov"), std::string::npos);
    Taymer t = keyin(5, [&] { keyingisi = true; });
    v->oldinga(5);
    EXPECT_TRUE(keyingisi);
}

TEST_F(VazifaTest, TamomlovchiFaqatBirMartaTugaydi) {
    Tamomlovchi<int> t;
    int olindi = 0;
    yolgaQoy([](Tamomlovchi<int> t, int* olindi) -> QCoro::Task<> { *olindi = co_await t; }(t, &olindi));
    EXPECT_TRUE(t.tugat(7));
    EXPECT_EQ(olindi, 0) << "waiters resume through the event loop, not inside tugat";
    EXPECT_FALSE(t.tugat(8));
    EXPECT_FALSE(t.xatoBilanTugat(std::make_exception_ptr(std::runtime_error("kech"))));
    v->oldinga(0);
    EXPECT_EQ(olindi, 7);
    // Awaiting a finished one does not suspend.
    EXPECT_EQ(sinov::kutibOl([](Tamomlovchi<int> t) -> QCoro::Task<int> { co_return co_await t; }(t)), 7);
}

TEST_F(VazifaTest, TamomlovchiXatoniKutuvchigaYetkazadi) {
    Tamomlovchi<> t;
    t.xatoBilanTugat(std::make_exception_ptr(std::runtime_error("uzildi")));
    EXPECT_THROW(sinov::kutibOl([](Tamomlovchi<> t) -> QCoro::Task<> { co_await t; }(t)),
                 std::runtime_error);
}

}  // namespace
}  // namespace zumrak
