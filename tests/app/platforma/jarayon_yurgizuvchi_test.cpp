// The real process runner behind the install steps: exit code and both outputs, a program that
// does not exist, and a run that outlives its limit.
#include "app/platforma/jarayon_yurgizuvchi.h"
#include "ortaq/kutib_ol.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace zumrak {
namespace {

TEST(QtJarayonYurgizuvchi, CollectsExitCodeAndBothOutputs) {
    QtJarayonYurgizuvchi y;
#ifdef Q_OS_WIN
    const JarayonNatijasi n = sinov::kutibOl(
        y.yurgiz(QStringLiteral("cmd"), {QStringLiteral("/c"), QStringLiteral("echo chiqish& echo xato 1>&2& exit /b 3")}),
        30000);
#else
    const JarayonNatijasi n = sinov::kutibOl(
        y.yurgiz(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo chiqish; echo xato >&2; exit 3")}),
        30000);
#endif
    EXPECT_EQ(n.kod, 3);
    EXPECT_EQ(n.chiqish.trimmed(), QStringLiteral("chiqish"));
    EXPECT_EQ(n.xato.trimmed(), QStringLiteral("xato"));
}

TEST(QtJarayonYurgizuvchi, AMissingProgramIsAFailureWithAReason) {
    QtJarayonYurgizuvchi y;
    const JarayonNatijasi n = sinov::kutibOl(y.yurgiz(QStringLiteral("zumrak-bunday-dastur-yoq"), {}), 30000);
    EXPECT_EQ(n.kod, -1);
    EXPECT_TRUE(n.xato.startsWith(QStringLiteral("zumrak-bunday-dastur-yoq: "))) << n.xato.toStdString();
    EXPECT_FALSE(y.ajratibBoshla(QStringLiteral("zumrak-bunday-dastur-yoq"), {}));
}

#ifndef Q_OS_WIN
// A hung helper must not keep the updater busy for good.
TEST(QtJarayonYurgizuvchi, ARunPastItsLimitIsKilled) {
    QtJarayonYurgizuvchi y(300);
    QElapsedTimer t;
    t.start();
    const JarayonNatijasi n = sinov::kutibOl(y.yurgiz(QStringLiteral("sleep"), {QStringLiteral("30")}), 10000);
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(n.kod, -1);
    EXPECT_EQ(n.xato, QStringLiteral("sleep 300 ms ichida tugamadi"));
}
#endif

}  // namespace
}  // namespace zumrak
