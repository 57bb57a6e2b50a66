#include "app/core/soat.h"
#include "app/core/vaqt_manbai.h"
#include "ortaq/virtual_vaqt.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zumrak {
namespace {

class VaqtTest : public ::testing::Test {
public:
    void SetUp() override { v = sinov::VirtualVaqt::ornat(); }
    void TearDown() override { VaqtManbai::ornat(nullptr); }
    std::shared_ptr<sinov::VirtualVaqt> v;
    std::vector<std::string> yozuv;
    auto yoz(std::string s) {
        return [this, s] { yozuv.push_back(s + "@" + std::to_string(v->monotonMs())); };
    }
};

struct VaqtHolati {
    const char* nom;
    std::function<void(VaqtTest&, std::vector<Taymer>&)> qur;
    qint64 oldinga;
    std::vector<std::string> kutilgan;
};

TEST_F(VaqtTest, TaymerlarVaqtTartibidaIshlaydi) {
    const std::vector<VaqtHolati> jadval = {
        {"vaqt tartibi",
         [](VaqtTest& t, auto& ts) {
             ts.push_back(keyin(300, t.yoz("c")));
             ts.push_back(keyin(100, t.yoz("a")));
             ts.push_back(keyin(200, t.yoz("b")));
         },
         1000, {"a@100", "b@200", "c@300"}},
        {"teng vaqt: qo'yilish tartibi",
         [](VaqtTest& t, auto& ts) {
             ts.push_back(keyin(50, t.yoz("1")));
             ts.push_back(keyin(50, t.yoz("2")));
         },
         50, {"1@50", "2@50"}},
        {"muddatidan oldin hech narsa",
         [](VaqtTest& t, auto& ts) { ts.push_back(keyin(101, t.yoz("x"))); }, 100, {}},
        {"bekor qilingan ishlamaydi",
         [](VaqtTest& t, auto& ts) {
             ts.push_back(keyin(10, t.yoz("x")));
             ts.push_back(keyin(5, t.yoz("y")));
             ts.front().bekor();
         },
         100, {"y@5"}},
        {"davriy har safar va oraliq taymer bilan aralash",
         [](VaqtTest& t, auto& ts) {
             ts.push_back(harSafar(100, t.yoz("d")));
             ts.push_back(keyin(150, t.yoz("k")));
         },
         350, {"d@100", "k@150", "d@200", "d@300"}},
        {"ish ichida qo'yilgan taymer shu qadamda ishlaydi",
         [](VaqtTest& t, auto& ts) {
             ts.push_back(keyin(10, [&t, &ts] {
                 t.yoz("a")();
                 ts.push_back(keyin(10, t.yoz("b")));
             }));
         },
         30, {"a@10", "b@20"}},
        {"o'zini bekor qilgan davriy",
         [](VaqtTest& t, auto& ts) {
             ts.push_back(harSafar(10, [&t, &ts] {
                 t.yoz("p")();
                 if (t.yozuv.size() == 2) ts[0].bekor();
             }));
         },
         100, {"p@10", "p@20"}},
    };
    for (const auto& h : jadval) {
        SetUp();
        yozuv.clear();
        std::vector<Taymer> ts;
        ts.reserve(8);
        h.qur(*this, ts);
        v->oldinga(h.oldinga);
        EXPECT_EQ(yozuv, h.kutilgan) << h.nom;
    }
}

TEST_F(VaqtTest, TutqichYoqolgandaTaymerBekorBoladi) {
    {
        Taymer t = keyin(10, yoz("x"));
        EXPECT_TRUE(t.faol());
    }
    v->oldinga(100);
    EXPECT_TRUE(yozuv.empty());
    EXPECT_EQ(v->faolTaymerlar(), 0u);

    Taymer bir = keyin(10, yoz("bir"));
    bir = keyin(20, yoz("ikki"));  // the replaced timer must not fire
    v->oldinga(100);
    EXPECT_EQ(yozuv, (std::vector<std::string>{"ikki@120"}));
    EXPECT_FALSE(bir.faol());
}

TEST_F(VaqtTest, SoatVirtualVaqtBilanYuradi) {
    const QDateTime boshi = Soat::hozir();
    v->oldinga(90'000);
    EXPECT_EQ(boshi.msecsTo(Soat::hozir()), 90'000);
    EXPECT_EQ(Soat::hozir().timeSpec(), Qt::UTC);
}

TEST(HaqiqiyVaqt, BirMartalikVaTaymerlarIshlaydi) {
    VaqtManbai::ornat(nullptr);
    bool ishladi = false;
    Taymer t = keyin(5, [&] { ishladi = true; });
    QDeadlineTimer muddat(2000);
    while (!ishladi && !muddat.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(ishladi);
    EXPECT_FALSE(t.faol());
}

}  // namespace
}  // namespace zumrak
