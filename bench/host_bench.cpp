// The host's speech and voice back ends on Linux: decoding speed, grammar switch, how soon a
// cached MP3 starts to sound, and how long the services hold the UI thread's event loop.
#include "host/linux/linux_ovoz.h"
#include "host/linux/qt_xizmat_taymeri.h"
#include "host/linux/sphinx_dvigateli.h"
#include "host/linux/wav_fayl.h"
#include "host/xizmat/nutq_xizmati.h"
#include "host/xizmat/ovoz_xizmati.h"
#include "host/xizmatlar.h"
#include "kanal/messenger.h"
#include "kanal/usul_kanali.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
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

// A sound server of our own (a null sink and a null source) when none is named, so the
// services' round trips to it are part of what is measured.
void pulseTayyorla() {
    if (qEnvironmentVariableIsSet("PULSE_SERVER") ||
        QStandardPaths::findExecutable("pulseaudio").isEmpty())
        return;
    const std::string joy = papka + "/pulse";
    std::filesystem::create_directories(joy);
    auto* p = new QProcess(qApp);
    p->setProgram("pulseaudio");
    p->setArguments({"-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
                     "--load=module-native-protocol-unix socket=" + QString::fromStdString(joy) + "/native",
                     "--load=module-null-sink", "--load=module-null-source"});
    p->start();
    if (!p->waitForStarted(3000)) return;
    for (int i = 0; i < 50 && !std::filesystem::exists(joy + "/native"); ++i)
        QThread::msleep(100);
    qputenv("PULSE_SERVER", QByteArray("unix:") + QByteArray::fromStdString(joy) + "/native");
}

bool kut(const std::function<bool()>& tayyor, int ms) {
    QDeadlineTimer muddat(ms);
    while (!tayyor() && !muddat.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return tayyor();
}

double ipCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Times every event the UI thread handles (channel work, timers, sockets): how long one holds
// the event loop, however busy the machine is otherwise.
class OlchovchiIlova final : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;
    bool notify(QObject* kimga, QEvent* e) override {
        if (QThread::currentThread() != thread() || _ichida++ > 0) {
            const bool r = QCoreApplication::notify(kimga, e);
            if (QThread::currentThread() == thread()) --_ichida;
            return r;
        }
        const auto boshi = std::chrono::steady_clock::now();
        const double cpuBoshi = ipCpuMs();
        const bool r = QCoreApplication::notify(kimga, e);
        eng = std::max(eng, std::chrono::steady_clock::now() - boshi);
        engCpuMs = std::max(engCpuMs, ipCpuMs() - cpuBoshi);
        --_ichida;
        return r;
    }
    // Wall time counts a wait for a core on a busy machine; the thread's CPU time does not, but
    // misses a blocking wait. A short event is short by both.
    std::chrono::steady_clock::duration eng{};
    double engCpuMs = 0;

private:
    int _ichida = 0;
};

// The longest the UI thread's event loop is held while the voice and speech services serve one
// question: a long prompt synthesized and stopped, the recognizer asked, one listening period on
// a WAV microphone and one on the sound server's source (which also rebuilds the decoder). The
// iteration's time is the longest single event handled on the UI thread ("eng_uzun_cpu_ms": the
// most CPU time one took); "tanaffus_ms" is the
// largest gap between the ticks of a 1 ms timer there, which also counts waiting for a core.
// Arg 0: the services on the UI thread; arg 1: each on its own thread.
void BM_UIIpiEngUzunTutilishi(benchmark::State& s) {
    auto* ilova = static_cast<OlchovchiIlova*>(QCoreApplication::instance());
    const bool ipda = s.range(0) == 1;
    const std::string wav = papka + "/salom.wav";
    if (std::system(("espeak-ng -v en-us -s 150 -w '" + wav + "' 'good morning'").c_str()) != 0)
        return s.SkipWithError("espeak-ng");
    pulseTayyorla();
    kanal::Messenger m([](std::function<void()> ish) {
        QMetaObject::invokeMethod(qApp, std::move(ish), Qt::QueuedConnection);
    });
    std::unique_ptr<Xizmat> ovoz, nutq;
    if (ipda) {
        ovoz = ovozXizmatiniUla(m.host());
        nutq = nutqXizmatiniUla(m.host());
    } else {
        ovoz = std::make_unique<QismliXizmat<OvozXizmati, LinuxOvozDvigateli>>(m.host());
        nutq = std::make_unique<QismliXizmat<NutqXizmati, SphinxDvigateli, QtXizmatTaymeri>>(m.host());
    }
    kanal::UsulKanali ov(m.ilova(), ovozKanali), nt(m.ilova(), nutqKanali);
    int hodisalar = 0;
    nt.setMethodHandler([&](const kanal::UsulChaqiruvi&, kanal::UsulJavobi) { ++hodisalar; });
    ov.setMethodHandler([](const kanal::UsulChaqiruvi&, kanal::UsulJavobi) {});
    auto chaqir = [](kanal::UsulKanali& k, const char* usul, const kanal::Qiymat& a) {
        auto keldi = std::make_shared<bool>(false);
        k.chaqir(usul, a, [keldi](kanal::Konvert) { *keldi = true; });
        return kut([&] { return *keldi; }, 20000);
    };
    auto tingla = [&](int muddat) {
        const int oldin = hodisalar;
        chaqir(nt, "tingla",
               kanal::Qiymat::map({{"variantlar", kanal::Qiymat::list({"good morning", "thank you"})},
                                   {"muddatMs", muddat}}));
        kut([&] { return hodisalar > oldin; }, muddat + 5000);
    };
    const char* matn =
        "Listen carefully and repeat the phrase after the signal. You have twenty seconds to "
        "answer, and you may listen to the phrase once more before you speak.";

    QElapsedTimer soat;
    qint64 oldingi = 0, tanaffus = 0;
    QTimer tik;
    tik.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tik, &QTimer::timeout, [&] {
        const qint64 h = soat.nsecsElapsed();
        tanaffus = std::max(tanaffus, h - oldingi);
        oldingi = h;
    });
    std::chrono::steady_clock::duration eng{};
    double engCpu = 0;
    for (auto _ : s) {
        ilova->eng = {};
        ilova->engCpuMs = 0;
        soat.start();
        oldingi = 0;
        tik.start(1);
        chaqir(ov, "oqi", kanal::Qiymat::map({{"id", 1}, {"matn", matn}, {"til", "en-US"}}));
        chaqir(ov, "toxtat", {});
        chaqir(nt, "holat", {});
        qputenv("ZUMRAK_MIKROFON_WAV", QByteArray::fromStdString(wav));
        tingla(2500);
        qunsetenv("ZUMRAK_MIKROFON_WAV");
        tingla(500);
        tik.stop();
        s.SetIterationTime(std::chrono::duration<double>(ilova->eng).count());
        eng = std::max(eng, ilova->eng);
        engCpu = std::max(engCpu, ilova->engCpuMs);
    }
    s.counters["eng_uzun_ms"] = std::chrono::duration<double, std::milli>(eng).count();
    s.counters["eng_uzun_cpu_ms"] = engCpu;
    s.counters["tanaffus_ms"] = static_cast<double>(tanaffus) / 1e6;
}
BENCHMARK(BM_UIIpiEngUzunTutilishi)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zumrak::host

int main(int argc, char** argv) {
    zumrak::host::OlchovchiIlova ilova(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (QProcess* p : ilova.findChildren<QProcess*>()) {
        p->kill();
        p->waitForFinished(3000);
    }
    return 0;
}
