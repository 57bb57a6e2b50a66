#pragma once

#include <QImage>
#include <QObject>

#include <functional>

class QPainter;
class QWidget;

namespace zumrak {

// One picture of a widget with everything inside it, drawn again only when what it shows has
// changed: while it holds, the owner paints the picture and its children's own paint events
// are held back, so a list row of a dozen labels, pictures and chips repaints as one copy. For an
// owner whose children paint only inside it and are not opaque themselves, whose look follows
// from what it can tell (its data, its hover), and which is opaque (WA_OpaquePaintEvent) or
// keeps its text on parts it fills opaque (a picture with alpha blends text against what the
// owner painted, not against what lies beneath). The owner drops the picture (`tashla`) whenever
// any of that changes; a child added, removed, shown, hidden, moved or resized drops it too.
//
//   void Qator::paintEvent(QPaintEvent*) {
//       if (kalit() != _kalit) { _kalit = kalit(); _kesh->tashla(); }
//       QPainter p(this);
//       _kesh->chiz(p, [this](QPainter& q) { q.fillRect(rect(), fon()); });
//   }
class ChizmaKeshi : public QObject {
public:
    using Chizish = std::function<void(QPainter&)>;

    explicit ChizmaKeshi(QWidget* egasi);

    // Paints the owner and its children through `p`, the owner's painter in its paintEvent: from
    // the picture, drawn anew first when dropped or when the size, the pixel ratio or the place
    // on the device pixel grid changed (`ozi` paints the owner's own part). A painter that
    // scales or turns gets no picture: `ozi` paints and the children paint themselves.
    void chiz(QPainter& p, const Chizish& ozi);
    // Paints straight and drops the picture: for a look that moves on its own (a spinner among
    // the children), which a picture would hold still.
    void togri(QPainter& p, const Chizish& ozi) {
        tashla();
        _ushla = false;
        ozi(p);
    }
    // Off, every owner paints straight, as if it had no picture (to hold the pictures against).
    static void setYoqilgan(bool ha) { _yoqilgan = ha; }

    void tashla() {
        _rasm = QImage();
        _boyalgan = 0;
    }
    bool bormi() const { return !_rasm.isNull(); }

protected:
    bool eventFilter(QObject* obyekt, QEvent* e) override;

private:
    void kuzat(QWidget* w);
    bool yasa(const Chizish& ozi, QSize olcham, qreal r, QImage::Format format, bool shaffof);

    static inline bool _yoqilgan = true;

    QWidget* _egasi;
    QImage _rasm;
    qreal _bosqich = 0;  // where the owner sat on the device pixel grid when the picture was drawn
    int _boyalgan = 0;    // straight paints since the last change
    bool _ushla = false;  // the children's paint events are held back
};

}  // namespace zumrak
