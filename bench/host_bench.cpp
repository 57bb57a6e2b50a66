// The host's speech and voice back ends on Linux: decoding speed, grammar switch, and how soon
// a cached MP3 starts to sound.
#include "host/linux/linux_ovoz.h"
#include "host/linux/sphinx_dvigateli.h"
#include "host/linux/wav_fayl.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace zumrak::host {
namespace {

const std::string papka = [] {
    auto p = std::filesystem::temp_directory_path() / "zumrak_bench";
    std::filesystem::create_directories(p);
    return p.string();
}();

std::vector<std::int16_t> espeak(const std::string& matn) {
    const std::string yol = papka + "/gap.wav";
    const std::string buyruq = "espeak-ng -v en-us -s 150 -w '" + yol + "' '" + matn + "'";
    if (std::system(buyruq.c_str()) != 0) return {};
    return wav16kOqi(yol).value_or(std::vector<std::int16_t>{});
}

const std::vector<std::string> sakkizA = {
    "good morning",         "thank you very much", "my name is Aziz",  "I live in Tashkent",
    "what time is it",      "see you tomorrow",    "I am a student",   "where is the library"};
const std::vector<std::string> sakkizB = {
    "open the door",        "close the window",    "how old are you",  "nice to meet you",
    "I like green apples",  "the cat is black",    "it is very cold",  "turn on the light"};

// Real-time factor: decoding time over the utterance's own duration (2 s, padded); the
// "rtf" counter is CPU seconds per second of sound.
void BM_NutqRTF(benchmark::State& s) {
    SphinxDvigateli d;
    if (d.yarat() || d.grammatikaQur(sakkizA)) return s.SkipWithError("decoder");
    std::vector<std::int16_t> gap(4000, 0);
    const auto n = espeak("where is the library");
    gap.insert(gap.end(), n.begin(), n.end());
    gap.resize(32000, 0);
    for (auto _ : s) benchmark::DoNotOptimize(d.tani(gap));
    s.counters["rtf"] = benchmark::Counter(
        static_cast<double>(s.iterations()) * 2.0,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NutqRTF)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GrammatikaAlmashtirish(benchmark::State& s) {
    SphinxDvigateli d;
    if (d.yarat()) return s.SkipWithError("decoder");
    bool a = false;
    for (auto _ : s) {
        a = !a;
        if (d.grammatikaQur(a ? sakkizA : sakkizB)) return s.SkipWithError("grammar");
    }
}
BENCHMARK(BM_GrammatikaAlmashtirish)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// From "ijro" of a cached MP3 to its first buffer handed to the sound output.
void BM_IjrodanBirinchiBuferga(benchmark::State& s) {
    const std::string wav = papka + "/a.wav", mp3 = papka + "/a.mp3";
    const std::string b = "espeak-ng -v en-us -w '" + wav + "' 'one two three four five' && "
                          "lame --quiet '" + wav + "' '" + mp3 + "'";
    if (std::system(b.c_str()) != 0) return s.SkipWithError("espeak-ng or lame");

    std::mutex m;
    std::condition_variable cv;
    std::chrono::steady_clock::time_point birinchi{};
    struct Olchovchi final : OvozQabul {
        std::function<void()> yozildi;
        bool bir = false;
        void yoz(const std::int16_t*, std::size_t) override {
            if (!bir) yozildi();
            bir = true;
        }
        void oxirigacha() override {}
        void tashla() override {}
    };
    auto chiqish = std::make_unique<OvozChiqishi>([&](int, int) {
        auto o = std::make_unique<Olchovchi>();
        o->yozildi = [&] {
            std::lock_guard l(m);
            birinchi = std::chrono::steady_clock::now();
            cv.notify_all();
        };
        return o;
    });
    LinuxOvozDvigateli d(std::move(chiqish));
    std::uint64_t chipta = 0;
    for (auto _ : s) {
        {
            std::lock_guard l(m);
            birinchi = {};
        }
        const auto boshi = std::chrono::steady_clock::now();
        if (d.ijro(mp3, ++chipta).turi != IjroNatijasi::Turi::boshlandi)
            return s.SkipWithError("mp3");
        std::unique_lock l(m);
        cv.wait(l, [&] { return birinchi != std::chrono::steady_clock::time_point{}; });
        s.SetIterationTime(std::chrono::duration<double>(birinchi - boshi).count());
        l.unlock();
        d.ijroniYop();
    }
}
BENCHMARK(BM_IjrodanBirinchiBuferga)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace zumrak::host

int main(int argc, char** argv) {
    QCoreApplication ilova(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
