#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QScrollArea;

namespace zumrak {

// A long list of equal-height items in rows of `ustunlar` cells (14 apart, placed as Panjara
// places them) inside a scrolling area. Only the items in or next to the visible part exist as
// widgets; they are reused as the list scrolls, so ten thousand rows cost what a screenful
// costs.
//
//   auto* r = new VirtualRoyxat(maydon, [](QWidget* ota) { return new Qator(ota); },
//                               [&](QWidget* w, int i) { static_cast<Qator*>(w)->ornat(i); });
//   r->setSoni(qatorlar.size());
class VirtualRoyxat : public QWidget {
    Q_OBJECT
public:
    using Yasovchi = std::function<QWidget*(QWidget* ota)>;
    using Boglovchi = std::function<void(QWidget* band, int indeks)>;

    VirtualRoyxat(QScrollArea* maydon, Yasovchi yasovchi, Boglovchi boglovchi,
                  int bandBoyi, int qatorOraligi = 0, QWidget* ota = nullptr);

    int soni() const { return _soni; }
    // A new count: every item shown is bound again.
    void setSoni(int soni);
    void setUstunlar(int ustunlar);
    int ustunlar() const { return _ustunlar; }
    // The data changed: every item shown is bound again.
    void yangila();
    // The widget showing item `indeks`, or null when it is not on screen.
    QWidget* band(int indeks) const { return _faol.value(indeks); }
    QList<QWidget*> bandlar() const { return _faol.values(); }
    // The top of item `indeks` in this widget.
    int bandTepasi(int indeks) const;
    int bandBoyi() const { return _bandBoyi; }
    // Where item `indeks` stands in this widget, whether or not it is on screen.
    QRect bandJoyi(int indeks) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }
    bool hasHeightForWidth() const override { return false; }

protected:
    bool eventFilter(QObject* obyekt, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    int qatorlar() const;
    void joyla(bool hammasi);
    void keyinJoyla();

    QPointer<QScrollArea> _maydon;
    Yasovchi _yasovchi;
    Boglovchi _boglovchi;
    int _bandBoyi;
    int _qatorOraligi;
    int _ustunlar = 1;
    int _soni = 0;
    QHash<int, QWidget*> _faol;
    QList<QWidget*> _bosh;
    bool _kutilmoqda = false;
};

}  // namespace zumrak
