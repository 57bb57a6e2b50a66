#include "markaz/markaz_server.h"

#include "markaz/kutish_royxati.h"
#include "markaz/ombor.h"
#include "markaz/rad.h"
#include "markaz/savol_banki.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>

#include <cstdio>

namespace zumrak::markaz {

namespace {

const QByteArray jsonTuri = QByteArrayLiteral("application/json; charset=utf-8");

QByteArray jsonBayt(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

QByteArray radTanasi(const Rad& r) {
    return jsonBayt(QJsonObject{
        {QStringLiteral("error"), r.error},
        {QStringLiteral("message"), r.xabarlar.size() == 1 ? QJsonValue(r.xabarlar.first())
                                                           : QJsonValue(QJsonArray::fromStringList(r.xabarlar))},
        {QStringLiteral("statusCode"), r.holat},
    });
}

QString usulNomi(QHttpServerRequest::Method m) {
    switch (m) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options: return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch: return QStringLiteral("PATCH");
    default: return QStringLiteral("?");
    }
}

QByteArray sarlavha(const QHttpServerRequest& s, const QByteArray& nom) {
    for (const auto& [k, v] : s.headers())
        if (k.compare(nom, Qt::CaseInsensitive) == 0) return v;
    return {};
}

// The request body as a JSON object; an empty body counts as {}.
QJsonObject tana(const QHttpServerRequest& s) {
    if (s.body().trimmed().isEmpty()) return {};
    QJsonParseError x;
    const QJsonDocument d = QJsonDocument::fromJson(s.body(), &x);
    if (x.error != QJsonParseError::NoError || !d.isObject())
        throw Rad(400, QStringLiteral("NOTOGRI_JSON"), QStringLiteral("So'rov tanasi JSON obyekt bo'lishi kerak"));
    return d.object();
}

void jurnal(const QString& satr) {
    const QByteArray b = (QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + u' ' + satr + u'\n').toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
    std::fflush(stderr);
}

QByteArray faylniOqi(const QString& yol, const char* nima) {
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly))
        throw TinglashXatosi(QStringLiteral("%1 o'qilmadi: %2: %3")
                                 .arg(QString::fromUtf8(nima), yol, f.errorString())
                                 .toStdString());
    return f.readAll();
}

}  // namespace

MarkazServer::MarkazServer(const MarkazSozlamalari& sozlamalar, Ombor& ombor, QObject* ota)
    : QAbstractHttpServer(ota),
      _sozlamalar(sozlamalar),
      _ombor(ombor),
      _hisoblar(ombor, _soat, sozlamalar.accessSoniya, sozlamalar.refreshSoniya),
      _holatlar(ombor, _soat, sozlamalar.uzilishSoniya),
      _exam(ombor, _soat, _holatlar),
      _ovoz(sozlamalar.ovozKeshi),
      _yangilanishlar(sozlamalar.yangilanishlar) {}

quint16 MarkazServer::tingla() {
    QTcpServer* server = nullptr;
    if (_sozlamalar.tls()) {
        if (!QSslSocket::supportsSsl()) throw TinglashXatosi("bu Qt TLS'ni qo'llab-quvvatlamaydi");
        const QSslCertificate sertifikat(faylniOqi(_sozlamalar.tlsSertifikat, "sertifikat"), QSsl::Pem);
        if (sertifikat.isNull())
            throw TinglashXatosi(
                QStringLiteral("PEM sertifikat emas: %1").arg(_sozlamalar.tlsSertifikat).toStdString());
        const QByteArray kalitBayt = faylniOqi(_sozlamalar.tlsKalit, "kalit");
        QSslKey kalit(kalitBayt, QSsl::Rsa, QSsl::Pem);
        if (kalit.isNull()) kalit = QSslKey(kalitBayt, QSsl::Ec, QSsl::Pem);
        if (kalit.isNull())
            throw TinglashXatosi(QStringLiteral("PEM kalit emas (RSA yoki EC, parolsiz): %1")
                                     .arg(_sozlamalar.tlsKalit)
                                     .toStdString());
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.setLocalCertificate(sertifikat);
        c.setPrivateKey(kalit);
        c.setPeerVerifyMode(QSslSocket::VerifyNone);  // stations authenticate with tokens, not certificates
        auto* s = new QSslServer(this);
        s->setSslConfiguration(c);
        server = s;
    } else {
        server = new QTcpServer(this);
    }
    if (!server->listen(_sozlamalar.manzil, quint16(_sozlamalar.port))) {
        const QString sabab = server->errorString();
        delete server;
        throw TinglashXatosi(QStringLiteral("%1:%2 da tinglab bo'lmadi (port band bo'lishi mumkin): %3")
                                 .arg(_sozlamalar.manzil.toString())
                                 .arg(_sozlamalar.port)
                                 .arg(sabab)
                                 .toStdString());
    }
    bind(server);
    if (!_sozlamalar.manzil.isLoopback() && !_sozlamalar.tls())
        jurnal(QStringLiteral("OGOHLANTIRISH: shifrlanmagan HTTP tarmoqqa ochiq — parollar va tokenlar ochiq ketadi; --tls bering"));
    if (_sozlamalar.sinov) jurnal(QStringLiteral("SINOV REJIMI: soatni surish va javobni ko'rish yoqilgan"));
    if (!_ovoz.tayyormi()) jurnal(QStringLiteral("espeak-ng yoki lame topilmadi: /ovoz 503 qaytaradi"));
    return server->serverPort();
}

