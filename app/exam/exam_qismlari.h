#pragma once

#include "app/theme/matn_uslubi.h"
#include "app/theme/rang.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>

// Small pieces the exam views share: the equaliser, the pulsing rings, a pill, the failure
// flash.
namespace zumrak {

class Takrorlovchi;
class BirMartalik;
class Yozuv;

// The frame period of the exam's looping animations (rings, equalisers, pulses): they move
// slowly and cover large areas, so 30 frames a second look the same and cost half.
inline constexpr int examKadrMs = 33;

// Bars that bounce while live and stand still otherwise. Bar i is tenglikBoyi(eng, i) × z high,
// `en` × z wide, `oraliq` × z apart, centred on the widget's middle line.
class Tenglik : public QWidget {
    Q_OBJECT
public:
    Tenglik(int bars, int eng, qreal en, qreal oraliq, QWidget* ota = nullptr);

    void setZoom(qreal z);
    void setRang(const QColor& rang);
    // Live bars move with the shared time source; still ones cost nothing.
    void setJonli(bool ha);
    bool jonlimi() const { return _takror != nullptr; }
    // The height factor of bar i now (1 while still).
    qreal omil(int i) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int _bars, _eng;
    qreal _en, _oraliq, _z = 1;
    QColor _rang = rang::asosiy;
    Takrorlovchi* _takror = nullptr;
};

// One of the rings' discs, in device pixels.
struct HalqaDiski {
    float r;
    float shaffoflik;  // 0..1
};

// Concentric discs of one colour centred on `markaz`, composited in order over transparent
// pixels, each pixel anti-aliased by the share of it inside each edge. The rings are computed
// here rather than filled through QPainter: three large anti-aliased circles sixty times a second
// cost the raster engine far more (it hands every large fill to its worker threads and waits for
// them), while these pixels are mostly runs of a handful of colours.
void halqaDisklariniChiz(QImage& rasm, QPointF markaz, const std::array<HalqaDiski, 3>& disklar,
                         QColor rang);

// Three purple circles growing out of a disc of diameter `d` and fading, one after another.
// The widget is the area they grow into (1.9 d), centred on the disc.
//
// They move on every frame while everything round them stands still, so a frame repaints only
// the rectangle the rings cover now and covered before; where the parent says what lies under
// them is plain white (`setOqMaydon`), an opaque layer of the rings' own paints that white, and
// nothing under it is repainted at all. The pixels are those of painting everything anew.
class Halqalar : public QWidget {
    Q_OBJECT
public:
    explicit Halqalar(QWidget* ota = nullptr);

    void setDoira(qreal d);
    void setJonli(bool ha);
    bool jonlimi() const { return _takror != nullptr; }
    // The area for a disc of diameter d centred at `markaz`.
    static QRect maydon(QPointF markaz, qreal d);
    // The part of the parent, in its coordinates, under which every pixel is opaque white.
    void setOqMaydon(const QRect& maydon);
    // The rings as they stand now, with the painter in this widget's coordinates.
    void chiz(QPainter& p) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void kadr();
    void qaytaChiz(const QRegion& joy);
    QRect halqalarJoyi() const;
    void yuzaniJoyla();

    qreal _d = 100;
    QRect _oqMaydon;
    QRect _oldingiJoy;
    Takrorlovchi* _takror = nullptr;
    QWidget* _yuza;
    // The last frame's rings, for both layers that paint them.
    struct RasmKaliti {
        qreal soniya, d, dpr;
        QRect joy;
        bool operator==(const RasmKaliti&) const = default;
    };
    mutable QImage _rasm;
    mutable RasmKaliti _rasmKaliti{};
    mutable QPointF _rasmJoyi;
};

// A rounded pill: an optional leading view, a text, and an optional badge at its end.
class ExamPill : public QWidget {
    Q_OBJECT
public:
    struct Uslub {
        QColor fon;
        QColor matn;
        QColor nishonFon;
        QColor nishonMatn;
        bool operator==(const Uslub&) const = default;
    };

    explicit ExamPill(QWidget* ota = nullptr);

