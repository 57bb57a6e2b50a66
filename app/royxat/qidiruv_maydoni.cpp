#include "app/royxat/qidiruv_maydoni.h"

#include "app/karkas/belgi.h"
#include "app/karkas/bos.h"
#include "app/karkas/brauzer_tayanch.h"
#include "app/theme/rang.h"
#include "app/theme/tashqi_soya.h"

#include <QKeyEvent>
#include <QPainter>

namespace zumrak {

namespace {

// | ichX | icon | oraliq | text | oraliq | clear button | ichX |
struct MaydonUslubi {
    int radius;
    int ichX;
    int belgi;
    int oraliq;
    int tozala;
    MatnUslubi matn;
    const char* placeholder;
};

const MaydonUslubi& uslubi(MaydonTuri t) {
    static const MaydonUslubi oddiy{18, 18, 22, 12, 30,
                                    tokens::exMatn(600, 16, 1.3, {.rang = rang::matn}),
                                    "Ism yoki familiya"};
    static const MaydonUslubi katta{24, 24, 28, 14, 36,
                                    tokens::exMatn(600, 20, 1.3, {.rang = rang::matn}),
                                    "Ism yoki familiyani yozing"};
    return t == MaydonTuri::katta ? katta : oddiy;
}

constexpr int chegara = 2;

// The clear button's face: a grey disc with a cross.
class TozalaYuzi : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(rang::ochirilganFon);
        p.drawEllipse(QRectF(rect()));
        const qreal b = width() * 0.6;
        belgiChiz(p, QRectF((width() - b) / 2, (height() - b) / 2, b, b), belgi::yopish,
                  {b, rang::matnIkkinchi, false, 700});
    }
};

}  // namespace

QidiruvMaydoni::QidiruvMaydoni(std::function<void(const QString&)> ozgarganda,
                               QidiruvAmallari amallar, QWidget* ota)
    : QWidget(ota), _ozgarganda(std::move(ozgarganda)), _amallar(std::move(amallar)) {
    setObjectName(QStringLiteral("qidiruv-maydoni"));
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _soya = new TashqiSoya(this, ExSoya::karta, uslubi(_turi).radius);
    _soya->setYoqilgan(false);

    _tahrir = new BrauzerTayanch(uslubi(_turi).matn, this);
    _tahrir->setMaxLength(maxUzunlik);
    _tahrir->setPlaceholderRangi(rang::ochirilganMatn);
    _tahrir->installEventFilter(this);
    setFocusProxy(_tahrir);
    connect(_tahrir, &QLineEdit::textEdited, this, [this](const QString& m) {
        if (_ozgarganda) _ozgarganda(m);
    });
    connect(_tahrir, &QLineEdit::textChanged, this, [this](const QString& m) {
        _tozala->setVisible(!m.isEmpty());
    });

    _tozala = new Bos(new TozalaYuzi, [this] {
        if (_amallar.tozalash) _amallar.tozalash();
        fokusla();
    }, QStringLiteral("Tozalash"), this);
    _tozala->setObjectName(QStringLiteral("qidiruv-tozala"));
    _tozala->hide();
    uslubla();
}

void QidiruvMaydoni::setTuri(MaydonTuri t) {
    if (t == _turi) return;
    _turi = t;
    uslubla();
}

void QidiruvMaydoni::setSoya(bool bor) { _soya->setYoqilgan(bor); }

void QidiruvMaydoni::uslubla() {
    const MaydonUslubi& u = uslubi(_turi);
    _tahrir->setUslub(u.matn);
    _tahrir->setPlaceholderText(QString::fromUtf8(u.placeholder));
    _tahrir->setAccessibleName(QString::fromUtf8(u.placeholder));
    _soya->setRadius(u.radius);
    setFixedHeight(maydonBalandligi(_turi));
    updateGeometry();
    joyla();
    update();
}

QString QidiruvMaydoni::matn() const { return _tahrir->text(); }

void QidiruvMaydoni::setMatn(const QString& matn) {
    if (_tahrir->text() == matn) return;
    _tahrir->setText(matn);
    _tahrir->setCursorPosition(int(_tahrir->text().size()));
}

bool QidiruvMaydoni::fokusdami() const { return _tahrir->hasFocus(); }

void QidiruvMaydoni::fokusla() { _tahrir->setFocus(Qt::OtherFocusReason); }

QString QidiruvMaydoni::placeholder() const { return _tahrir->placeholderText(); }

QSize QidiruvMaydoni::sizeHint() const { return {360, maydonBalandligi(_turi)}; }

QSize QidiruvMaydoni::minimumSizeHint() const { return {160, maydonBalandligi(_turi)}; }

void QidiruvMaydoni::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    joyla();
}

void QidiruvMaydoni::joyla() {
    const MaydonUslubi& u = uslubi(_turi);
    const int x = u.ichX + u.belgi + u.oraliq;
    const int tozalaX = width() - u.ichX - u.tozala;
    _tozala->setGeometry(tozalaX, (height() - u.tozala) / 2, u.tozala, u.tozala);
    _tahrir->setGeometry(x, chegara, std::max(0, tozalaX - u.oraliq - x), height() - 2 * chegara);
}

void QidiruvMaydoni::mousePressEvent(QMouseEvent* e) {
    fokusla();
    QWidget::mousePressEvent(e);
}

bool QidiruvMaydoni::eventFilter(QObject* obyekt, QEvent* e) {
    if (obyekt != _tahrir) return false;
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        update();
        return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    auto chaqir = [](const std::function<void()>& f) {
        if (f) f();
    };
    switch (k->key()) {
    case Qt::Key_Down: chaqir(_amallar.pastga); return true;
    case Qt::Key_Up: chaqir(_amallar.yuqoriga); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held Enter opens once.
        if (!k->isAutoRepeat()) chaqir(_amallar.ochish);
        return true;
    case Qt::Key_Escape:
        if (!k->isAutoRepeat()) chaqir(_amallar.tozalash);
        return true;
    default: return false;
    }
}

void QidiruvMaydoni::paintEvent(QPaintEvent*) {
    const MaydonUslubi& u = uslubi(_turi);
    const QColor chiziq = _tahrir->hasFocus() ? rang::asosiy : rang::kulrangIz;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(chiziq, chegara));
    p.setBrush(rang::oq);
    const qreal yarim = chegara / 2.0;
    p.drawRoundedRect(QRectF(rect()).adjusted(yarim, yarim, -yarim, -yarim), u.radius - yarim,
                      u.radius - yarim);
    belgiChiz(p, QRectF(u.ichX, (height() - u.belgi) / 2.0, u.belgi, u.belgi), belgi::qidiruv,
              {qreal(u.belgi), _tahrir->hasFocus() ? rang::asosiy : rang::matnIkkinchi, false,
               700});
}

}  // namespace zumrak