bool MarkazServer::handleRequest(const QHttpServerRequest& sorov, QTcpSocket* soket) {
    QElapsedTimer vaqt;
    vaqt.start();
    const QString usul = usulNomi(sorov.method());
    const QString yol = sorov.url().path(QUrl::FullyEncoded);
    Javob j;
    try {
        if (!yol.startsWith(QStringLiteral("/api/")))
            throw Rad(404, QStringLiteral("TOPILMADI"), QStringLiteral("Manzil topilmadi"));
        QStringList qism;
        for (const QString& q : yol.mid(5).split(u'/')) qism << QUrl::fromPercentEncoding(q.toUtf8());
        j = _yonalt(sorov, usul, qism);
    } catch (const Rad& r) {
        j = Javob{r.holat, jsonTuri, radTanasi(r), {}};
    } catch (const std::exception& x) {
        jurnal(QStringLiteral("ICHKI XATO ") + usul + u' ' + yol + QStringLiteral(": ") + QString::fromUtf8(x.what()));
        j = Javob{500, jsonTuri,
                  radTanasi(Rad(500, QStringLiteral("ICHKI_XATO"), QStringLiteral("Serverda ichki xato"))), {}};
    }

    QHttpServerResponder javob = makeResponder(sorov, soket);
    const auto holat = static_cast<QHttpServerResponder::StatusCode>(j.holat);
    if (!j.fayl.isEmpty()) {
        auto* f = new QFile(j.fayl);
        if (f->open(QIODevice::ReadOnly)) {
            javob.write(f, j.turi, holat);
        } else {
            delete f;
            j.holat = 500;
            javob.write(radTanasi(Rad(500, QStringLiteral("ICHKI_XATO"), QStringLiteral("Fayl o'qilmadi"))), jsonTuri,
                        QHttpServerResponder::StatusCode::InternalServerError);
        }
    } else {
        javob.write(j.tana, j.turi, holat);
    }
    // Built by concatenation: a path may hold "%2"-like text that arg() would substitute.
    jurnal(usul + u' ' + yol + u' ' + QString::number(j.holat) + u' ' + QString::number(vaqt.elapsed()) +
           QStringLiteral("ms"));
    return true;
}

void MarkazServer::missingHandler(const QHttpServerRequest& sorov, QTcpSocket* soket) {
    makeResponder(sorov, soket)
        .write(radTanasi(Rad(404, QStringLiteral("TOPILMADI"), QStringLiteral("Manzil topilmadi"))), jsonTuri,
               QHttpServerResponder::StatusCode::NotFound);
}

Hisob MarkazServer::_stansiya(const QHttpServerRequest& sorov) {
    const Hisob h = _hisoblar.tekshir(sarlavha(sorov, "authorization"));
    if (!h.stansiyami())
        throw Rad(403, QStringLiteral("RUXSAT_YOQ"), QStringLiteral("Bu hisob exam stansiyasi emas"));
    return h;
}

