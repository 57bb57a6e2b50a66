#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace zumrak {

// How a picture fills its box.
enum class RasmSigishi {
    ichida,  // whole picture inside the box, aspect kept
    qoplab,  // the box covered, aspect kept, the rest cut
    chozib,  // stretched to the box
};

// The packaged picture at an asset path ("assets/dizayn/img/otdi.png" is the resource
// ":/assets/dizayn/img/otdi.png"), its "@2x" file where the pixel ratio is above 1 and the file
// exists. A null pixmap when neither exists: callers then draw nothing.
QPixmap rasmYukla(const QString& yol, qreal dpr);

// Draws the picture at `yol` into `quti` with the given fit and alignment, smoothly scaled. The
// scaled pixmap is kept per size, so a repaint scales nothing again. Nothing when the file is
// missing.
void rasmChiz(QPainter& p, const QRectF& quti, const QString& yol,
              RasmSigishi sigish = RasmSigishi::ichida, Qt::Alignment tekislash = Qt::AlignCenter);

// A picture from the packaged assets in a box of the given size. Hidden from accessibility
// (wrap it in a labelled Bos to name it).
class Rasm : public QWidget {
    Q_OBJECT
public:
    explicit Rasm(QString yol = {}, int en = 0, int boy = 0,
                  RasmSigishi sigish = RasmSigishi::ichida,
                  Qt::Alignment tekislash = Qt::AlignCenter, QWidget* ota = nullptr);

    const QString& yol() const { return _yol; }
    void setYol(const QString& yol);
    // A box of 0 × 0 follows the layout; any other size is fixed.
    void setOlcham(int en, int boy);
    void setSigish(RasmSigishi s);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _yol;
    QSize _olcham;
    RasmSigishi _sigish;
    Qt::Alignment _tekislash;
};

}  // namespace zumrak
