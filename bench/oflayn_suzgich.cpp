// The offline list: every keystroke pause while the internet is gone filters the whole cached
// list on the UI thread, so 10,000 cached rows should take well under 2 ms.
#include "app/royxat/royxat_holati.h"

#include <benchmark/benchmark.h>

namespace {

using namespace zumrak;

OflaynKesh kesh(int soni) {
    QList<Oquvchi> r;
    for (int i = 0; i < soni; ++i) {
        Oquvchi o;
        o.studentId = QStringLiteral("st-%1").arg(i);
        o.fullName = i % 50 == 0 ? QStringLiteral("Oʻgʻiloy Abdurahmonova %1").arg(i)
                                 : QStringLiteral("Jasurbek Toʻxtasinov %1").arg(i);
        o.filter = i % 3 == 0 ? Filtr::uzilgan : Filtr::tayyor;
        r.append(o);
    }
    return OflaynKesh(std::move(r));
}

void qidiruv(benchmark::State& s) {
    const OflaynKesh k = kesh(10'000);
    for (auto _ : s) {
        auto r = oflaynSuz(k, Filtr::hammasi, QStringLiteral("og'iloy"));
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(qidiruv)->Unit(benchmark::kMicrosecond);

void filtrVaQidiruv(benchmark::State& s) {
    const OflaynKesh k = kesh(10'000);
    for (auto _ : s) {
        auto r = oflaynSuz(k, Filtr::tayyor, QStringLiteral("Toʻx"));
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(filtrVaQidiruv)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
