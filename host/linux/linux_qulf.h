#pragma once

#include "host/linux/ekran_saqlovchi_taqiqi.h"
#include "host/linux/yopilish_taqiqi.h"
#include "host/xizmat/qulf_xizmati.h"

#include <QDeadlineTimer>
#include <QRect>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace zumrak::host {

class SessiyaKuzatuvchi;

// The lock's window on Linux: Qt window flags, full-screen state and geometry, an X11 keyboard
// grab (through the window's keyboard grab, so the window manager's switching keys reach us), a
// key filter for the whole application, a blank cover on every other monitor (Qt lists the
// X server's RandR monitors as its screens), the screen saver held off, shutdown and sleep held
// back until the application has heard of them, and the reports of focus loss (or focus never
// gained), session lock or switch, shutdown and screen changes.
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
    std::vector<Tortburchak> monitorlar() const override;
    Tortburchak examMonitori() const override;
    void qoplamalarniQoy(const std::vector<Tortburchak>& joylar) override;
    void fokusniKut(int ms, std::function<void(bool)> natija) override;
    void fokusKutishniQoy() override;

    // How long a shutdown waits for the application to take in its report.
    static constexpr int yopilishKutishMs = 3000;
    // For tests: the covers shown now.
    std::vector<QWidget*> qoplamalar() const;

    // How a Qt key event is seen by the lock's key decision.
    static TugmaHodisasi tugmaHodisasi(int tugma, Qt::KeyboardModifiers mod);

protected:
    bool eventFilter(QObject* kimga, QEvent* e) override;

private:
    void _bayroqlar(Qt::WindowFlags f);
    void _ushlashgaUrin();
    void _javobBer(bool ushlandi);
    void _fokusniTekshir();
    void _yopilmoqda();
    QScreen* _ekran() const;

    QPointer<QWidget> _oyna;
    QulfXizmati* _xizmat = nullptr;
    SessiyaKuzatuvchi* _sessiya;
    EkranSaqlovchiTaqiqi _ekranSaqlovchi;
    YopilishTaqiqi _yopilish;
    std::vector<std::unique_ptr<QWidget>> _qoplamalar;
    QRect _examEkrani;  // the monitor the window was fitted to
    std::function<void(bool)> _fokusJavobi;
    QDeadlineTimer _fokusMuddati;
    QTimer _fokusTaymeri;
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
