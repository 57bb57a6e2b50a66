#include "ortaq/sinov_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryDir>

#include <stdexcept>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace zumrak::sinov {

bool SinovServer::tlsServerBor() {
#ifdef Q_OS_WIN
    // Wine's ntdll names itself; Windows' does not.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll == nullptr || GetProcAddress(ntdll, "wine_get_version") == nullptr;
#else
    return true;
#endif
}

namespace {

// Keys and certificates made at test time, once per process.
struct TlsMateriallar {
    QSslCertificate ca;
    QSslCertificate server;
    QSslKey serverKaliti;
    QSslCertificate begona;
    QSslKey begonaKaliti;
};

// Runs tests/ortaq/tls_sertifikatlar into `papka`.
void sertifikatlarniYasa(const QString& papka) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("sh"),
            {QStringLiteral(ZUMRAK_SINOV_ORTAQ "/tls_sertifikatlar"), papka});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("tls_sertifikatlar: " + p.readAll().toStdString());
}

QByteArray faylniOqi(const QString& yol) {
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("o'qilmadi: " + yol.toStdString());
    return f.readAll();
}

const TlsMateriallar& materiallar() {
    static const TlsMateriallar m = [] {
        QTemporaryDir papka;
        if (!papka.isValid()) throw std::runtime_error("vaqtinchalik papka ochilmadi");
        // Made in advance where the tests cannot run openssl (Windows under Wine).
        const QString tayyor = qEnvironmentVariable("ZUMRAK_SINOV_TLS");
        const QString d = tayyor.isEmpty() ? papka.path() : tayyor;
        if (tayyor.isEmpty()) sertifikatlarniYasa(d);
        TlsMateriallar t;
        t.ca = QSslCertificate(faylniOqi(d + "/ca.crt"));
        t.server = QSslCertificate(faylniOqi(d + "/server.crt"));
        t.serverKaliti = QSslKey(faylniOqi(d + "/server.key"), QSsl::Ec);
        t.begona = QSslCertificate(faylniOqi(d + "/begona.crt"));
        t.begonaKaliti = QSslKey(faylniOqi(d + "/begona.key"), QSsl::Ec);
        if (t.ca.isNull() || t.server.isNull() || t.serverKaliti.isNull() || t.begona.isNull() ||
            t.begonaKaliti.isNull())
            throw std::runtime_error("sinov sertifikatlari o'qilmadi");
        return t;
    }();
    return m;
}

QByteArray sabab(int holat) {
    switch (holat) {
        case 200: return "OK";
        case 201: return "Created";
        case 204: return "No Content";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Holat";
    }
}

}  // namespace

QByteArray KelganSorov::sarlavha(const QByteArray& nom) const {
    const QByteArray kichik = nom.toLower();
    for (const auto& [n, q] : sarlavhalar)
        if (n == kichik) return q;
    return {};
}

int KelganSorov::sarlavhaSoni(const QByteArray& nom) const {
    const QByteArray kichik = nom.toLower();
    int soni = 0;
    for (const auto& [n, q] : sarlavhalar)
        if (n == kichik) ++soni;
    return soni;
}

QJsonObject KelganSorov::json() const { return QJsonDocument::fromJson(tana).object(); }

SinovJavob SinovJavob::json(int holat, const QJsonValue& tana) {
    SinovJavob j;
    j.holat = holat;
    j.sarlavhalar = {{"Content-Type", "application/json; charset=utf-8"}};
    if (tana.isObject())
        j.tana = QJsonDocument(tana.toObject()).toJson(QJsonDocument::Compact);
    else if (tana.isArray())
        j.tana = QJsonDocument(tana.toArray()).toJson(QJsonDocument::Compact);
    return j;
}

SinovJavob SinovJavob::matn(int holat, QByteArray tana) {
    SinovJavob j;
    j.holat = holat;
    j.sarlavhalar = {{"Content-Type", "text/plain; charset=utf-8"}};
    j.tana = std::move(tana);
    return j;
}

SinovJavob SinovJavob::qiliq(Xulq xulq, int holat, QByteArray tana) {
    SinovJavob j = matn(holat, std::move(tana));
    j.xulq = xulq;
    return j;
}

