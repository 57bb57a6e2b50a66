// Painting costs of the student's screens.
//
//   bench_exam_ekrani --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
//
// Targets (bench/maqsadlar; median CPU): the question view (four variants, ring timer, header)
// repainted whole at 1920 × 1080 in at most 2 ms; the speaking view with its animations running
// at most 2.5 ms; and a question left running for 20 s of virtual time, its animations and the
// 10 Hz timer updates painted as the window would, at most 5 % of one core in every speaking
// layout and timer style.

#include "app/exam/savol_korinishi.h"
#include "app/theme/rang.h"
#include "app/theme/shriftlar.h"
#include "ortaq/virtual_vaqt.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace zumrak {
namespace {

ExamSavoli savol(bool ovozli) {
    ExamSavoli s;
    s.id = QStringLiteral("q3");
    s.number = 3;
    s.total = 10;
    s.type = ovozli ? SavolTuri::ayting : SavolTuri::boshJoy;
    s.prompt = QStringLiteral("I ___ a student at this school.");
    s.options = {QStringLiteral("am"), QStringLiteral("is"), QStringLiteral("are"),
                 QStringLiteral("be")};
    s.hideText = ovozli;
    s.readMs = 3000;
    s.answerMs = 20000;
    return s;
}

ExamHolati on(const ExamSavoli& s, qint64 qolganMs) {
    ExamHolati h;
    h.oquvchi.studentId = QStringLiteral("s7");
    h.oquvchi.fullName = QStringLiteral("Karimova Dilnoza");
    h.oquvchi.step = Qadam{3, QadamTuri::lugat, QStringLiteral("Food and drinks"), 10};
    h.bosqich = ExamBosqich::savol;
    h.faza = Faza::javob;
    h.savol = s;
    ExamUrinishi u;
    u.attemptId = QStringLiteral("a1");
    u.status = QStringLiteral("JARAYONDA");
    u.totalQuestions = 10;
    u.answeredCount = 2;
    u.maxMistakes = 2;
    h.urinish = u;
    h.qolganMs = qolganMs;
    return h;
}

const ExamAmallari amallar{[](int) {}, [] {}, [](bool, bool) {}};

std::unique_ptr<SavolKorinishi> korinish(bool ovozli, SpeakingKorinishi uslub,
                                         TaymerKorinishi taymer = TaymerKorinishi::halqa) {
    auto k = std::make_unique<SavolKorinishi>(taymer, uslub, amallar);
    k->resize(1920, 1080);
    k->show();
    k->yangila(on(savol(ovozli), 14200));
    return k;
}

// Painted straight into the frame, as the window paints into its backing store: render() through
// a painter would add a frame-sized pixmap of its own, allocated, cleared and blended every time.
void qaytaChiz(QWidget& w, QImage& rasm) { w.render(&rasm); }

// The whole question view painted into a 1920 × 1080 frame.
void SavolKorinishiQayta(benchmark::State& holat) {
    auto v = sinov::VirtualVaqt::ornat();
    auto k = korinish(false, SpeakingKorinishi::personaj);
    v->oldinga(0);
    QImage rasm(k->size(), QImage::Format_ARGB32_Premultiplied);
    qaytaChiz(*k, rasm);  // shadows and scaled pictures are cached by the first paint
    for (auto _ : holat) {
        qaytaChiz(*k, rasm);
        benchmark::ClobberMemory();
    }
    VaqtManbai::ornat(nullptr);
}
BENCHMARK(SavolKorinishiQayta)->Iterations(100)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The spoken question's view, animations moving a frame on before each paint.
void SpeakingQayta(benchmark::State& holat) {
    const auto uslub = static_cast<SpeakingKorinishi>(holat.range(0));
    auto v = sinov::VirtualVaqt::ornat();
    auto k = korinish(true, uslub);
    v->oldinga(0);
    QImage rasm(k->size(), QImage::Format_ARGB32_Premultiplied);
    qaytaChiz(*k, rasm);
    for (auto _ : holat) {
        holat.PauseTiming();
        v->oldinga(16);
        holat.ResumeTiming();
        qaytaChiz(*k, rasm);
        benchmark::ClobberMemory();
    }
    holat.SetLabel(nomi(uslub).toStdString());
    VaqtManbai::ornat(nullptr);
}
BENCHMARK(SpeakingQayta)
    ->Arg(int(SpeakingKorinishi::personaj))
    ->Arg(int(SpeakingKorinishi::markaz))
    ->Arg(int(SpeakingKorinishi::suhbat))
    ->Iterations(100)
    ->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

double cpuSoniya() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// 20 s of a question on screen: the window paints what its animations and the controller's
// 100 ms ticks ask for. The time reported is the CPU time the process used for it (all threads,
// Qt's fill threads included), so 1000 ms is 5 % of a core; the counter `yadro_%` says the same.
void SavolProtsessor(benchmark::State& holat) {
    const bool ovozli = holat.range(0) != 0;
    const auto uslub = static_cast<SpeakingKorinishi>(holat.range(1));
    const auto taymer = static_cast<TaymerKorinishi>(holat.range(2));
    auto v = sinov::VirtualVaqt::ornat();
    auto k = korinish(ovozli, uslub, taymer);
    v->oldinga(0);
    double jami = 0;
    for (auto _ : holat) {
        const double boshi = cpuSoniya();
        for (qint64 ms = 0; ms < 20000; ms += 100) {
            k->yangila(on(savol(ovozli), 20000 - ms));
            v->oldinga(100);
        }
        const double otdi = cpuSoniya() - boshi;
        holat.SetIterationTime(otdi);
        jami += otdi;
    }
    holat.counters["yadro_%"] = 100 * jami / (20.0 * double(holat.iterations()));
    holat.SetLabel((ovozli ? nomi(uslub).toStdString() : std::string("variants")) + ", " +
                   nomi(taymer).toStdString());
    VaqtManbai::ornat(nullptr);
}
BENCHMARK(SavolProtsessor)
    ->ArgsProduct({{0}, {0}, {0, 1, 2}})
    ->ArgsProduct({{1},
                   {int(SpeakingKorinishi::personaj), int(SpeakingKorinishi::markaz),
                    int(SpeakingKorinishi::suhbat)},
                   {int(TaymerKorinishi::halqa), int(TaymerKorinishi::chiziq),
                    int(TaymerKorinishi::ramka)}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zumrak

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication ilova(argc, argv);
    zumrak::shriftlarniYukla();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
