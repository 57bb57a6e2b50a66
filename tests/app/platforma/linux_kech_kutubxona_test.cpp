// Libraries opened on first use: a table is filled whole or not at all, and says why not.
#include "app/platforma/posix_kech_kutubxona.h"

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

// Declared for its type only: no library has it.
extern "C" int zumrak_bunday_funksiya_yoq(int);

namespace zumrak {
namespace {

#define LIBC(X) X(strlen) X(atoi)
struct Libc {
    LIBC(ZUMRAK_KECH_MAYDON)
};
#define YARIM(X) X(strlen) X(zumrak_bunday_funksiya_yoq) X(atoi)
struct Yarim {
    YARIM(ZUMRAK_KECH_MAYDON)
};

TEST(KechKutubxona, JadvalButunYokiUmumanYoq) {
    const auto libc = kechYukla<Libc>("libc.so.6", ZUMRAK_KECH_TOLDIR(Libc, LIBC));
    ASSERT_TRUE(libc.ok) << libc.xato;
    EXPECT_EQ(libc.j.strlen("uchta"), 5u);
    EXPECT_EQ(libc.j.atoi("-4"), -4);
    EXPECT_TRUE(libc.xato.empty());

    const auto yarim = kechYukla<Yarim>("libc.so.6", ZUMRAK_KECH_TOLDIR(Yarim, YARIM));
    EXPECT_FALSE(yarim.ok);
    EXPECT_NE(yarim.xato.find("zumrak_bunday_funksiya_yoq"), std::string::npos) << yarim.xato;

    bool soraldi = false;
    const auto yoq = kechYukla<Libc>("libzumrak-bunday-yoq.so.9", [&](KechKutubxona&, Libc&) {
        soraldi = true;
        return true;
    });
    EXPECT_FALSE(yoq.ok);
    EXPECT_FALSE(soraldi);
    EXPECT_NE(yoq.xato.find("libzumrak-bunday-yoq.so.9"), std::string::npos) << yoq.xato;
}

}  // namespace
}  // namespace zumrak
