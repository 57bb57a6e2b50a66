// What scripts/olchov reads from /proc and from Google Benchmark, and the targets it judges by:
// a misread here prints a wrong figure in README without any other sign.
#include "bench/olchov/olchov_hisob.h"

#include <gtest/gtest.h>

namespace zumrak::olchov {
namespace {

TEST(OlchovHisob, ProcStat_ShouldAddUserAndSystemTicks_WhateverTheCommandName) {
    // utime (field 14) = 1500, stime (field 15) = 250.
    const QByteArray ortasi = " S 1 2 3 4 5 6 7 8 9 10 1500 250 11 12 20 0 4 0 100 0 0\n";
    EXPECT_EQ(protsessorTaktlari("4242 (zumrak_exam)" + ortasi), 1750);
    // A name may hold spaces and parentheses; only the last ')' ends it.
    EXPECT_EQ(protsessorTaktlari("4242 (a) b (c) S)" + ortasi), 1750);
    EXPECT_EQ(protsessorTaktlari(""), std::nullopt);
    EXPECT_EQ(protsessorTaktlari("4242 (x) S 1 2"), std::nullopt);
    EXPECT_EQ(protsessorTaktlari("4242 (x) S 1 2 3 4 5 6 7 8 9 10 abc 250 11"), std::nullopt);
}

TEST(OlchovHisob, ProcStatus_ShouldGiveThePeakNotTheCurrentSize) {
    const QByteArray status = "Name:\tzumrak_exam\nVmPeak:\t  900000 kB\nVmSize:\t  800000 kB\n"
                              "VmHWM:\t   123456 kB\nVmRSS:\t   100000 kB\n";
    EXPECT_EQ(tepaXotiraKb(status), 123456);
    EXPECT_EQ(tepaXotiraKb("Name:\tx\nVmRSS:\t 1 kB\n"), std::nullopt);  // a kernel thread
    EXPECT_EQ(tepaXotiraKb("VmHWM:\t 12 MB\n"), std::nullopt);
}

TEST(OlchovHisob, FirstFrameReport_ShouldTellTheSignInWaitFromTheStationsOwnPart) {
    const auto h = kadrHisoboti("kadr 430 kirish 310\noyna 10 10 1280 720 1\n");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->kadrMs, 430);
    EXPECT_EQ(h->ozMs(), 120);
    // The bare window reports no sign-in: all of it is its own.
    EXPECT_EQ(kadrHisoboti("kadr 60\n")->ozMs(), 60);
    // A line still being written is no report yet.
    EXPECT_EQ(kadrHisoboti("kadr 43"), std::nullopt);
    EXPECT_EQ(kadrHisoboti("oyna 1 2\nkadr 4\n"), std::nullopt);
}

TEST(OlchovHisob, Mediana) {
    EXPECT_EQ(mediana({}), std::nullopt);
    EXPECT_EQ(mediana({5}), 5);
    EXPECT_EQ(mediana({9, 1, 5}), 5);
    EXPECT_EQ(mediana({4, 1, 3, 2}), 2.5);
}

// CPU time, as the targets mean it; a benchmark timing itself reports its own figure as real time.
TEST(OlchovHisob, BenchmarkReport_ShouldTakeTheMedianOfRepeatedOnes_AndConvertUnits) {
    const QByteArray json = R"({"context": {}, "benchmarks": [
      {"name": "A", "run_name": "A", "run_type": "iteration", "real_time": 10, "time_unit": "us"},
      {"name": "A", "run_name": "A", "run_type": "iteration", "real_time": 30, "time_unit": "us"},
      {"name": "A_mean", "run_name": "A", "run_type": "aggregate", "aggregate_name": "mean",
       "real_time": 20, "time_unit": "us"},
      {"name": "A_median", "run_name": "A", "run_type": "aggregate", "aggregate_name": "median",
       "real_time": 25, "cpu_time": 18, "time_unit": "us"},
      {"name": "A_stddev", "run_name": "A", "run_type": "aggregate", "aggregate_name": "stddev",
       "real_time": 1, "time_unit": "us"},
      {"name": "B", "run_name": "B", "run_type": "iteration", "real_time": 2500000, "time_unit": "ns"},
      {"name": "D/64/repeats:3/manual_time_median", "run_name": "D/64/repeats:3/manual_time",
       "run_type": "aggregate", "aggregate_name": "median", "real_time": 4, "cpu_time": 0.5,
       "time_unit": "ms"},
      {"name": "C", "run_name": "C", "run_type": "iteration", "error_occurred": true,
       "error_message": "espeak-ng or lame", "real_time": 0, "time_unit": "ms"}
    ]})";
    const auto n = benchNatijalari(json);
    ASSERT_TRUE(n);
    ASSERT_EQ(n->size(), 4);
    EXPECT_EQ((*n)[0].nom, "A");
    EXPECT_DOUBLE_EQ((*n)[0].ms, 0.018);
    EXPECT_EQ((*n)[1].nom, "B");
    EXPECT_DOUBLE_EQ((*n)[1].ms, 2.5);
    // Run options are not part of the name the targets use; arguments are.
    EXPECT_EQ((*n)[2].nom, "D/64");
    EXPECT_DOUBLE_EQ((*n)[2].ms, 4);
    EXPECT_EQ((*n)[3].xato, "espeak-ng or lame");

    EXPECT_EQ(benchNatijalari("not json"), std::nullopt);
    EXPECT_EQ(benchNatijalari(R"({"benchmarks": [{"name": "X", "real_time": 1,
                                "time_unit": "fortnights"}]})"),
              std::nullopt);
}

TEST(OlchovHisob, Targets_ShouldReadInMilliseconds_AndNameTheBadLine) {
    MaqsadlarXatosi x;
    const auto m = maqsadlarniOqi("# comment\n\nRoyxatSahifasi50  1 ms  # why\nqidiruv 500 us\n", &x);
    EXPECT_EQ(x.qator, 0);
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0].nom, "RoyxatSahifasi50");
    EXPECT_DOUBLE_EQ(m[0].ms, 1);
    EXPECT_EQ(m[0].matn, "≤ 1 ms");
    EXPECT_DOUBLE_EQ(m[1].ms, 0.5);

    for (const char* yomon : {"a 1\n", "a one ms\n", "a 1 minutes\n", "a 1 ms extra\n"}) {
        MaqsadlarXatosi y;
        EXPECT_TRUE(maqsadlarniOqi(QString("ok 1 ms\n") + yomon, &y).isEmpty()) << yomon;
        EXPECT_EQ(y.qator, 2) << yomon;
    }
}

TEST(OlchovHisob, Table_ShouldShowMissingFiguresAndVerdicts) {
    const QString t = jadval({{"first", "12 ms", "≤ 1.3×", "1.10×", true},
                              {"second", "", "≤ 10 %", "", std::nullopt},
                              {"third", "3 ms", "≤ 2 ms", "", false}});
    EXPECT_TRUE(t.contains("| first | 12 ms | ≤ 1.3× | 1.10× | yes |")) << t.toStdString();
    EXPECT_TRUE(t.contains("| second | — | ≤ 10 % |  |  |")) << t.toStdString();
    EXPECT_TRUE(t.contains("| third | 3 ms | ≤ 2 ms |  | **no** |")) << t.toStdString();
}

}  // namespace
}  // namespace zumrak::olchov
