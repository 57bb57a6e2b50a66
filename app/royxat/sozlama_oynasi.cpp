#include "app/royxat/sozlama_oynasi.h"

#include "app/karkas/asosiy_tugma.h"
#include "app/karkas/yozuv.h"
#include "app/theme/belgi_kodlari.h"
#include "app/theme/rang.h"
#include "app/theme/soya.h"
#include "app/theme/tashqi_soya.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace zumrak {

using tokens::exMatn;

namespace {

constexpr int segmentBoyi = 44;
constexpr int guruhIch = 4;
constexpr int guruhRadius = 14;
const MatnUslubi segmentMatni = exMatn(700, 15, 1.2);

// The grey track the segments of one group sit on.
class SegmentGuruhi : public QWidget {
public:
    explicit SegmentGuruhi(QWidget* ota) : QWidget(ota) {
        setAttribute(Qt::WA_TranslucentBackground);
        auto* q = new QHBoxLayout(this);
        q->setContentsMargins(guruhIch, guruhIch, guruhIch, guruhIch);
        q->setSpacing(guruhIch);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(rang::ochirilganFon);
        p.drawRoundedRect(QRectF(rect()), guruhRadius, guruhRadius);
    }
};

}  // namespace

Segment::Segment(const QString& guruh, const QString& yorliq, Amal amal, QWidget* ota)
    : Bos(nullptr, std::move(amal), guruh + QStringLiteral(": ") + yorliq, ota), _matn(yorliq) {
    setObjectName(QStringLiteral("sozlama-") + yorliq);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(segmentBoyi);
    setMinimumWidth(0);
    _soya = new TashqiSoya(this, ExSoya::chip, guruhRadius - guruhIch);
    _soya->setYoqilgan(false);
}

void Segment::setTanlangan(bool ha) {
    if (ha == _tanlangan) return;
    _tanlangan = ha;
    _soya->setYoqilgan(ha);
    update();
}

void Segment::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (_tanlangan) {
        p.setPen(Qt::NoPen);
        p.setBrush(rang::oq);
        p.drawRoundedRect(QRectF(rect()), guruhRadius - guruhIch, guruhRadius - guruhIch);
    }
    const qreal en = qatorEni(_matn, segmentMatni);
    qatorChiz(p, this,
              QPointF((width() - en) / 2,
                      std::floor((height() - segmentMatni.qatorBalandligi()) / 2)),
              _matn, segmentMatni, _tanlangan ? rang::asosiy : rang::matnIkkinchi);
}

SozlamaOynasi::SozlamaOynasi(std::function<void(KorinishTanlovi)> tanla,
                             std::function<void()> yop, QWidget* ota)
    : Parda(QStringLiteral("sozlama-parda"), QStringLiteral("sozlama"), 30, std::move(yop), ota),
      _tanla(std::move(tanla)) {
    setAccessibleName(QStringLiteral("Ko'rinish"));
    auto* ustun = new QVBoxLayout(panel());
    ustun->setContentsMargins(32, 30, 32, 32);
    ustun->setSpacing(0);
    ustun->addWidget(new Yozuv(QStringLiteral("Ko'rinish"),
                               exMatn(800, 26, 1.2, {.em = -0.02, .rang = rang::matn}), panel()));
    ustun->addSpacing(8);

    auto guruh = [&](const QString& nom, auto maydonlar) {
        ustun->addSpacing(16);
        ustun->addWidget(
            new Yozuv(nom, exMatn(700, 14, 1.3, {.rang = rang::matnIkkinchi}), panel()));
        ustun->addSpacing(8);
        auto* g = new SegmentGuruhi(panel());
        for (const auto& [qiymat, yorliq] : maydonlar) {
            auto* s = new Segment(nom, QString::fromUtf8(yorliq), [this, q = qiymat] {
                if (_tanla) _tanla(_t.copyWith(q));
            }, g);
            g->layout()->addWidget(s);
            _segmentlar.append(s);
        }
        ustun->addWidget(g);
    };
    guruh(QStringLiteral("Ro'yxat"),
          std::array<std::pair<RoyxatKorinishi, const char*>, 3>{
              {{RoyxatKorinishi::jadval, "Jadval"},
               {RoyxatKorinishi::kartalar, "Kartalar"},
               {RoyxatKorinishi::qidiruv, "Qidiruv"}}});
    guruh(QStringLiteral("Taymer"),
          std::array<std::pair<TaymerKorinishi, const char*>, 3>{
              {{TaymerKorinishi::halqa, "Halqa"},
               {TaymerKorinishi::chiziq, "Chiziq"},
               {TaymerKorinishi::ramka, "Ramka"}}});
    guruh(QStringLiteral("Speaking"),
          std::array<std::pair<SpeakingKorinishi, const char*>, 3>{
              {{SpeakingKorinishi::personaj, "Personaj"},
               {SpeakingKorinishi::markaz, "Markaz"},
               {SpeakingKorinishi::suhbat, "Suhbat"}}});

    ustun->addSpacing(28);
    _tayyor = new AsosiyTugma(QStringLiteral("Tayyor"), belgi::togri, [this] { this->yop(); },
                              true, nullptr, uslub::asosiyTugma, panel());
    _tayyor->setObjectName(QStringLiteral("sozlama-tayyor"));
    ustun->addWidget(_tayyor);
    ornat(KorinishTanlovi{});
}

void SozlamaOynasi::ornat(const KorinishTanlovi& t) {
    _t = t;
    const QStringList tanlangan{nomi(t.royxat()), nomi(t.taymer()), nomi(t.speaking())};
    for (int i = 0; i < _segmentlar.size(); ++i)
        _segmentlar[i]->setTanlangan(_segmentlar[i]->matn().toLower() == tanlangan[i / 3]);
}

Segment* SozlamaOynasi::tanlanganSegment() const {
    for (Segment* s : _segmentlar)
        if (s->tanlanganmi()) return s;
    return nullptr;
}

void SozlamaOynasi::resizeEvent(QResizeEvent* e) {
    Parda::resizeEvent(e);
    setPanelEni(std::min(eni, borEn()));
}

}  // namespace zumrak
