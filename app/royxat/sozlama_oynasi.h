#pragma once

#include "app/core/korinish_tanlovi.h"
#include "app/karkas/bos.h"
#include "app/royxat/parda.h"

#include <QList>

#include <functional>

namespace zumrak {

class AsosiyTugma;
class TashqiSoya;

// One option of a segmented group (key "sozlama-" + its label, accessibility label
// "<group>: <label>"): raised and purple while chosen, flat and grey otherwise.
class Segment : public Bos {
    Q_OBJECT
public:
    Segment(const QString& guruh, const QString& yorliq, Amal amal, QWidget* ota = nullptr);
    const QString& matn() const { return _matn; }
    bool tanlanganmi() const { return _tanlangan; }
    void setTanlangan(bool ha);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _matn;
    bool _tanlangan = false;
    TashqiSoya* _soya;
};

// The settings dialog (scrim "sozlama-parda", panel "sozlama"): the list view, the exam timer
// and the speaking view, each a segmented group whose choice is shown and saved at once.
class SozlamaOynasi : public Parda {
    Q_OBJECT
public:
    static constexpr int eni = 560;

    SozlamaOynasi(std::function<void(KorinishTanlovi)> tanla, std::function<void()> yop,
                  QWidget* ota = nullptr);
    void ornat(const KorinishTanlovi& t);
    const QList<Segment*>& segmentlar() const { return _segmentlar; }
    AsosiyTugma* tayyor() const { return _tayyor; }
    // The chosen segment of the first group, where the focus goes when the dialog opens.
    Segment* tanlanganSegment() const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    std::function<void(KorinishTanlovi)> _tanla;
    KorinishTanlovi _t;
    QList<Segment*> _segmentlar;
    AsosiyTugma* _tayyor;
};

}  // namespace zumrak
