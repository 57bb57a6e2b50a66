// Painting costs of the look: a card's cached shadow, and a full window of cards.
//
//   bench_korinish --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
//
// Targets: a card with the card shadow under 0.05 ms once cached, at 1x and 2x; a 1920 × 1080
// frame of 12 cards with shadows and text at most 4 ms (median).

#include "app/karkas/asosiy_tugma.h"
#include "app/karkas/avatar.h"
#include "app/karkas/yozuv.h"
#include "app/theme/rang.h"
#include "app/theme/shriftlar.h"
#include "app/theme/soya.h"
#include "app/theme/tashqi_soya.h"

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace zumrak {
namespace {

using tokens::exMatn;

constexpr QRectF kartaQutisi(60, 60, 360, 220);

void kartaChiz(QPainter& p, bool tana = true) {
    soyaChiz(p, kartaQutisi, olcham::kartaRadiusi, ExSoya::karta);
    if (!tana)
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(rang::oq);
    p.drawRoundedRect(kartaQutisi, olcham::kartaRadiusi, olcham::kartaRadiusi);
}

// One card (shadow from the cache and its white body), painted over and over; with a second
// argument of 0, the shadow alone.
void KartaSoyasi(benchmark::State& holat) {
    const qreal dpr = holat.range(0);
    const bool tana = holat.range(1) != 0;
    QImage rasm(QSize(480, 360) * dpr, QImage::Format_ARGB32_Premultiplied);
    rasm.setDevicePixelRatio(dpr);
    rasm.fill(rang::sahifa);
    QPainter p(&rasm);
    p.setRenderHint(QPainter::Antialiasing);
    kartaChiz(p);  // the first paint blurs; what follows is measured
    for (auto _ : holat) {
        kartaChiz(p, tana);
        benchmark::ClobberMemory();
    }
    holat.SetLabel(QStringLiteral("%1x%2").arg(dpr).arg(tana ? "" : ", shadow only").toStdString());
}
BENCHMARK(KartaSoyasi)
    ->Args({1, 1})->Args({2, 1})->Args({1, 0})->Args({2, 0})
    ->Iterations(1000)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// A card as the screens build it: white, rounded, shadowed, with an avatar, texts and a button.
class Karta : public QWidget {
public:
    explicit Karta(int i) {
        setAttribute(Qt::WA_TranslucentBackground);
        new TashqiSoya(this, ExSoya::karta, olcham::kartaRadiusi);
        auto* u = new QVBoxLayout(this);
        u->setContentsMargins(22, 20, 22, 20);
        u->setSpacing(8);
        auto* ism = new QHBoxLayout;
        ism->addWidget(new Avatar(QStringLiteral("Karimov Jasur %1").arg(i), 56));
        auto* matnlar = new QVBoxLayout;
        matnlar->addWidget(new Yozuv(QStringLiteral("Abdullayeva Madina %1").arg(i),
                                     exMatn(700, 17, 1.3, {.rang = rang::matn})));
        matnlar->addWidget(new Yozuv(QStringLiteral("7-guruh · 14:30"),
                                     exMatn(500, 13, 1.35, {.rang = rang::matnIkkinchi})));
        ism->addLayout(matnlar, 1);
        u->addLayout(ism);
        auto* qadam = new Yozuv(QStringLiteral("%1-qadam · Present Simple, savollar").arg(i + 3),
                                exMatn(600, 15, 1.35, {.rang = rang::matnPill}));
        qadam->setMaxQator(1);
        u->addWidget(qadam);
        u->addWidget(new AsosiyTugma(QStringLiteral("Boshlash"), belgi::oldinga, [] {}));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(rang::oq);
        p.drawRoundedRect(QRectF(rect()), olcham::kartaRadiusi, olcham::kartaRadiusi);
    }
};

void OynaKadri(benchmark::State& holat) {
    const qreal dpr = holat.range(0);
    QWidget oyna;
    oyna.setAutoFillBackground(true);
    QPalette pal = oyna.palette();
    pal.setColor(QPalette::Window, rang::sahifa);
    oyna.setPalette(pal);
    auto* g = new QGridLayout(&oyna);
    g->setContentsMargins(32, 32, 32, 32);
    g->setSpacing(olcham::panjaraOraligi * 2);
    for (int i = 0; i < 12; ++i)
        g->addWidget(new Karta(i), i / 4, i % 4);
    oyna.resize(1920, 1080);
    oyna.show();
    QImage rasm(QSize(1920, 1080) * dpr, QImage::Format_ARGB32_Premultiplied);
    rasm.setDevicePixelRatio(dpr);
    // Straight into the frame, as the window paints into its backing store (render() through a
    // painter adds a frame-sized pixmap of its own each time).
    oyna.render(&rasm);  // layout, glyph caches and shadow pixmaps are made here
    for (auto _ : holat) {
        oyna.render(&rasm);
        benchmark::ClobberMemory();
    }
    holat.SetLabel(dpr > 1 ? "1920x1080 at 2x" : "1920x1080");
}
BENCHMARK(OynaKadri)->Arg(1)->Arg(2)->Iterations(50)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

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
