#include "app/royxat/sarlavha.h"

#include "app/karkas/belgi.h"
#include "app/karkas/bos.h"
#include "app/karkas/rasm.h"
#include "app/karkas/soat_yorligi.h"
#include "app/karkas/yozuv.h"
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

// Chips and the "Ko'rinish" button: | 14 | icon 20 | 8 | text | 16 |, 44 high.
constexpr int sarlavhaChipBoyi = 44;
constexpr int sarlavhaChipIchChap = 14;
constexpr int sarlavhaChipIchOng = 16;
constexpr int chipBelgi = 20;
constexpr int chipOraliq = 8;
const MatnUslubi sarlavhaChipMatni = exMatn(700, 14, 1.2);

qreal chipEni(const QString& matn) {
    return sarlavhaChipIchChap + chipBelgi + chipOraliq + qatorEni(matn, sarlavhaChipMatni) +
           sarlavhaChipIchOng;
}

void chipChiz(QPainter& p, const QWidget* w, const QColor& fon, char32_t b, const QColor& belgiRangi,
              const QString& matn, const QColor& matnRangi) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fon);
    const qreal r = w->height() / 2.0;
    p.drawRoundedRect(QRectF(w->rect()), r, r);
    belgiChiz(p,
              QRectF(sarlavhaChipIchChap, (w->height() - chipBelgi) / 2.0, chipBelgi, chipBelgi),
              b, {chipBelgi, belgiRangi, false, 700});
    if (matn.isEmpty()) return;
    qatorChiz(p, w,
              QPointF(sarlavhaChipIchChap + chipBelgi + chipOraliq,
                      std::floor((w->height() - sarlavhaChipMatni.qatorBalandligi()) / 2)),
              matn, sarlavhaChipMatni, matnRangi);
}

// "Ko'rinish": a white pill with the tune icon.
class KorinishYuzi : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override {
        return {int(std::ceil(chipEni(QStringLiteral("Ko'rinish")))), sarlavhaChipBoyi};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        chipChiz(p, this, rang::oq, belgi::sozlama, rang::asosiy, QStringLiteral("Ko'rinish"),
                 rang::matnPill);
    }
};

// The clock chip (key "soat-chipi"): a white pill with the clock icon before the label.
class SoatChipi : public QWidget {
public:
    SoatChipi(SoatYorligi* soat, QWidget* ota) : QWidget(ota), _soat(soat) {
        setObjectName(QStringLiteral("soat-chipi"));
        setAttribute(Qt::WA_TranslucentBackground);
        new TashqiSoya(this, ExSoya::chip, sarlavhaChipBoyi / 2.0);
        soat->setParent(this);
        soat->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setFixedHeight(sarlavhaChipBoyi);
    }
    QSize sizeHint() const override {
        return {sarlavhaChipIchChap + chipBelgi + chipOraliq + _soat->sizeHint().width() + sarlavhaChipIchOng,
                sarlavhaChipBoyi};
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        const int x = sarlavhaChipIchChap + chipBelgi + chipOraliq;
        _soat->setGeometry(x, 0, width() - x - sarlavhaChipIchOng, height());
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        chipChiz(p, this, rang::oq, belgi::soat, rang::asosiy, QString(), rang::matn);
    }

private:
    SoatYorligi* _soat;
};

}  // namespace

AloqaChipi::AloqaChipi(QWidget* ota) : QWidget(ota) {
    setObjectName(QStringLiteral("aloqa-chipi"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(sarlavhaChipBoyi);
    setAccessibleName(matn());
}

void AloqaChipi::ornat(Aloqa a) {
    if (a == _a) return;
    _a = a;
    setAccessibleName(matn());
    updateGeometry();
    update();
}

QString AloqaChipi::matn() const {
    switch (_a) {
    case Aloqa::onlayn: return QStringLiteral("Onlayn");
    case Aloqa::oflayn: return QStringLiteral("Oflayn");
    case Aloqa::server: break;
    }
    return QStringLiteral("Server");
}

QColor AloqaChipi::fon() const {
    switch (_a) {
    case Aloqa::onlayn: return rang::yashilOch;
    case Aloqa::oflayn: return rang::toqsariqOch;
    case Aloqa::server: break;
    }
    return rang::qizilOch;
}

QColor AloqaChipi::rangi() const {
    switch (_a) {
    case Aloqa::onlayn: return rang::yashilMatn;
    case Aloqa::oflayn: return rang::toqsariqMatn;
    case Aloqa::server: break;
    }
    return rang::qizilMatn;
}

char32_t AloqaChipi::belgi() const { return _a == Aloqa::onlayn ? belgi::wifi : belgi::oflayn; }

QSize AloqaChipi::sizeHint() const { return {int(std::ceil(chipEni(matn()))), sarlavhaChipBoyi}; }

void AloqaChipi::paintEvent(QPaintEvent*) {
    QPainter p(this);
    chipChiz(p, this, fon(), belgi(), rangi(), matn(), rangi());
}

Sarlavha::Sarlavha(std::function<void()> sozlamaOch, QWidget* ota) : QWidget(ota) {
    setObjectName(QStringLiteral("sarlavha"));
    setFixedHeight(boyi);
    auto* q = new QHBoxLayout(this);
    q->setContentsMargins(32, 0, 32, 0);
    q->setSpacing(10);

    auto* logo = new Bos(new Rasm(QStringLiteral("assets/dizayn/zumrak-mark.png"), 46, 46),
                         sozlamaOch, QStringLiteral("Zumrak"), this);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setFixedSize(46, 46);
    q->addWidget(logo);
    q->addSpacing(4);

    auto* ustun = new QVBoxLayout;
    ustun->setSpacing(0);
    ustun->addStretch();
    auto* nom = new Yozuv(QStringLiteral("Exam xonasi"),
                          exMatn(800, 20, 1.2, {.em = -0.01, .rang = rang::matn}), this);
    nom->setMaxQator(1);
    nom->setYumshoqKochish(false);
    ustun->addWidget(nom);
    _stansiya = new Yozuv(QString(), exMatn(600, 13, 1.3, {.rang = rang::matnIkkinchi}), this);
    _stansiya->setMaxQator(1);
    _stansiya->setYumshoqKochish(false);
    _stansiya->hide();
    ustun->addWidget(_stansiya);
    ustun->addStretch();
    q->addLayout(ustun, 1);

    auto* korinish = new Bos(new KorinishYuzi, sozlamaOch, QStringLiteral("Ko'rinish"), this);
    korinish->setObjectName(QStringLiteral("korinish-tugmasi"));
    korinish->setFixedSize(korinish->ichki()->sizeHint());
    new TashqiSoya(korinish, ExSoya::chip, sarlavhaChipBoyi / 2.0);
    q->addWidget(korinish);

    _aloqa = new AloqaChipi(this);
    q->addWidget(_aloqa);

    _soat = new SoatYorligi;
    _soat->setFont(exMatn(800, 15, 1.2, {.raqam = true}).shrift());
    QPalette pal = _soat->palette();
    pal.setColor(QPalette::WindowText, rang::matn);
    _soat->setPalette(pal);
    q->addWidget(new SoatChipi(_soat, this));
}

void Sarlavha::setStansiya(const QString& nom) {
    _stansiya->setMatn(nom);
    _stansiya->setVisible(!nom.isEmpty());
}

void Sarlavha::ornat(Aloqa a) { _aloqa->ornat(a); }

}  // namespace zumrak
