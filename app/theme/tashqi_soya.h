#pragma once

#include "app/theme/olcham.h"
#include "app/theme/soya.h"

#include <QMarginsF>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace zumrak {

// Marks a container that paints nothing of its own: the layers of its children (shadows, glows)
// then live in its parent, so they are not cut at the container's edges. Containers can be
// nested; the layer goes up to the first ancestor that is not marked.
void soyaniOtkaz(QWidget* idish, bool ha = true);
bool soyaniOtkazadimi(const QWidget* w);

// A transparent sibling kept just beneath a widget (its "owner"), covering the owner's rectangle
// grown by some margins, that paints what belongs around the owner: its shadow or glow. It
// follows the owner's geometry, visibility, stacking and parent, takes no input and goes away
// with the owner. Painting happens in the parent's pass like any widget's, so grab() and
// render() show it too. Past containers marked with `soyaniOtkaz` it lives in the first
// unmarked ancestor, beneath the marked container that holds the owner.
class OrqaQatlam : public QWidget {
    Q_OBJECT
public:
    // `chiz` paints with the owner's rectangle in this widget's coordinates.
    using Chizish = std::function<void(QPainter&, const QRectF& egasi)>;

    OrqaQatlam(QWidget* egasi, QMarginsF chet, Chizish chiz);

    QWidget* egasi() const { return _egasi; }
    void setChet(const QMarginsF& chet);
    // Off hides the layer whatever the owner does.
    void setYoqilgan(bool ha);
    bool yoqilganmi() const { return _yoqilgan; }

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* obyekt, QEvent* e) override;

private:
    void ergash();
    // The marked containers between the owner and the layer's parent, watched for moves.
    void zanjirniYangila();

    QPointer<QWidget> _egasi;
    QList<QPointer<QWidget>> _zanjir;
    QMarginsF _chet;
    Chizish _chiz;
    bool _yoqilgan = true;
};

// The outer shadow of a rounded box: for any widget that paints a card (or a button, an avatar),
// the shadows of the list are painted around the widget's rounded rectangle, outside its bounds,
// from the shadow cache; inside the rectangle nothing is painted, so a see-through card stays
// see-through.
//
//   new TashqiSoya(karta, ExSoya::karta, 24);   // lives and dies with `karta`
class TashqiSoya : public OrqaQatlam {
    Q_OBJECT
public:
    explicit TashqiSoya(QWidget* egasi, Soyalar soyalar = ExSoya::karta,
                        qreal radius = olcham::kartaRadiusi);

    const Soyalar& soyalar() const { return _soyalar; }
    qreal radius() const { return _radius; }
    void setSoyalar(const Soyalar& soyalar);
    void setRadius(qreal radius);

    // The same painting for a widget that paints its own card and reserves room around it.
    static void chiz(QPainter& p, const QRectF& karta, qreal radius, const Soyalar& soyalar);

private:
    static QMarginsF chetlar(const Soyalar& soyalar);

    Soyalar _soyalar;
    qreal _radius;
};

}  // namespace zumrak
