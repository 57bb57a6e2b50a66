#pragma once

#include <QWidget>

#include <functional>

class QScrollArea;

namespace zumrak {

// A dialog over the page: a full-window scrim and, in its middle, a white panel that scrolls
// with 32 pixels of margin when the window is short. A click on the scrim closes the dialog;
// a click inside the panel does nothing by itself. Tab stays inside the panel.
class Parda : public QWidget {
    Q_OBJECT
public:
    static constexpr int chet = 32;

    // `pardaKaliti` names the scrim, `panelKaliti` the panel.
    Parda(const QString& pardaKaliti, const QString& panelKaliti, qreal radius,
          std::function<void()> yop, QWidget* ota = nullptr);

    QWidget* panel() const { return _panel; }
    QScrollArea* aylantirish() const { return _aylantirish; }
    // The width the panel may take: the window less the margins.
    int borEn() const { return std::max(0, width() - 2 * chet); }
    void setPanelEni(int en);
    // Closes as a click on the scrim does.
    void yop();

protected:
    void paintEvent(QPaintEvent* e) override;
    bool focusNextPrevChild(bool keyingi) override;
    bool eventFilter(QObject* obyekt, QEvent* e) override;

private:
    std::function<void()> _yop;
    qreal _radius;
    bool _bosildi = false;
    QScrollArea* _aylantirish;
    QWidget* _ichi;
    QWidget* _panel;
};

}  // namespace zumrak
