// Painting and typing costs of the tester screen.
//
//   bench_royxat_ekrani --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
//
// With ZUMRAK_KADRLAR=DIR each benchmark saves its last frame there as <name>.png, so two builds'
// pixels can be compared.
//
// Targets (bench/maqsadlar): a frame of the table view with 50 rows at 1920 × 1080 at most 3 ms
// (median); a keystroke in the search field, while offline over 10,000 cached rows, to the
// redrawn list at most 8 ms (median): the search pause passes, the cache is filtered, the view
// is brought up to date and the window paints what changed.

#include "app/core/aloqa_xatosi.h"
#include "app/core/korinish.h"
#include "app/core/reyestr.h"
#include "app/core/vaqt_manbai.h"
#include "app/exam/exam_manba.h"
#include "app/karkas/brauzer_tayanch.h"
#include "app/royxat/qidiruv_maydoni.h"
#include "app/royxat/royxat_boshqaruv.h"
#include "app/royxat/tester_ekrani.h"
#include "app/theme/shriftlar.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace zumrak {
namespace {

// Time that moves only when told to, so the search pause passes without waiting.
class QolVaqt final : public VaqtManbai {
public:
    QDateTime hozir() const override {
        return QDateTime(QDate(2026, 12, 15), QTime(5, 0), Qt::UTC).addMSecs(_ms);
    }
    qint64 monotonMs() const override { return _ms; }
    TaymerRaqami birMarta(qint64 ms, std::function<void()> ish) override {
        const auto r = yangiRaqam();
        _t[r] = {_ms + ms, 0, std::move(ish)};
        return r;
    }
    TaymerRaqami davriy(qint64 ms, std::function<void()> ish) override {
        const auto r = yangiRaqam();
        _t[r] = {_ms + ms, ms, std::move(ish)};
        return r;
    }
    void bekor(TaymerRaqami r) override { _t.erase(r); }
    bool faolmi(TaymerRaqami r) const override { return _t.count(r) > 0; }
    void hammasiniBekor() override { _t.clear(); }

    void oldinga(qint64 ms) {
        const qint64 oxiri = _ms + ms;
        for (;;) {
            auto eng = _t.end();
            for (auto it = _t.begin(); it != _t.end(); ++it)
                if (it->second.qachon <= oxiri && (eng == _t.end() || it->second.qachon < eng->second.qachon))
                    eng = it;
            if (eng == _t.end()) break;
            _ms = eng->second.qachon;
            auto ish = eng->second.ish;
            if (eng->second.oraliq > 0)
                eng->second.qachon += eng->second.oraliq;
            else
                _t.erase(eng);
            ish();
            QCoreApplication::sendPostedEvents();
        }
        _ms = oxiri;
        QCoreApplication::sendPostedEvents();
    }

private:
    struct T {
        qint64 qachon;
        qint64 oraliq;
        std::function<void()> ish;
    };
    qint64 _ms = 0;
    std::map<TaymerRaqami, T> _t;
};

// The whole list in one reply while online; no connection once `oflayn` is set.
class Manba : public TesterManba {
public:
    QCoro::Task<RoyxatSahifasi> royxat(Filtr, int, QString, std::optional<QString>) override {
        if (oflayn) throw AloqaXatosi(AloqaXatoTuri::oflayn, QStringLiteral("bench"));
        RoyxatSahifasi s;
        for (Filtr f : barchaFiltrlar) s.counts[f] = 0;
        s.counts[Filtr::hammasi] = int(qatorlar.size());
        s.counts[Filtr::tayyor] = int(qatorlar.size());
        s.matched = int(qatorlar.size());
        s.items = qatorlar;
        co_return s;
    }
    QList<Oquvchi> qatorlar;
    bool oflayn = false;
};

class YoqExam : public ExamManba {
    [[noreturn]] static void yoq() { throw std::logic_error("bench"); }
    QCoro::Task<ExamUrinishi> boshla(QString) override { yoq(); }
    QCoro::Task<ExamUrinishi> savol(QString) override { yoq(); }
    QCoro::Task<JavobNatijasi> javob(QString, QString, int) override { yoq(); }
    QCoro::Task<JavobNatijasi> nutqJavob(QString, QString, QString) override { yoq(); }
    QCoro::Task<std::optional<ExamNatijasi>> tugat(QString, std::optional<QString>) override {
        yoq();
    }
    QCoro::Task<ExamUrinishi> holat(QString) override { yoq(); }
    QCoro::Task<> qaytaOch(QString) override { yoq(); }
};

QList<Oquvchi> qatorlar(int soni) {
    static const QStringList ismlar{"Karimov Alisher", "Rahimova Zulfiya", "Toshmatov Jasur",
                                    "Yo'ldosheva Oʻgʻiloy", "Nazarov Bekzod", "Ergasheva Dilnoza",
                                    "Umarov Sherzod", "Qodirova Nilufar", "Ismoilov Doniyor"};
    QList<Oquvchi> r;
    for (int i = 0; i < soni; ++i) {
        Oquvchi o;
        o.studentId = QString::number(i);
        o.fullName = ismlar[i % ismlar.size()] + QLatin1Char(' ') + QString::number(i);
        o.groupName = QStringLiteral("Beginner A1");
        o.code = TesterKodi::tayyor;
        o.canStart = true;
        o.filter = Filtr::tayyor;
        o.text = QStringLiteral("TAYYOR");
        o.note = QStringLiteral("Navbatda 2 ta qadam");
        o.step = Qadam{1 + i % 9, static_cast<QadamTuri>(i % 4), QStringLiteral("Present Simple"), 12};
        o.queue = {1 + i % 9, 2 + i % 9};
        r.append(o);
    }
    return r;
}

struct Sahna {
    std::shared_ptr<QolVaqt> vaqt = std::make_shared<QolVaqt>();
    std::shared_ptr<Manba> manba = std::make_shared<Manba>();
    std::shared_ptr<Reyestr> reyestr = std::make_shared<Reyestr>();
    std::unique_ptr<TesterEkrani> ekran;
    QImage kadr;