MarkazServer::Javob MarkazServer::_yonalt(const QHttpServerRequest& sorov, const QString& usul,
                                          const QStringList& qism) {
    const bool get = usul == QStringLiteral("GET");
    const bool post = usul == QStringLiteral("POST");
    auto json = [](const QJsonObject& o) { return Javob{200, jsonTuri, jsonBayt(o), {}}; };
    auto usulYoq = [&]() {
        return Rad(405, QStringLiteral("USUL_YOQ"), QStringLiteral("%1 bu manzilda ishlamaydi").arg(usul));
    };
    const qsizetype n = qism.size();
    const QString a = qism.value(0);
    const QString b = qism.value(1);

    if (a == QStringLiteral("auth") && n == 2 &&
        (b == QStringLiteral("login") || b == QStringLiteral("refresh") || b == QStringLiteral("logout"))) {
        if (!post) throw usulYoq();
        if (b == QStringLiteral("login")) return json(_hisoblar.kir(tana(sorov)));
        if (b == QStringLiteral("refresh")) return json(_hisoblar.yangila(tana(sorov)));
        return json(_hisoblar.chiq(sarlavha(sorov, "authorization"), tana(sorov)));
    }

    if (a == QStringLiteral("exams") && n >= 2 && !b.isEmpty()) {
        if (n == 2 && b == QStringLiteral("waiting")) {
            if (!get) throw usulYoq();
            const Hisob h = _stansiya(sorov);
            return json(kutishRoyxati(_holatlar, sorov.query(), h.id, _exam.qoidalar().json()));
        }
        if (n == 2 && (b == QStringLiteral("start") || b == QStringLiteral("reopen"))) {
            if (!post) throw usulYoq();
            const Hisob h = _stansiya(sorov);
            return json(b == QStringLiteral("start") ? _exam.boshla(h, tana(sorov)) : _exam.qaytaOch(h, tana(sorov)));
        }
        if (n == 2) {
            if (!get) throw usulYoq();
            return json(_exam.holat(_stansiya(sorov), b));
        }
        const QString c = qism.value(2);
        if (n == 3 && (c == QStringLiteral("question") || c == QStringLiteral("answer") || c == QStringLiteral("finish"))) {
            if (!post) throw usulYoq();
            const Hisob h = _stansiya(sorov);
            if (c == QStringLiteral("question")) return json(_exam.savol(h, b));
            if (c == QStringLiteral("answer")) return json(_exam.javob(h, b, tana(sorov)));
            return json(_exam.tugat(h, b, tana(sorov)));
        }
    }

    if (a == QStringLiteral("ovoz") && n == 1) {
        if (!post) throw usulYoq();
        _stansiya(sorov);
        const QJsonValue matn = tana(sorov).value(QStringLiteral("matn"));
        if (!matn.isString()) throw Rad(400, QStringLiteral("MATN_BOSH"), QStringLiteral("\"matn\" matn bo'lishi kerak"));
        const QString t = OvozXizmati::matnNormal(matn.toString());
        const bool uz = OvozXizmati::ozbekchaKorinadi(t) || ozbekchaMatnmi(_ombor, t);
        return Javob{200, QByteArrayLiteral("audio/mpeg"),
                     _ovoz.mp3(t, uz ? QStringLiteral("uz") : QStringLiteral("en-us")), {}};
    }

    // Updates are public: the station's updater sends no token.
    if (a == QStringLiteral("app") && b == QStringLiteral("exam")) {
        const QString c = qism.value(2);
        if (n == 3 && c == QStringLiteral("latest")) {
            if (!get) throw usulYoq();
            const std::optional<QJsonObject> m = _yangilanishlar.manifest();
            if (!m) throw Rad(404, QStringLiteral("YANGILANISH_YOQ"), QStringLiteral("Chop etilgan yangilanish yo'q"));
            return json(*m);
        }
        if (n == 4 && c == QStringLiteral("files")) {
            if (!get) throw usulYoq();
            const std::optional<QString> f = _yangilanishlar.fayl(qism.value(3));
            if (!f) throw Rad(404, QStringLiteral("FAYL_YOQ"), QStringLiteral("Bunday fayl chop etilmagan"));
            return Javob{200, QByteArrayLiteral("application/zip"), {}, *f};
        }
    }

    // Test mode only: move the server's clock, peek at the right answer.
    if (_sozlamalar.sinov && a == QStringLiteral("_sinov")) {
        if (n == 2 && b == QStringLiteral("soat") && post) {
            const QJsonValue ms = tana(sorov).value(QStringLiteral("oldingaMs"));
            if (!ms.isDouble() || ms.toDouble() < 0)
                throw Rad(400, QStringLiteral("NOTOGRI_SOROV"), QStringLiteral("\"oldingaMs\" musbat son bo'lishi kerak"));
            _soat.oldinga(qint64(ms.toDouble()));
            return json(QJsonObject{{QStringLiteral("serverNow"), MarkazSoati::iso(_soat.hozirMs())}});
        }
        if (n == 3 && b == QStringLiteral("urinish") && get) return json(_exam.sinovJavobi(qism.value(2)));
    }

    throw Rad(404, QStringLiteral("TOPILMADI"), QStringLiteral("Manzil topilmadi"));
}

}  // namespace zumrak::markaz
