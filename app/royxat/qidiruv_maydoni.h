#pragma once

#include "app/karkas/maydon_olchami.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace zumrak {

class Bos;
class BrauzerTayanch;
class TashqiSoya;

// What the field's own keys do.
struct QidiruvAmallari {
    std::function<void()> pastga;    // ↓: highlight the next row
    std::function<void()> yuqoriga;  // ↑: highlight the previous row
    std::function<void()> ochish;    // Enter: open the highlighted row
    std::function<void()> tozalash;  // Esc and the clear button: clear the query
};

// The search field (key "qidiruv-maydoni"): one line of at most 64 characters after a search
// icon, a placeholder while empty, a clear button while not, and a purple border while it has
// the focus. Every edit by the user reports the whole text; text set from outside does not.
class QidiruvMaydoni : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxUzunlik = 64;

    QidiruvMaydoni(std::function<void(const QString&)> ozgarganda, QidiruvAmallari amallar,
                   QWidget* ota = nullptr);

    MaydonTuri turi() const { return _turi; }
    void setTuri(MaydonTuri t);
    // The soft card shadow behind the field (the search view's large field has it).
    void setSoya(bool bor);

    QString matn() const;
    // Replaces the text and puts the caret at its end, without reporting an edit.
    void setMatn(const QString& matn);
    BrauzerTayanch* tahrir() const { return _tahrir; }
    Bos* tozalaTugmasi() const { return _tozala; }
    bool fokusdami() const;
    void fokusla();
    QString placeholder() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* obyekt, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void joyla();
    void uslubla();

    std::function<void(const QString&)> _ozgarganda;
    QidiruvAmallari _amallar;
    MaydonTuri _turi = MaydonTuri::oddiy;
    BrauzerTayanch* _tahrir;
    Bos* _tozala;
    TashqiSoya* _soya;
};

}  // namespace zumrak
