/*
 * Watches for the login session being locked or left, and emits qulflandi. Only in builds with
 * ZUMRAK_DBUS, the constructor finds this process's logind session on the system bus and
 * subscribes to its Lock signal and its property changes. It then subscribes on the session bus to
 * screen-saver activity. Each subscription that succeeds sets _kuzatadi. The three private slots
 * narrow those signals down to the one qulflandi.
 */
#include "host/linux/sessiya_kuzatuvchi.h"

#ifdef ZUMRAK_DBUS
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#endif

#include <unistd.h>

namespace zumrak::host {

namespace {
#ifdef ZUMRAK_DBUS
// Used both to look up the session and as the sender of every system-bus subscription.
const QString login1Xizmati = QStringLiteral("org.freedesktop.login1");

// This process's logind session object, or empty when logind does not answer.
QString sessiyaYoli(QDBusConnection& tizim) {
    QDBusInterface menejer(login1Xizmati, QStringLiteral("/org/freedesktop/login1"),
                           QStringLiteral("org.freedesktop.login1.Manager"), tizim);
    if (!menejer.isValid()) return {};
    // Caps each blocking call below at one second instead of Qt's much longer default, so a
    // stalled logind holds up construction only briefly.
    menejer.setTimeout(1000);
    QDBusReply<QDBusObjectPath> r =
        menejer.call(QStringLiteral("GetSessionByPID"), static_cast<uint>(::getpid()));
    // When logind cannot map this PID to a session, the session id from the environment is tried
    // next.
    if (r.isValid()) return r.value().path();
    const QString id = qEnvironmentVariable("XDG_SESSION_ID");
    if (id.isEmpty()) return {};
    r = menejer.call(QStringLiteral("GetSession"), id);
    return r.isValid() ? r.value().path() : QString();
}
#endif
}  // namespace

SessiyaKuzatuvchi::SessiyaKuzatuvchi(QObject* ota) : QObject(ota) {
#ifdef ZUMRAK_DBUS
    QDBusConnection tizim = QDBusConnection::systemBus();
    if (tizim.isConnected()) {
        const QString yol = sessiyaYoli(tizim);
        if (!yol.isEmpty()) {
            // Uses `|=` so that a subscription which fails does not clear one that already
            // succeeded.
            _kuzatadi |= tizim.connect(login1Xizmati, yol, QStringLiteral("org.freedesktop.login1.Session"),
                                       QStringLiteral("Lock"), this, SLOT(_lock()));
            _kuzatadi |= tizim.connect(
                login1Xizmati, yol, QStringLiteral("org.freedesktop.DBus.Properties"),
                QStringLiteral("PropertiesChanged"), this,
                SLOT(_xossalar(QString, QVariantMap, QStringList)));
        }
    }
    QDBusConnection sessiya = QDBusConnection::sessionBus();
    if (sessiya.isConnected()) {
        // Any sender, any path: desktops publish the screen saver under different names.
        for (const char* i : {"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"})
            _kuzatadi |= sessiya.connect(QString(), QString(), QString::fromLatin1(i),
                                         QStringLiteral("ActiveChanged"), this,
                                         SLOT(_ekranSaqlovchi(bool)));
    }
#endif
}

void SessiyaKuzatuvchi::_lock() { emit qulflandi(); }

void SessiyaKuzatuvchi::_xossalar(const QString& interfeys, const QVariantMap& ozgardi,
                                  const QStringList&) {
    // The Properties signal arrives for every interface on the session object; its first argument
    // names the interface that changed.
    if (interfeys != u"org.freedesktop.login1.Session") return;
    // Switching to another virtual terminal (Ctrl+Alt+F-key) makes the session inactive: the
    // exam's screen is gone just as when the session is locked.
    const auto faol = ozgardi.find(QStringLiteral("Active"));
    // A change that lacks "Active" says nothing about activity, so only an explicit false counts.
    // For example, {LockedHint: false} alone emits nothing.
    if (ozgardi.value(QStringLiteral("LockedHint")).toBool() ||
        (faol != ozgardi.end() && !faol->toBool()))
        emit qulflandi();
}

void SessiyaKuzatuvchi::_ekranSaqlovchi(bool faol) {
    // Only activation counts; the screen saver ending, as on unlock, is ignored.
    if (faol) emit qulflandi();
}

}  // namespace zumrak::host
