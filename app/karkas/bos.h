#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace zumrak {

// A pressable area: the whole rectangle reacts to a press, also where its child paints nothing.
// With an action the pointer shows the hand cursor and a click calls it; without one the cursor
// is left to what lies below and presses pass through. For accessibility it is a button, enabled
// exactly when it has an action, named by its label; a labelled Bos hides its child's own
// semantics.
//
//   auto* logo = new Bos(new Rasm("assets/dizayn/zumrak-mark.png", 46, 46),
//                        [&] { boshqaruv.sozlamaOch(); }, QStringLiteral("Zumrak"));
class Bos : public QWidget {
    Q_OBJECT
public:
    using Amal = std::function<void()>;

    explicit Bos(QWidget* ichki = nullptr, Amal amal = {}, QString yorliq = {},
                 QWidget* ota = nullptr);

    QWidget* ichki() const { return _ichki; }
    // Puts the child in, filling the area; the previous child is deleted.
    void setIchki(QWidget* ichki);
    const Amal& amal() const { return _amal; }
    bool amalBormi() const { return bool(_amal); }
    void setAmal(Amal amal);
    const QString& yorliq() const { return _yorliq; }
    void setYorliq(const QString& yorliq);

    // Calls the action as a click would (accessibility's press, tests).
    void bos();

    // Whether the focus came by the keyboard (Tab, Shift+Tab): controls draw their focus mark
    // only then, not after a click or when a window hands its first widget the focus.
    bool klaviaturaFokusida() const { return _klaviaturaFokusi; }

signals:
    void bosildi();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void kursor();

    QWidget* _ichki = nullptr;
    Amal _amal;
    QString _yorliq;
    bool _bosilgan = false;
    bool _klaviaturaFokusi = false;
};

}  // namespace zumrak
