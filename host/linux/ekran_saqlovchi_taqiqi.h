#pragma once

#include <QObject>

namespace zumrak::host {

// Keeps the screen saver from starting while the exam is locked: an idle, untimed question must
// not end with the desktop blanking and locking the screen (which the lock reports as leaving).
// Asks the desktop's org.freedesktop.ScreenSaver on the session bus, and GNOME's session manager
// where that is missing. Nothing waits: a release that comes before the answer releases once the
// answer arrives. Without D-Bus it does nothing.
class EkranSaqlovchiTaqiqi final : public QObject {
public:
    explicit EkranSaqlovchiTaqiqi(QObject* ota = nullptr) : QObject(ota) {}
    ~EkranSaqlovchiTaqiqi() override { qoyibYubor(); }

    void taqiqla();
    void qoyibYubor();

private:
    enum class Manba { yoq, freedesktop, gnome };
    void _sora(Manba manba);
    void _javob(Manba manba, bool ok, uint cookie);

    bool _kerak = false;      // the owner wants the screen saver held off
    bool _yolda = false;      // a request is waiting for its answer
    Manba _ushlagan = Manba::yoq;
    uint _cookie = 0;
};

}  // namespace zumrak::host
