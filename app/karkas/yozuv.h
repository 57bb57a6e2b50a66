#pragma once

#include "app/core/ism.h"
#include "app/theme/matn_uslubi.h"

#include <QList>
#include <QTextLayout>
#include <QWidget>

#include <optional>

namespace zumrak {

// What a text does when it does not fit its lines.
enum class Tugash { kesish, uchNuqta };

// Text with browser-like placement: every line's baseline lands where a browser puts it for the
// style's size and line height (the leading split evenly, rounded as browsers round), on a whole
// device pixel. Optionally one range is highlighted (a matched part of a name).
//
//   auto* ism = new Yozuv(oquvchi.fullName, tokens::exMatn(700, 16, 1.3, {.rang = rang::matn}));
//   ism->setMaxQator(1);
//   ism->setAjratma(Yozuv::Ajratma::ismdan(ajratish(oquvchi.fullName, sorov)));
class Yozuv : public QWidget {
    Q_OBJECT
public:
    // The highlighted range [boshi, oxiri) in UTF-16 offsets of the text; nothing is highlighted
    // unless boshi < oxiri.
    struct Ajratma {
        int boshi = 0;
        int oxiri = 0;
        bool bormi() const { return boshi < oxiri; }
        bool operator==(const Ajratma&) const = default;
        // The matched piece of a name cut by `ajratish`.
        static Ajratma ismdan(const zumrak::Ajratma& a) {
            return {int(a.mosBoshi()), int(a.mosBoshi() + a.mos.size())};
        }
    };

    explicit Yozuv(QString matn = {}, MatnUslubi uslub = {}, QWidget* ota = nullptr);

    const QString& matn() const { return _matn; }
    const MatnUslubi& uslub() const { return _uslub; }
    void setMatn(const QString& matn);
    void setUslub(const MatnUslubi& uslub);
    // At most this many lines (0: no limit); what does not fit is cut or ends in "…".
    void setMaxQator(int n);
    void setTugash(Tugash t);
    // Whether lines break at word boundaries (on by default); off keeps one line per paragraph.
    void setYumshoqKochish(bool ha);
    // Horizontal placement of each line; vertically the text sits at the top unless
    // Qt::AlignVCenter or Qt::AlignBottom is given.
    void setTekislash(Qt::Alignment a);
    void setAjratma(std::optional<Ajratma> a);
    // Draws the whole text, highlight included, at this opacity (a row that cannot be used).
    void setShaffoflik(qreal s);
    qreal shaffoflik() const { return _shaffoflik; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int en) const override;

    // The baselines of the laid-out lines, in widget coordinates, for a widget whose top lies at
    // `oynadaY` in its window at device pixel ratio `r` (what paintEvent uses).
    QList<qreal> tayanchlar(qreal oynadaY, qreal r) const;
    // The highlight boxes drawn behind the range, in widget coordinates (same arguments).
    QList<QRectF> ajratmaQutilari(qreal oynadaY, qreal r) const;
    // The text as shown (after "…", if it was cut).
    QString koringanMatn() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void joyla(qreal en) const;
    qreal matnBalandligi() const;
    qreal boshlanish() const;  // top of the first line box inside the widget
    void ozgardi();

    QString _matn;
    MatnUslubi _uslub;
    int _maxQator = 0;
    Tugash _tugash = Tugash::uchNuqta;
    bool _yumshoq = true;
    Qt::Alignment _tekislash = Qt::AlignLeft | Qt::AlignTop;
    std::optional<Ajratma> _ajratma;
    qreal _shaffoflik = 1;

    mutable QTextLayout _joylashuv;
    mutable qreal _joylashuvEni = -1;  // the width `_joylashuv` was laid out for
    mutable QString _korinadi;
};

// One line of text for controls that paint their own: the line box of the style starts at
// `tepaChap` (coordinates of `w`, the widget being painted) and the baseline lands where `Yozuv`
// puts it. No wrapping, no cutting.
void qatorChiz(QPainter& p, const QWidget* w, const QPointF& tepaChap, const QString& matn,
               const MatnUslubi& u, const QColor& rang);
// The width that line takes.
qreal qatorEni(const QString& matn, const MatnUslubi& u);

// One line of `uslub`, cut rather than wrapped (a row's name, a chip's label).
Yozuv* birQatorliYozuv(const MatnUslubi& uslub, QWidget* ota);
// The height of one line of the text's style, in whole pixels.
int yozuvBoyi(const Yozuv* y);

}  // namespace zumrak
