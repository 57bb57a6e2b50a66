#include "host/linux/ekran_saqlovchi_taqiqi.h"

#ifdef ZUMRAK_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

namespace zumrak::host {

namespace {
#ifdef ZUMRAK_DBUS
const QString ilovaNomi = QStringLiteral("Zumrak Exam");
const QString sabab = QStringLiteral("Imtihon ketmoqda");
#endif
}  // namespace

void EkranSaqlovchiTaqiqi::taqiqla() {
    _kerak = true;
    if (_yolda || _ushlagan != Manba::yoq) return;
    _sora(Manba::freedesktop);
}

void EkranSaqlovchiTaqiqi::_sora([[maybe_unused]] Manba manba) {
#ifdef ZUMRAK_DBUS
    QDBusConnection shina = QDBusConnection::sessionBus();
    if (!shina.isConnected()) return;
    QDBusMessage m;
    if (manba == Manba::freedesktop) {
        m = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("Inhibit"));
        m << ilovaNomi << sabab;
    } else {
        m = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.SessionManager"), QStringLiteral("/org/gnome/SessionManager"),
            QStringLiteral("org.gnome.SessionManager"), QStringLiteral("Inhibit"));
        m << ilovaNomi << 0u << sabab << 8u;  // 8: idle
    }
    _yolda = true;
    auto* kuzat = new QDBusPendingCallWatcher(shina.asyncCall(m, 3000), this);
    connect(kuzat, &QDBusPendingCallWatcher::finished, this, [this, manba](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<uint> r = *w;
        _javob(manba, !r.isError(), r.isError() ? 0u : r.value());
    });
#endif
}

void EkranSaqlovchiTaqiqi::_javob(Manba manba, bool ok, uint cookie) {
    _yolda = false;
    if (!ok) {
        if (manba == Manba::freedesktop && _kerak) _sora(Manba::gnome);
        return;
    }
    _ushlagan = manba;
    _cookie = cookie;
    if (!_kerak) qoyibYubor();
}

void EkranSaqlovchiTaqiqi::qoyibYubor() {
    _kerak = false;
    if (_ushlagan == Manba::yoq) return;
#ifdef ZUMRAK_DBUS
    QDBusConnection shina = QDBusConnection::sessionBus();
    const bool fd = _ushlagan == Manba::freedesktop;
    QDBusMessage m = fd ? QDBusMessage::createMethodCall(
                              QStringLiteral("org.freedesktop.ScreenSaver"),
                              QStringLiteral("/org/freedesktop/ScreenSaver"),
                              QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("UnInhibit"))
                        : QDBusMessage::createMethodCall(
                              QStringLiteral("org.gnome.SessionManager"),
                              QStringLiteral("/org/gnome/SessionManager"),
                              QStringLiteral("org.gnome.SessionManager"), QStringLiteral("Uninhibit"));
    m << _cookie;
    // No answer is awaited: the desktop also drops the inhibition when this process ends.
    shina.send(m);
#endif
    _ushlagan = Manba::yoq;
    _cookie = 0;
}

}  // namespace zumrak::host
