#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <map>
#include <optional>

namespace zumrak::sinov {

// One request as the server received it.
struct KelganSorov {
    int ulanish = 0;  // serial number of the connection it came on
    QByteArray usul;
    QString yol;
    QUrlQuery sorov;
    QList<QPair<QByteArray, QByteArray>> sarlavhalar;  // names in lower case, in arrival order
    QByteArray tana;

    // The first value of a header (name in any case), or empty.
    QByteArray sarlavha(const QByteArray& nom) const;
    int sarlavhaSoni(const QByteArray& nom) const;
    QJsonObject json() const;
};

// A scripted answer.
struct SinovJavob {
    enum class Xulq {
        tolaq,             // status, headers and the whole body
        holatdanOldinJim,  // never answers; the connection stays open
        holatdanOldinYop,  // closes the connection without answering
        tanaOrtasidaJim,   // headers and half the body, then silence
        tanaOrtasidaYop,   // headers and half the body, then closes
    };
    int holat = 200;
    QList<QPair<QByteArray, QByteArray>> sarlavhalar;
    QByteArray tana;
    Xulq xulq = Xulq::tolaq;
    std::optional<QByteArray> xom;  // exactly these bytes instead of a formed reply, then close
    bool ushla = false;             // held back until `qoyibYubor`

    static SinovJavob json(int holat, const QJsonValue& tana);
    static SinovJavob matn(int holat, QByteArray tana);
    static SinovJavob qiliq(Xulq xulq, int holat = 200, QByteArray tana = "{\"a\":1}");
};

// A small HTTP/1.1 server on 127.0.0.1 for tests that talk to a real socket. Answers come from
// `ishlovchi` when it gives one, else from the queue of the request's path, else `standart`.
// Every request is recorded. TLS modes use a certificate from a CA made for this test process
// and trusted by it only; the untrusted mode presents a certificate nobody signed; the silent
// mode accepts connections and never answers the handshake.
class SinovServer : public QTcpServer {
public:
    enum class Rejim { http, tls, tlsIshonchsiz, tlsJim };

    explicit SinovServer(Rejim rejim = Rejim::http, QObject* ota = nullptr);

    // Whether this system can serve the TLS modes that complete a handshake. Wine's Schannel
    // (GnuTLS underneath) cannot act as a TLS server with an imported key; tests that need one
    // skip there and run on Linux.
    static bool tlsServerBor();
    ~SinovServer() override;

    // "http(s)://127.0.0.1:<port>" followed by the path.
    QUrl asos(const QString& yol = QStringLiteral("/api")) const;

    void navbat(const QString& yol, SinovJavob javob);
    void standart(SinovJavob javob) { _standart = std::move(javob); }
    std::function<std::optional<SinovJavob>(const KelganSorov&)> ishlovchi;

    const QList<KelganSorov>& sorovlar() const { return _sorovlar; }
    QList<KelganSorov> sorovlar(const QString& yol) const;
    int ulanishlar() const { return _oxirgiUlanish; }
    int ushlanganSoni() const { return static_cast<int>(_ushlangan.size()); }
    // Sends every held answer.
    void qoyibYubor();

    // Makes the test CA (once per process) and adds it to this process's default TLS trust.
    static void caniOrnat();

protected:
    void incomingConnection(qintptr deskriptor) override;

private:
    struct Ulanish {
        int raqam = 0;
        QByteArray bufer;
        bool yopiq = false;
    };
    void oqi(QTcpSocket* s);
    void javobBer(QTcpSocket* s, const SinovJavob& j);

    Rejim _rejim;
    std::map<QTcpSocket*, Ulanish> _ulanishlar;
    std::map<QString, QList<SinovJavob>> _navbat;
    SinovJavob _standart;
    QList<KelganSorov> _sorovlar;
    QList<QPair<QPointer<QTcpSocket>, SinovJavob>> _ushlangan;
    int _oxirgiUlanish = 0;
};

// Runs the event loop until the condition holds or the real-time limit passes.
bool shartniKut(const std::function<bool()>& shart, int chegaraMs = 5000);

// A loopback port nothing listens on.
quint16 boshPort();

}  // namespace zumrak::sinov
