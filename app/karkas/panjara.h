#pragma once

#include "app/theme/olcham.h"

#include <QLayout>
#include <QList>

#include <utility>

namespace zumrak {

// A grid of equal cells: rows of `ustunlar` cells, 14 apart both ways, every row as high as its
// highest cell (cells fill their row). With cell width w and pitch f = w + 14, cell i of a row
// spans round(i × f) to round(i × f + w): cells land on whole pixels while the grid keeps its
// overall width. A cell width of 0 divides the layout's width among the columns.
class Panjara : public QLayout {
    Q_OBJECT
public:
    explicit Panjara(int ustunlar = 1, qreal katakEni = 0, QWidget* ota = nullptr);
    ~Panjara() override;

    // Left and right edge of cell i (0-based within its row).
    static std::pair<int, int> katak(int i, qreal katakEni, qreal oraliq = olcham::panjaraOraligi);

    int ustunlar() const { return _ustunlar; }
    void setUstunlar(int n);
    void setKatakEni(qreal en);
    // The cell width used for a layout `en` wide.
    qreal katakEniUchun(int en) const;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(_bandlar.size()); }
    QLayoutItem* itemAt(int i) const override { return _bandlar.value(i); }
    QLayoutItem* takeAt(int i) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int en) const override;
    void setGeometry(const QRect& r) override;

private:
    int joyla(const QRect& r, bool qoy) const;

    int _ustunlar;
    qreal _katakEni;
    QList<QLayoutItem*> _bandlar;
};

// One row of cells of fixed widths, 14 apart, as high as the highest.
class GridQator : public QLayout {
    Q_OBJECT
public:
    explicit GridQator(QList<qreal> enlar = {}, QWidget* ota = nullptr);
    ~GridQator() override;

    void setEnlar(const QList<qreal>& enlar);
    const QList<qreal>& enlar() const { return _enlar; }

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(_bandlar.size()); }
    QLayoutItem* itemAt(int i) const override { return _bandlar.value(i); }
    QLayoutItem* takeAt(int i) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override { return sizeHint(); }
    void setGeometry(const QRect& r) override;

private:
    qreal en(int i) const { return i < _enlar.size() ? _enlar[i] : 0; }

    QList<qreal> _enlar;
    QList<QLayoutItem*> _bandlar;
};

}  // namespace zumrak
