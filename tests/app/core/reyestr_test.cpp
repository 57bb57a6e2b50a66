/*
 * Checks the Reyestr registry. Providers build their value on first read and cache it, and a
 * builder may read other providers. almashtir installs a value or a lazy builder in place of the
 * default. A builder that throws leaves nothing cached. yangila pushes a new value to listeners
 * registered by kuzat until kuzatmaslik is called. Callbacks given to yoqotilganda run in reverse
 * order when the registry is destroyed, even if one of them throws.
 */
#include "app/core/reyestr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zumrak {
namespace {

struct Xizmat {
    int qiymat;
};

// The default builder yields 1; hosilaProvider reads this provider and multiplies by 10, so the
// result shows which value the registry used.
const Provider<Xizmat> xizmatProvider{QStringLiteral("xizmatProvider"), [](Reyestr&) {
                                          return std::make_shared<Xizmat>(Xizmat{1});
                                      }};
// Stands for a provider with no usable default: reading it without an override must throw
// HolatXatosi.
const Provider<Xizmat> berilmaganProvider{QStringLiteral("berilmaganProvider"),
                                          [](Reyestr&) -> std::shared_ptr<Xizmat> {
                                              throw HolatXatosi("berilmaganProvider berilmagan");
                                          }};
const Provider<Xizmat> hosilaProvider{QStringLiteral("hosilaProvider"), [](Reyestr& r) {
                                          return std::make_shared<Xizmat>(
                                              Xizmat{r.oqi(xizmatProvider)->qiymat * 10});
                                      }};

TEST(Reyestr, StandartBirinchiOqishdaQuriladiVaSaqlanadi) {
    Reyestr r;
    auto a = r.oqi(xizmatProvider);
    EXPECT_EQ(a->qiymat, 1);
    EXPECT_EQ(r.oqi(xizmatProvider), a);
    // The derived value, 1 × 10 = 10, proves that one builder can read another provider from
    // inside the same registry.
    EXPECT_EQ(r.oqi(hosilaProvider)->qiymat, 10);
}

TEST(Reyestr, AlmashtirishStandartniYopadi) {
    Reyestr r;
    r.almashtir(xizmatProvider, std::make_shared<Xizmat>(Xizmat{5}));
    // The override of 5 is what hosilaProvider sees: 5 × 10 = 50.
    EXPECT_EQ(r.oqi(hosilaProvider)->qiymat, 50);

    int qurildi = 0;
    r.almashtir<Xizmat>(berilmaganProvider, [&](Reyestr&) {
        ++qurildi;
        return std::make_shared<Xizmat>(Xizmat{9});
    });
    EXPECT_EQ(qurildi, 0) << "a builder runs on first read, not when installed";
    EXPECT_EQ(r.oqi(berilmaganProvider)->qiymat, 9);
    // The second read returns the cached value, so the counter stays at 1.
    r.oqi(berilmaganProvider);
    EXPECT_EQ(qurildi, 1);
}

TEST(Reyestr, BerilmaganYozuvHolatXatosiBilanTugaydi) {
    Reyestr r;
    try {
        r.oqi(berilmaganProvider);
        FAIL();
    } catch (const HolatXatosi& e) {
        EXPECT_STREQ(e.what(), "berilmaganProvider berilmagan");
    }
    // A failed build is not cached as a value: an override given later still works.
    r.almashtir(berilmaganProvider, std::make_shared<Xizmat>(Xizmat{3}));
    EXPECT_EQ(r.oqi(berilmaganProvider)->qiymat, 3);
}

TEST(Reyestr, YangilashTinglovchilargaAytadi) {
    Reyestr r;
    std::vector<int> korildi;
    const int t = r.kuzat<Xizmat>(xizmatProvider, [&](const std::shared_ptr<Xizmat>& x) {
        korildi.push_back(x ? x->qiymat : -1);
    });
    r.yangila(xizmatProvider, std::make_shared<Xizmat>(Xizmat{2}));
    // A null value reaches the listener as a null pointer, recorded as -1.
    r.yangila(xizmatProvider, std::shared_ptr<Xizmat>());
    r.kuzatmaslik(t);
    r.yangila(xizmatProvider, std::make_shared<Xizmat>(Xizmat{4}));
    EXPECT_EQ(korildi, (std::vector<int>{2, -1}));
    // yangila still stores the value after the listener is removed; only notifying stops.
    EXPECT_EQ(r.oqi(xizmatProvider)->qiymat, 4);
}

TEST(Reyestr, YoqotishlarTeskariTartibdaVaXatogaQaramay) {
    std::vector<std::string> tartib;
    {
        Reyestr r;
        r.yoqotilganda([&] { tartib.push_back("birinchi"); });
        r.yoqotilganda([&] {
            tartib.push_back("ikkinchi");
            throw std::runtime_error("yiqildi");
        });
        r.yoqotilganda([&] { tartib.push_back("uchinchi"); });
        // stderr is captured while the registry is destroyed, so anything written there during
        // cleanup stays out of the test output.
        testing::internal::CaptureStderr();
    }
    testing::internal::GetCapturedStderr();
    // The callbacks run last-registered first, and the throw in the middle one does not stop the
    // first.
    EXPECT_EQ(tartib, (std::vector<std::string>{"uchinchi", "ikkinchi", "birinchi"}));
}

}  // namespace
}  // namespace zumrak
