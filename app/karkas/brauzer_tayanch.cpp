#include "app/karkas/brauzer_tayanch.h"

#include "app/karkas/tayanch.h"

#include <QFontMetrics>
#include <QPalette>

#include <cmath>

namespace zumrak {
namespace {

// QLineEdit's own padding around the text line (not adjustable; compensated with the margins).
constexpr int ichkiX = 2;
constexpr int ichkiY = 1;

}  // namespace

BrauzerTayanch::BrauzerTayanch(MatnUslubi uslub, QWidget* ota)
    : QLineEdit(ota), _uslub(std::move(uslub)) {
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    setPalette(pal);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    joyla();
}

void BrauzerTayanch::setUslub(const MatnUslubi& uslub) {
    if (uslub == _uslub)
        return;
    _uslub = uslub;
    joyla();
}

void BrauzerTayanch::setPlaceholderRangi(const QColor& rang) {
    QPalette pal = palette();
    pal.setColor(QPalette::PlaceholderText, rang);
    setPalette(pal);
}

int BrauzerTayanch::tayanchY() const {
    // The line box centred in the field, its baseline on a whole pixel, as Yozuv places a
    // vertically centred line.
    const qreal L = _uslub.qatorBalandligi();
    return int(std::lround((height() - L) / 2 + tayanch::brauzerda(_uslub.olcham, _uslub.balandlik)));
}

void BrauzerTayanch::joyla() {
    setFont(_uslub.shrift());
    if (_uslub.rang) {
        QPalette pal = palette();
        pal.setColor(QPalette::Text, *_uslub.rang);
        setPalette(pal);
    }
    // QLineEdit draws the baseline at top margin + its padding + the font's ascent.
    const int ust = tayanchY() - ichkiY - QFontMetrics(font()).ascent();
    const QMargins chet(-ichkiX, ust, 0, 0);
    if (textMargins() != chet)
        setTextMargins(chet);
}

void BrauzerTayanch::resizeEvent(QResizeEvent* e) {
    QLineEdit::resizeEvent(e);
    joyla();
}

QSize BrauzerTayanch::sizeHint() const {
    const int L = int(std::ceil(_uslub.qatorBalandligi()));
    return {QLineEdit::sizeHint().width(), L};
}

QSize BrauzerTayanch::minimumSizeHint() const {
    return {QLineEdit::minimumSizeHint().width(), int(std::ceil(_uslub.qatorBalandligi()))};
}

}  // namespace zumrak
