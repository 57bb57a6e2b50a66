#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace zumrak {

// Whether the pointer is over a widget: set on enter, cleared on leave and when the widget hides.
// Each change repaints the widget and calls the optional callback, which rebuilds what depends on
// the flag.
//
//   _hover = new Hover(this);                       // in a control's constructor
//   const QColor fon = _hover->ustida() ? rang::asosiyHover : rang::asosiy;  // in paintEvent
class Hover : public QObject {
    Q_OBJECT
public:
    explicit Hover(QWidget* egasi, std::function<void(bool)> ozgarganda = {});

    bool ustida() const { return _ustida; }

signals:
    void ozgardi(bool ustida);

protected:
    bool eventFilter(QObject* obyekt, QEvent* e) override;

private:
    void qoy(bool ustida);

    QPointer<QWidget> _egasi;
    std::function<void(bool)> _ozgarganda;
    bool _ustida = false;
};

}  // namespace zumrak
