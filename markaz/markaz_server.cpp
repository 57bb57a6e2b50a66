#include "markaz/markaz_server.h"

#include "markaz/kutish_royxati.h"
#include "markaz/ombor.h"
#include "markaz/rad.h"
#include "markaz/savol_banki.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QLocale>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QThread>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace zumrak::markaz {

namespace {

const QByteArray jsonMazmunTuri = QByteArrayLiteral("application/json; charset=utf-8");

QByteArray jsonBayt(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

HttpJavob json(const QJsonObject& o) { return HttpJavob{200, jsonMazmunTuri, jsonBayt(o), {}, {}}; }

// The request body as a JSON object; an empty body counts as {}.
QJsonObject tana(const HttpSorov& s) {
    if (s.tana.trimmed().isEmpty()) return {};
    QJsonParseError x;
    const QJsonDocument d = QJsonDocument::fromJson(s.tana, &x);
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

// The reply to a failed request: its refusal, or an internal error (logged, never shown).
HttpJavob xatoJavobi(const std::exception_ptr& x, const QString& usul, const QString& yol) {
    try {
        std::rethrow_exception(x);
    } catch (const Rad& r) {
        return HttpJavob{r.holat, jsonMazmunTuri, radTanasi(r), {}, r.sarlavhalar};
    } catch (const std::exception& e) {
        jurnal(QStringLiteral("ICHKI XATO ") + usul + u' ' + yol + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    } catch (...) {
        jurnal(QStringLiteral("ICHKI XATO ") + usul + u' ' + yol);
    }
    return HttpJavob{500, jsonMazmunTuri,
                     radTanasi(Rad(500, QStringLiteral("ICHKI_XATO"), QStringLiteral("Serverda ichki xato"))), {}, {}};
}

// "Sun, 06 Nov 1994 08:49:37 GMT"
QByteArray httpSana(qint64 ms) {
    return QLocale::c()
        .toString(QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"))
        .toLatin1();
}

Rad serverBand() {
    return Rad(503, QStringLiteral("SERVER_BAND"), QStringLiteral("Server band, birozdan keyin urinib ko'ring"));
}

}  // namespace

MarkazServer::MarkazServer(const MarkazSozlamalari& sozlamalar, Ombor& ombor, QObject* ota)
    : QObject(ota),
      _sozlamalar(sozlamalar),
      _ombor(ombor),
      _hisoblar(ombor, _soat, sozlamalar.accessSoniya, sozlamalar.refreshSoniya, sozlamalar.parolTakrori),
      _holatlar(ombor, _soat, sozlamalar.uzilishSoniya),
      _exam(ombor, _soat, _holatlar),
      _ovoz(sozlamalar.ovozKeshi),
      _yangilanishlar(sozlamalar.yangilanishlar),
      _parolIshchi(*this, std::max(1, QThread::idealThreadCount() / 2), 32),
      _ovozIshchi(*this, 2, 16) {}

MarkazServer::~MarkazServer() {
    // Connections close before the services they call into go away.
    delete _tinglovchi;
}

quint16 MarkazServer::tingla() {
    HttpChegaralar ch;
    ch.sorovMs = _sozlamalar.sorovMs;
    ch.boshMs = _sozlamalar.boshMs;
    auto* t = new HttpTinglovchi(
        ch, [this](const HttpSorov& s, const JavobYoli& y) { _sorov(s, y); },
        [](const QByteArray& usul, const QByteArray& yol, int holat) {
            jurnal((usul.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(usul)) + u' ' +
                   (yol.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(yol)) + u' ' + QString::number(holat) +
                   QStringLiteral(" 0ms"));
        },
        this);
    if (_sozlamalar.tls()) {
        if (!QSslSocket::supportsSsl()) {
            delete t;
            throw TinglashXatosi("bu Qt TLS'ni qo'llab-quvvatlamaydi");
        }
        std::unique_ptr<HttpTinglovchi> qorovul(t);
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
        t->tlsBer(c);
        qorovul.release();
    }
    if (!t->listen(_sozlamalar.manzil, quint16(_sozlamalar.port))) {
        const QString sabab = t->errorString();
        delete t;
        throw TinglashXatosi(QStringLiteral("%1:%2 da tinglab bo'lmadi (port band bo'lishi mumkin): %3")
                                 .arg(_sozlamalar.manzil.toString())
                                 .arg(_sozlamalar.port)
                                 .arg(sabab)
                                 .toStdString());
    }
    _tinglovchi = t;
    if (!_sozlamalar.manzil.isLoopback() && !_sozlamalar.tls())
        jurnal(QStringLiteral("OGOHLANTIRISH: shifrlanmagan HTTP tarmoqqa ochiq — parollar va tokenlar ochiq ketadi; --tls bering"));
    if (_sozlamalar.sinov) jurnal(QStringLiteral("SINOV REJIMI: soatni surish va javobni ko'rish yoqilgan"));
    if (_sozlamalar.parolTakrori < parolTakroriStandart)
        jurnal(QStringLiteral("OGOHLANTIRISH: --parol-takrori %1 — yangi parol xeshlari tavsiyadan (%2) kuchsiz")
                   .arg(_sozlamalar.parolTakrori)
                   .arg(parolTakroriStandart));
    if (!_ovoz.tayyormi()) jurnal(QStringLiteral("espeak-ng yoki lame topilmadi: /ovoz 503 qaytaradi"));
    return t->serverPort();
}

void MarkazServer::_sorov(const HttpSorov& sorov, const JavobYoli& yol) {
    QElapsedTimer vaqt;
    vaqt.start();
    const QString usul = QString::fromLatin1(sorov.usul);
    const QString manzil = QString::fromLatin1(sorov.yol);
    // Logged when it arrives too: a reply that comes late, or never, still shows when it was
    // asked for.
    jurnal(usul + u' ' + manzil + QStringLiteral(" keldi"));
    // Token replies must not be kept by any cache on the way.
    const bool auth = manzil.startsWith(QStringLiteral("/api/auth/"));
    auto yubor = [this, yol, vaqt, usul, manzil, auth](HttpJavob j) {
        if (auth) j.sarlavhalar.append({QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store")});
        // The server's own clock (the test mode's moved one too): stations compare theirs with it.
        j.sarlavhalar.append({QByteArrayLiteral("Date"), httpSana(_soat.hozirMs())});
        const int holat = j.holat;
        yol.ber(std::move(j));
        // Built by concatenation: a path may hold "%2"-like text that arg() would substitute.
        jurnal(usul + u' ' + manzil + u' ' + QString::number(holat) + u' ' + QString::number(vaqt.elapsed()) +
               QStringLiteral("ms"));
    };
    const Keyin keyin = [yubor, usul, manzil](const std::function<HttpJavob()>& f) {
        HttpJavob j;
        try {
            j = f();
        } catch (...) {
            j = xatoJavobi(std::current_exception(), usul, manzil);
        }
        yubor(std::move(j));
    };

    std::optional<HttpJavob> j;
    try {
        if (!manzil.startsWith(QStringLiteral("/api/")))
            throw Rad(404, QStringLiteral("TOPILMADI"), QStringLiteral("Manzil topilmadi"));
        QStringList qism;
        for (const QString& q : manzil.mid(5).split(u'/')) qism << QUrl::fromPercentEncoding(q.toUtf8());
        j = _yonalt(sorov, usul, qism, keyin);
    } catch (...) {
        j = xatoJavobi(std::current_exception(), usul, manzil);
    }
    if (j) yubor(std::move(*j));
}

Hisob MarkazServer::_stansiya(const HttpSorov& sorov) {
    const Hisob h = _hisoblar.tekshir(sorov.sarlavha("authorization"));
    if (!h.stansiyami())
        throw Rad(403, QStringLiteral("RUXSAT_YOQ"), QStringLiteral("Bu hisob exam stansiyasi emas"));
    return h;
}

std::optional<HttpJavob> MarkazServer::_kir(const HttpSorov& sorov, const Keyin& keyin) {
    const KirishSorovi k = _hisoblar.kirishniOqi(tana(sorov));
    const QString manzil = manzilKaliti(sorov.manzil);
    const qint64 hozir = _soat.hozirMs();
    if (const qint64 ms = _cheklov.kutishMs(k.telefon, manzil, hozir); ms > 0) {
        const qint64 soniya = (ms + 999) / 1000;
        Rad r(429, QStringLiteral("KOP_URINISH"),
              QStringLiteral("Ko'p xato urinish. %1 soniyadan keyin urinib ko'ring").arg(soniya));
        r.sarlavhalar.append({QByteArrayLiteral("Retry-After"), QByteArray::number(soniya)});
        throw r;
    }
    if (_parolIshchi.toldimi()) throw serverBand();
    _cheklov.urinish(k.telefon, manzil, hozir);
    const int joriy = _hisoblar.parolTakrori();
    _parolIshchi.ishla<ParolTekshiruvi>([k, joriy] { return Hisoblar::parolniTekshir(k, joriy); },
                                        [this, k, manzil, keyin](Natija<ParolTekshiruvi> n) {
                                            keyin([&]() -> HttpJavob {
                                                const ParolTekshiruvi t = n.ol();
                                                if (t.togri) _cheklov.togri(k.telefon, manzil);
                                                return json(_hisoblar.kirishniYakunla(k, t));
                                            });
                                        });
    return std::nullopt;
}

std::optional<HttpJavob> MarkazServer::_ovozBer(const HttpSorov& sorov, const Keyin& keyin) {
    _stansiya(sorov);
    const QJsonValue matn = tana(sorov).value(QStringLiteral("matn"));
    if (!matn.isString()) throw Rad(400, QStringLiteral("MATN_BOSH"), QStringLiteral("\"matn\" matn bo'lishi kerak"));
    const QString t = OvozXizmati::matnNormal(matn.toString());
    const bool uz = OvozXizmati::ozbekchaKorinadi(t) || ozbekchaMatnmi(_ombor, t);
    const OvozXizmati::Ish ish = _ovoz.tayyorla(t, uz ? QStringLiteral("uz") : QStringLiteral("en-us"));
    const QByteArray mp3 = QByteArrayLiteral("audio/mpeg");
    if (!ish.keshdan.isEmpty()) return HttpJavob{200, mp3, ish.keshdan, {}, {}};
    if (_ovozIshchi.toldimi()) throw serverBand();
    _ovozIshchi.ishla<QByteArray>([ish] { return OvozXizmati::sintezla(ish); },
                                  [keyin, mp3](Natija<QByteArray> n) {
                                      keyin([&] { return HttpJavob{200, mp3, n.ol(), {}, {}}; });
                                  });
    return std::nullopt;
}

std::optional<HttpJavob> MarkazServer::_yonalt(const HttpSorov& sorov, const QString& usul, const QStringList& qism,
                                               const Keyin& keyin) {
    const bool get = usul == QStringLiteral("GET");
    const bool post = usul == QStringLiteral("POST");
    auto usulYoq = [&]() {
        return Rad(405, QStringLiteral("USUL_YOQ"), QStringLiteral("%1 bu manzilda ishlamaydi").arg(usul));
    };
    const qsizetype n = qism.size();
    const QString a = qism.value(0);
    const QString b = qism.value(1);

    if (a == QStringLiteral("auth") && n == 2 &&
        (b == QStringLiteral("login") || b == QStringLiteral("refresh") || b == QStringLiteral("logout"))) {
        if (!post) throw usulYoq();
        if (b == QStringLiteral("login")) return _kir(sorov, keyin);
        if (b == QStringLiteral("refresh")) return json(_hisoblar.yangila(tana(sorov)));
        return json(_hisoblar.chiq(sorov.sarlavha("authorization"), tana(sorov)));
    }

    if (a == QStringLiteral("exams") && n >= 2 && !b.isEmpty()) {
        if (n == 2 && b == QStringLiteral("waiting")) {
            if (!get) throw usulYoq();
            const Hisob h = _stansiya(sorov);
            return json(kutishRoyxati(_holatlar, QUrlQuery(QString::fromLatin1(sorov.sorovQatori)), h.id,
                                      _exam.qoidalar().json()));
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
        return _ovozBer(sorov, keyin);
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
            auto fayl = std::make_shared<QFile>(*f);
            if (!fayl->open(QIODevice::ReadOnly))
                throw Rad(500, QStringLiteral("ICHKI_XATO"), QStringLiteral("Fayl o'qilmadi"));
            return HttpJavob{200, QByteArrayLiteral("application/zip"), {}, fayl, {}};
        }
    }

    // Test mode only: move the server's clock, peek at the right answer.
    if (_sozlamalar.sinov && a == QStringLiteral("_sinov")) {
        if (n == 2 && b == QStringLiteral("soat") && post) {
            // "oldingaMs": time passes on every clock (a pause); "sakrashMs": the wall clock
            // alone steps, forward or back.
            const QJsonObject t = tana(sorov);
            const QJsonValue oldinga = t.value(QStringLiteral("oldingaMs"));
            const QJsonValue sakrash = t.value(QStringLiteral("sakrashMs"));
            QStringList xatolar;
            if (!oldinga.isUndefined() && (!oldinga.isDouble() || oldinga.toDouble() < 0))
                xatolar << QStringLiteral("\"oldingaMs\" musbat son bo'lishi kerak");
            if (!sakrash.isUndefined() && !sakrash.isDouble())
                xatolar << QStringLiteral("\"sakrashMs\" son bo'lishi kerak");
            if (oldinga.isUndefined() && sakrash.isUndefined())
                xatolar << QStringLiteral("\"oldingaMs\" yoki \"sakrashMs\" kerak");
            if (!xatolar.isEmpty()) throw Rad(400, QStringLiteral("NOTOGRI_SOROV"), xatolar);
            if (oldinga.isDouble()) _soat.oldinga(qint64(oldinga.toDouble()));
            if (sakrash.isDouble()) _soat.sakra(qint64(sakrash.toDouble()));
            return json(QJsonObject{{QStringLiteral("serverNow"), MarkazSoati::iso(_soat.hozirMs())}});
        }
        if (n == 3 && b == QStringLiteral("urinish") && get) return json(_exam.sinovJavobi(qism.value(2)));
    }

    throw Rad(404, QStringLiteral("TOPILMADI"), QStringLiteral("Manzil topilmadi"));
}

}  // namespace zumrak::markaz
