#pragma once

#include "app/karkas/bos.h"
#include "app/royxat/filtr.h"
#include "app/royxat/royxat_holati.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace zumrak {

class ChizmaKeshi;
class TashqiSoya;

// One filter as a card (table and cards views) or a chip (search view): label, count, and
// purple while it is the active filter. Key "filtr-" + the filter's wire value; a click chooses
// the filter. Its picture, text and count are painted once per count and state, and kept.
class FiltrTugmasi : public Bos {
    Q_OBJECT
public:
    FiltrTugmasi(Filtr f, bool karta, std::function<void(Filtr)> tanla, QWidget* ota = nullptr);
    void ornat(int son, bool faol);
    Filtr filtr() const { return _f; }
    bool faolmi() const { return _faol; }
    int son() const { return _son; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void chiz(QPainter& p);

    Filtr _f;
    bool _karta;
    int _son = 0;
    bool _faol = false;
    TashqiSoya* _soya;
    ChizmaKeshi* _kesh;
};

// The four filters as cards on a grid of 1 to 4 columns (`filtrUstunlari`), or as a centred,
// wrapping row of chips.
class Filtrlar : public QWidget {
    Q_OBJECT
public:
    Filtrlar(bool kartalar, std::function<void(Filtr)> tanla, QWidget* ota = nullptr);
    void ornat(const RoyxatHolati& h);
    const QList<FiltrTugmasi*>& tugmalar() const { return _t; }
    int ustunlar() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, heightForWidth(width())}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int en) const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    int joyla(int en, bool qoy) const;

    bool _kartalar;
    QList<FiltrTugmasi*> _t;
};

}  // namespace zumrak
