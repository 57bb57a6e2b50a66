#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QStringList>

namespace zumrak::host {

// Tells when the login session is locked or left: logind's `Lock` signal, `LockedHint` or
// `Active` false (another virtual terminal) on the system bus, or a screen saver's
// `ActiveChanged(true)` on the session bus. Without D-Bus it watches nothing and says so.
class SessiyaKuzatuvchi : public QObject {
    Q_OBJECT
public:
    explicit SessiyaKuzatuvchi(QObject* ota = nullptr);
    // At least one watch is registered.
    bool kuzatadi() const { return _kuzatadi; }

signals:
    void qulflandi();

private slots:
    void _lock();
    void _xossalar(const QString& interfeys, const QVariantMap& ozgardi, const QStringList&);
    void _ekranSaqlovchi(bool faol);

private:
    bool _kuzatadi = false;
};

}  // namespace zumrak::host
