#pragma once

#include "host/linux/ekran_saqlovchi_taqiqi.h"
#include "host/xizmat/qulf_xizmati.h"

#include <QRect>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

namespace zumrak::host {

class SessiyaKuzatuvchi;

// The lock's window on Linux: Qt window flags, full-screen state and geometry, an X11 keyboard
// grab (through the window's keyboard grab, so the window manager's switching keys reach us), a
// key filter for the whole application, the screen saver held off, and the reports of focus
// loss, session lock or switch and screen changes.
class LinuxQulfOynasi final : public QObject, public QulfOynasi {
    Q_OBJECT
public:
    explicit LinuxQulfOynasi(QWidget& oyna, QObject* ota = nullptr);
    ~LinuxQulfOynasi() override;

    // Where the window's reports go; null stops them.
    void ulan(QulfXizmati* xizmat) { _xizmat = xizmat; }

    void holatniSaqla() override;
    void qulfla() override;
    void ekrangaMosla() override;
    void tikla() override;
    void tugmalarniUshla(std::function<void(bool)> natija) override;
    bool tugmalarUshlanganmi() const override { return _ushlangan; }
    void tugmalarniQoy() override;
    bool sessiyaKuzatiladimi() const override;

    // How a Qt key event is seen by the lock's key decision.
    static TugmaHodisasi tugmaHodisasi(int tugma, Qt::KeyboardModifiers mod);

protected:
    bool eventFilter(QObject* kimga, QEvent* e) override;

private:
    void _bayroqlar(Qt::WindowFlags f);
    void _ushlashgaUrin();
    void _javobBer(bool ushlandi);
    QScreen* _ekran() const;

    QPointer<QWidget> _oyna;
    QulfXizmati* _xizmat = nullptr;
    SessiyaKuzatuvchi* _sessiya;
    EkranSaqlovchiTaqiqi _ekranSaqlovchi;
    Qt::WindowFlags _saqlanganBayroq;
    QRect _saqlanganGeometriya;
    Qt::WindowStates _saqlanganHolat;
    bool _korinardi = false;
    bool _ushlangan = false;
    bool _faolKorildi = false;  // active at some moment since the lock: only then can it be lost
    int _urinish = 0;
    QTimer _urinishTaymeri;
    std::vector<std::function<void(bool)>> _kutganlar;
};

}  // namespace zumrak::host