    Sahna(int soni, QSize olcham) : kadr(olcham, QImage::Format_ARGB32_Premultiplied) {
        VaqtManbai::ornat(vaqt);
        manba->qatorlar = qatorlar(soni);
        reyestr->almashtir(testerManbaProvider, std::shared_ptr<TesterManba>(manba));
        reyestr->almashtir(examManbaProvider,
                           std::shared_ptr<ExamManba>(std::make_shared<YoqExam>()));
        ekran = std::make_unique<TesterEkrani>(reyestr);
        ekran->resize(olcham);
        ekran->show();
        vaqt->oldinga(0);
        QCoreApplication::processEvents();
        chiz();
    }
    ~Sahna() {
        ekran.reset();
        reyestr.reset();
        VaqtManbai::ornat(nullptr);
    }
    // Straight into the frame, as the window paints into its backing store (render() through a
    // painter adds a frame-sized pixmap of its own each time).
    void chiz() { ekran->render(&kadr); }
    void saqla(const char* nom) {
        const QString papka = qEnvironmentVariable("ZUMRAK_KADRLAR");
        if (papka.isEmpty()) return;
        chiz();
        kadr.save(papka + QLatin1Char('/') + QLatin1String(nom) + QStringLiteral(".png"));
    }
};

void JadvalKadri(benchmark::State& s) {
    Sahna sahna(50, {1920, 1080});
    if (sahna.ekran->boshqaruv().holat().oquvchilar.size() != 50) s.SkipWithError("no rows");
    for (auto _ : s) {
        sahna.chiz();
        benchmark::ClobberMemory();
    }
    sahna.saqla("JadvalKadri");
}
BENCHMARK(JadvalKadri)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// `butunOyna`: after the keystroke's own paint the whole window is painted again (as an
// uncovered window would be), which the earlier form of this benchmark measured as well.
void tugmaBosish(benchmark::State& s, bool butunOyna) {
    Sahna sahna(10'000, {1920, 1080});
    sahna.manba->oflayn = true;
    QLineEdit* tahrir = sahna.ekran->qidiruvMaydoni()->tahrir();
    auto bos = [&](Qt::Key k, const QString& matn) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, matn);
        QApplication::sendEvent(tahrir, &e);
        sahna.vaqt->oldinga(180);
    };
    bos(Qt::Key_K, QStringLiteral("k"));
    // Typing a letter and taking it back: each is one keystroke with its own reload.
    int i = 0;
    for (auto _ : s) {
        if (i++ % 2 == 0)
            bos(Qt::Key_A, QStringLiteral("a"));
        else
            bos(Qt::Key_Backspace, QString());
        // The window paints what the keystroke left dirty when its update request comes, after
        // the layouts have settled: the time source sends the posted events after every timer,
        // as the event loop would. Whatever is still pending is delivered here.
        QCoreApplication::processEvents();
        if (butunOyna) sahna.ekran->repaint();
        benchmark::ClobberMemory();
    }
    if (sahna.ekran->boshqaruv().holat().aloqa != Aloqa::oflayn) s.SkipWithError("not offline");
    if (i % 2 == 0) bos(Qt::Key_A, QStringLiteral("a"));  // the frame saved is always "ka"'s
    if (!butunOyna) sahna.saqla("OflaynTugmaBosish");
}

void OflaynTugmaBosish(benchmark::State& s) { tugmaBosish(s, false); }
BENCHMARK(OflaynTugmaBosish)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void OflaynTugmaBosishVaButunOyna(benchmark::State& s) { tugmaBosish(s, true); }
BENCHMARK(OflaynTugmaBosishVaButunOyna)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zumrak

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication ilova(argc, argv);
    zumrak::shriftlarniYukla();
    QApplication::setFont(QFont(zumrak::shriftOilasi()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