    void setMatn(const QString& matn);
    QString matn() const;
    void setUslub(const Uslub& u);
    const Uslub& uslub() const { return _u; }
    // Owned from then on; null removes it. The previous one is deleted.
    void setOldingi(QWidget* w);
    QWidget* oldingi() const { return _oldingi; }
    void setNishon(const QString& matn);
    QString nishon() const;
    // Sizes: height `boy` × z, text `olcham` × z.
    void setZoom(qreal z, qreal boy = 34, qreal olcham = 14);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void joyla();

    Uslub _u;
    qreal _z = 1, _boy = 34, _olcham = 14;
    QWidget* _oldingi = nullptr;
    Yozuv* _yozuv;
    Yozuv* _nishon;
};

// The red inner glow over the screen once a question fails: it rises fast and settles at 0.75
// over 1.2 s. It takes no input.
class ChaqnashQatlami : public QWidget {
    Q_OBJECT
public:
    explicit ChaqnashQatlami(QWidget* ota = nullptr);
    qreal shaffoflik() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    BirMartalik* _bir;
};

// A white rounded card with the card shadow beneath; with the frame timer, the remaining share
// is drawn round it by the cone painter and the card sits inside the frame.
class SavolKartasi : public QWidget {
    Q_OBJECT
public:
    explicit SavolKartasi(QWidget* ota = nullptr);

    // Without a frame: a card of radius `radius`. With one: the frame's outer radius is
    // `ramkaRadius`, its width `qalinlik`.
    void setOlchamlar(qreal radius, qreal ramkaRadius, qreal qalinlik);
    void setRamka(bool bor, qreal ulush = 0, const QColor& rang = {});
    bool ramkami() const { return _ramka; }
    qreal ulush() const { return _ulush; }
    // The card's own rectangle (inside the frame when there is one).
    QRectF ichki() const;
    // A rectangle every pixel of which the card paints opaque white: the card's inside less
    // its rounded corners' columns (or, across, their rows), with a pixel to spare at each edge.
    QRect oqQism(Qt::Orientation yonalish = Qt::Vertical) const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void soyaniYangila();

    qreal _radius = 28, _ramkaRadius = 35, _qalinlik = 6;
    bool _ramka = false;
    qreal _ulush = 0;
    QColor _rang;
    class TashqiSoya* _soya;
};

// The seconds label that sits on the top edge of the frame timer.
class RamkaYorligi : public QWidget {
    Q_OBJECT
public:
    explicit RamkaYorligi(QWidget* ota = nullptr);
    void setQiymat(const QString& matn, const QColor& rang);
    void setZoom(qreal z);
    const QString& matn() const { return _matn; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _matn;
    QColor _rang;
    qreal _z = 1;
};

// A white chip with the chip shadow: a picture or an icon, then a text.
class Chip : public QWidget {
    Q_OBJECT
public:
    // With a picture path; `rasmOlcham` is its side before the zoom.
    Chip(const QString& rasm, const QString& matn, QWidget* ota = nullptr);
    // With an icon in `rang`; the text takes the colour too unless `matnRangi` is given.
    Chip(char32_t belgi, const QColor& rang, const QString& matn, QWidget* ota = nullptr);

    QString matn() const;
    void setMatn(const QString& matn);
    // Height `boy` × z, text `olcham` × z, weight `vazn`.
    void setZoom(qreal z, qreal boy = 40, qreal olcham = 15, int vazn = 700);
    void setRanglar(const QColor& fon, const QColor& matn, const QColor& belgi);
    void setSoyasiz();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void joyla();

    QString _rasm;
    char32_t _belgi = 0;
    QColor _fon = rang::oq, _matnRangi = rang::matnPill, _belgiRangi = rang::matnPill;
    qreal _z = 1, _boy = 40, _olcham = 15;
    int _vazn = 700;
    Yozuv* _yozuv;
    class TashqiSoya* _soya;
};

// Paints `w`'s background in the page colour (the views fill the whole window).
void sahifaFoni(QWidget* w);

// A text style scaled by z (the size and nothing else).
MatnUslubi zoomla(MatnUslubi u, qreal z);

}  // namespace zumrak