SinovServer::SinovServer(Rejim rejim, QObject* ota) : QTcpServer(ota), _rejim(rejim) {
    _standart = SinovJavob::matn(404, "topilmadi");
    if (rejim == Rejim::tls || rejim == Rejim::tlsIshonchsiz) {
        caniOrnat();
        materiallar();
    }
    if (!listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("sinov serveri tinglay olmadi: " + errorString().toStdString());
}

SinovServer::~SinovServer() {
    for (auto& [s, u] : _ulanishlar) {
        QObject::disconnect(s, nullptr, this, nullptr);
        s->abort();
    }
}

void SinovServer::caniOrnat() {
    static const bool bir = [] {
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.addCaCertificate(materiallar().ca);
        QSslConfiguration::setDefaultConfiguration(c);
        return true;
    }();
    static_cast<void>(bir);
}

QUrl SinovServer::asos(const QString& yol) const {
    const bool tls = _rejim != Rejim::http;
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(tls ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(serverPort())
                    .arg(yol));
}

void SinovServer::navbat(const QString& yol, SinovJavob javob) {
    _navbat[yol].append(std::move(javob));
}

QList<KelganSorov> SinovServer::sorovlar(const QString& yol) const {
    QList<KelganSorov> r;
    for (const auto& s : _sorovlar)
        if (s.yol == yol) r.append(s);
    return r;
}

void SinovServer::incomingConnection(qintptr deskriptor) {
    QTcpSocket* s = nullptr;
    if (_rejim == Rejim::tls || _rejim == Rejim::tlsIshonchsiz) {
        auto* ssl = new QSslSocket(this);
        if (!ssl->setSocketDescriptor(deskriptor)) {
            delete ssl;
            return;
        }
        const TlsMateriallar& m = materiallar();
        const bool ishonchli = _rejim == Rejim::tls;
        ssl->setLocalCertificate(ishonchli ? m.server : m.begona);
        ssl->setPrivateKey(ishonchli ? m.serverKaliti : m.begonaKaliti);
        ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
        ssl->startServerEncryption();
        s = ssl;
    } else {
        s = new QTcpSocket(this);
        if (!s->setSocketDescriptor(deskriptor)) {
            delete s;
            return;
        }
    }
    _ulanishlar[s] = Ulanish{++_oxirgiUlanish, {}, false};
    if (_rejim == Rejim::tlsJim) return;  // accepted, never read: the handshake never ends
    connect(s, &QTcpSocket::readyRead, this, [this, s] { oqi(s); });
    connect(s, &QTcpSocket::disconnected, this, [this, s] {
        _ulanishlar.erase(s);
        s->deleteLater();
    });
}

void SinovServer::oqi(QTcpSocket* s) {
    if (auto it = _ulanishlar.find(s); it != _ulanishlar.end()) it->second.bufer += s->readAll();
    for (;;) {
        // Looked up afresh each round: an answer may close the connection, which forgets it.
        auto it = _ulanishlar.find(s);
        if (it == _ulanishlar.end() || it->second.yopiq) return;
        Ulanish& u = it->second;
        const qsizetype oxiri = u.bufer.indexOf("\r\n\r\n");
        if (oxiri < 0) return;
        const QList<QByteArray> qatorlar = u.bufer.left(oxiri).split('\n');
        KelganSorov k;
        k.ulanish = u.raqam;
        const QList<QByteArray> bosh = qatorlar.value(0).trimmed().split(' ');
        k.usul = bosh.value(0);
        const QByteArray manzil = bosh.value(1);
        const qsizetype savol = manzil.indexOf('?');
        k.yol = QString::fromUtf8(savol < 0 ? manzil : manzil.left(savol));
        if (savol >= 0) k.sorov = QUrlQuery(QString::fromUtf8(manzil.mid(savol + 1)));
        qsizetype uzunlik = 0;
        for (qsizetype i = 1; i < qatorlar.size(); ++i) {
            const QByteArray q = qatorlar[i].trimmed();
            const qsizetype ikki = q.indexOf(':');
            if (ikki <= 0) continue;
            const QByteArray nom = q.left(ikki).trimmed().toLower();
            const QByteArray qiymat = q.mid(ikki + 1).trimmed();
            k.sarlavhalar.append({nom, qiymat});
            if (nom == "content-length") uzunlik = qiymat.toLongLong();
        }
        if (u.bufer.size() < oxiri + 4 + uzunlik) return;
        k.tana = u.bufer.mid(oxiri + 4, uzunlik);
        u.bufer.remove(0, oxiri + 4 + uzunlik);
        _sorovlar.append(k);

        std::optional<SinovJavob> j;
        if (ishlovchi) j = ishlovchi(k);
        if (!j) {
            auto n = _navbat.find(k.yol);
            if (n != _navbat.end() && !n->second.isEmpty())
                j = n->second.takeFirst();
            else
                j = _standart;
        }
        if (j->ushla) {
            _ushlangan.append({QPointer<QTcpSocket>(s), *j});
            return;  // nothing more is read on this connection until the answer goes out
        }
        javobBer(s, *j);
    }
}

void SinovServer::qoyibYubor() {
    const auto ushlangan = std::exchange(_ushlangan, {});
    for (const auto& [s, j] : ushlangan)
        if (s) javobBer(s, j);
}

void SinovServer::javobBer(QTcpSocket* s, const SinovJavob& j) {
    using X = SinovJavob::Xulq;
    auto it = _ulanishlar.find(s);
    if (it == _ulanishlar.end()) return;  // closed by the client meanwhile
    Ulanish& u = it->second;
    if (j.xom) {
        s->write(*j.xom);
        u.yopiq = true;
        s->disconnectFromHost();
        return;
    }
    if (j.xulq == X::holatdanOldinJim) {
        u.yopiq = true;
        return;
    }
    if (j.xulq == X::holatdanOldinYop) {
        u.yopiq = true;
        s->disconnectFromHost();
        return;
    }
    QByteArray chiq = "HTTP/1.1 " + QByteArray::number(j.holat) + ' ' + sabab(j.holat) + "\r\n";
    for (const auto& [n, q] : j.sarlavhalar) chiq += n + ": " + q + "\r\n";
    chiq += "Content-Length: " + QByteArray::number(j.tana.size()) + "\r\n\r\n";
    if (j.xulq == X::tolaq) {
        s->write(chiq + j.tana);
        return;
    }
    s->write(chiq + j.tana.left(j.tana.size() / 2));
    u.yopiq = true;
    if (j.xulq == X::tanaOrtasidaYop) s->disconnectFromHost();
}

bool shartniKut(const std::function<bool()>& shart, int chegaraMs) {
    QDeadlineTimer muddat(chegaraMs);
    while (!shart()) {
        if (muddat.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

quint16 boshPort() {
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("port topilmadi");
    return s.serverPort();
}

}  // namespace zumrak::sinov
