#include "host/linux/yopilish_taqiqi.h"

#ifdef ZUMRAK_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#endif

#include <fcntl.h>
#include <unistd.h>

namespace zumrak::host {

namespace {
#ifdef ZUMRAK_DBUS
const QString login1 = QStringLiteral("org.freedesktop.login1");
const QString yol = QStringLiteral("/org/freedesktop/login1");
const QString menejer = QStringLiteral("org.freedesktop.login1.Manager");
#endif
}  // namespace

YopilishTaqiqi::YopilishTaqiqi(QObject* ota) : QObject(ota) {
#ifdef ZUMRAK_DBUS
    QDBusConnection tizim = QDBusConnection::systemBus();
    if (tizim.isConnected()) {
        for (const char* s : {"PrepareForShutdown", "PrepareForSleep"})
            tizim.connect(login1, yol, menejer, QString::fromLatin1(s), this,
                          SLOT(_tayyorlanmoqda(bool)));
    }
#endif
}

YopilishTaqiqi::~YopilishTaqiqi() { qoyibYubor(); }

void YopilishTaqiqi::ushla() {
    _kerak = true;
    _sora();
}

void YopilishTaqiqi::_sora() {
    if (_yolda || _fd >= 0) return;
#ifdef ZUMRAK_DBUS
    QDBusConnection tizim = QDBusConnection::systemBus();
    if (!tizim.isConnected()) return;
    QDBusMessage m = QDBusMessage::createMethodCall(login1, yol, menejer, QStringLiteral("Inhibit"));
    m << QStringLiteral("shutdown:sleep") << QStringLiteral("Zumrak Exam")
      << QStringLiteral("Imtihon ketmoqda: natija saqlanmoqda") << QStringLiteral("delay");
    _yolda = true;
    auto* kuzat = new QDBusPendingCallWatcher(tizim.asyncCall(m, 3000), this);
    connect(kuzat, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> r = *w;
        int fd = -1;
        // Our own copy: the reply's goes with it.
        if (!r.isError() && r.value().isValid())
            fd = ::fcntl(r.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
        _javob(fd);
    });
#endif
}

void YopilishTaqiqi::_javob(int fd) {
    _yolda = false;
    if (fd < 0) return;
    if (_kerak && _fd < 0) {
        _fd = fd;
    } else {
        ::close(fd);
    }
}

void YopilishTaqiqi::qoyibYubor() {
    _kerak = false;
    _yop();
}

void YopilishTaqiqi::otkazibYubor() { _yop(); }

void YopilishTaqiqi::_yop() {
    if (_fd < 0) return;
    ::close(_fd);
    _fd = -1;
}

void YopilishTaqiqi::_tayyorlanmoqda(bool boshlandi) {
    if (!_kerak) return;
    if (boshlandi)
        emit tugayapti();
    else
        _sora();  // the sleep is over or the shutdown called off: hold back the next one
}

}  // namespace zumrak::host
