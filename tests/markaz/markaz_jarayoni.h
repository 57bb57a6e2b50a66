#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace zumrak::sinov {

// A running zumrak_markaz for one test: a fresh seeded database in a temporary folder, test mode
// on (movable clock, answer peek), a port chosen by the system. Stopped on destruction.
class MarkazJarayoni {
public:
    explicit MarkazJarayoni(const QStringList& qoshimcha = {});
    ~MarkazJarayoni();

    bool ishlayapti() const { return _port != 0; }
    QString xato() const { return _xato; }
    QString api() const { return QStringLiteral("http://127.0.0.1:%1/api").arg(_port); }
    QString papka() const { return _papka.path(); }

    struct Javob {
        int holat = 0;
        QByteArray turi;
        QByteArray tana;
        QJsonValue json;  // the decoded body, undefined when it is not JSON
        QJsonObject obj() const { return json.toObject(); }
    };
    Javob sorov(const QByteArray& usul, const QString& yol, const std::optional<QJsonObject>& tana = std::nullopt,
                const QString& token = {});

    // Signs in and returns the access token (empty on failure).
    QString kir(const QString& telefon = QStringLiteral("+998900000001"),
                const QString& parol = QStringLiteral("stansiya1-demo"));
    void soatniSur(qint64 ms);

private:
    QTemporaryDir _papka;
    QProcess _jarayon;
    QNetworkAccessManager _tarmoq;
    quint16 _port = 0;
    QString _xato;
};

// Runs the server binary to its end with the given arguments (startup failures).
struct Yakun {
    int kod = -1;
    QString xatoMatni;
};
Yakun markazniYurgiz(const QStringList& args, int kutishMs = 20000);

}  // namespace zumrak::sinov
