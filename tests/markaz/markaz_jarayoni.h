#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace zumrak::sinov {

// A running zumrak_markaz for one test: a fresh seeded database in a temporary folder, test mode
// on (movable clock, answer peek), a port chosen by the system, password digests at a low
// iteration count so seeding and signing in stay fast. Stopped on destruction.
class MarkazJarayoni {
public:
    struct Sozlama {
        QStringList qoshimcha;
        QString baza;          // an existing database, not seeded again; empty: a fresh seeded one
        bool tezParol = true;  // false: the server's own iteration count
        QProcessEnvironment muhit = QProcessEnvironment::systemEnvironment();
        QString jurnal;  // a file for the request log; empty: the test's own output
    };
    explicit MarkazJarayoni(const QStringList& qoshimcha = {});
    explicit MarkazJarayoni(const Sozlama& s);
    ~MarkazJarayoni();

    // Stops the server; the folder and its database stay until destruction.
    void toxtat();
    quint16 port() const { return _port; }
    qint64 pid() const { return _jarayon.processId(); }
    QString baza() const { return _baza; }

    bool ishlayapti() const { return _port != 0; }
    QString xato() const { return _xato; }
    QString api() const { return QStringLiteral("http://127.0.0.1:%1/api").arg(_port); }
    QString papka() const { return _papka.path(); }

    struct Javob {
        int holat = 0;
        QByteArray turi;
        QByteArray tana;
        QList<QPair<QByteArray, QByteArray>> sarlavhalar;
        QJsonValue json;  // the decoded body, undefined when it is not JSON
        QJsonObject obj() const { return json.toObject(); }
        QByteArray sarlavha(const QByteArray& nom) const {
            for (const auto& [k, v] : sarlavhalar)
                if (k.compare(nom, Qt::CaseInsensitive) == 0) return v;
            return {};
        }
    };
    Javob sorov(const QByteArray& usul, const QString& yol, const std::optional<QJsonObject>& tana = std::nullopt,
                const QString& token = {});

    // Signs in and returns the access token (empty on failure).
    QString kir(const QString& telefon = QStringLiteral("+998900000001"),
                const QString& parol = QStringLiteral("stansiya1-demo"));
    void soatniSur(qint64 ms);

private:

    QTemporaryDir _papka;
    QString _baza;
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
