#pragma once

#include "app/theme/belgi_kodlari.h"
#include "app/theme/rang.h"

#include <QColor>
#include <QWidget>

class QPainter;

namespace zumrak {

// An icon glyph: code point, size (logical pixels), colour, fill 0/1 and weight 400/700, at grade 0
// and the optical size nearest to the size (clamped to 20…48), each from its own cut of the icon
// font.
struct BelgiUslubi {
    qreal olcham = 24;
    QColor rang = rang::matn;
    bool toldirilgan = false;
    int vazn = 400;
    bool operator==(const BelgiUslubi&) const = default;
};

// Draws the glyph centred in `quti` (the glyph's em box is olcham × olcham).
void belgiChiz(QPainter& p, const QRectF& quti, char32_t kod, const BelgiUslubi& u);

// The glyph as a widget of olcham × olcham. It takes no input.
//
//   new Belgi(belgi::mikrofon, {.olcham = 22, .rang = rang::oq, .toldirilgan = true});
class Belgi : public QWidget {
    Q_OBJECT
public:
    explicit Belgi(char32_t kod = 0, BelgiUslubi uslub = {}, QWidget* ota = nullptr);

    char32_t kod() const { return _kod; }
    const BelgiUslubi& uslub() const { return _uslub; }
    void setKod(char32_t kod);
    void setUslub(const BelgiUslubi& uslub);
    void setRang(const QColor& rang);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    char32_t _kod;
    BelgiUslubi _uslub;
};

}  // namespace zumrak
