#include "app/platforma/http_yangilanish_tarmogi.h"

#include "app/core/aloqa_xatosi.h"
#include "app/core/http_mijoz.h"
#include "app/core/stansiya.h"
#include "app/core/vaqt_manbai.h"
#include "app/core/vazifa.h"
#include "app/platforma/yangilanish_tizimi.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QStringDecoder>

#include <functional>

namespace zumrak {

struct HttpYangilanishTarmogi::Ichki {
    QNetworkAccessManager nam;
};

namespace {

// What a body piece handler says: go on, or stop here (too long, or it could not be kept).
enum class Yana { ha, yetarli };

// One exchange in flight: phases with their time limits, the status, and the body handed on
// piece by piece so that no more than one piece is ever held.
struct Oqim {
    QPointer<QNetworkReply> javob;
    YangilanishMuddatlari muddatlar;
    bool jimlikBilan = false;  // the body's limit is a silence, not a total
    Bosqich bosqich = Bosqich::ochish;
    bool vaqtTugadi = false;
    bool toxtatildi = false;
    int holat = 0;
    Taymer taymer;
    Tamomlovchi<> tamom;
    std::function<Yana(const QByteArray&)> qabul;  // body pieces of a 200 reply

    void bosqichga(Bosqich b) {
        bosqich = b;
        const qint64 ms = b == Bosqich::ochish     ? muddatlar.ochishMs
                          : b == Bosqich::sarlavha ? muddatlar.sarlavhaMs
                          : jimlikBilan            ? muddatlar.jimlikMs
                                                   : muddatlar.manifestMs;
        taymer = keyin(ms, [this] {
            vaqtTugadi = true;
            if (javob) javob->abort();
        });
    }

    void oqi() {
        if (!javob || toxtatildi || !javob->isOpen()) return;
        const QByteArray parcha = javob->readAll();
        if (parcha.isEmpty()) return;
        if (jimlikBilan && bosqich == Bosqich::tana) bosqichga(Bosqich::tana);
        // Any other status is drained: read and dropped.
        if (holat != 200 || !qabul) return;
        if (qabul(parcha) == Yana::yetarli) {
            toxtatildi = true;
            taymer.bekor();
            javob->abort();
        }
    }
};

// Runs one GET. Returns the status when the exchange completed or was stopped by `qabul`;
// throws AloqaXatosi for everything that kept an answer from arriving.
QCoro::Task<int> yangilanishniOl(std::shared_ptr<HttpYangilanishTarmogi::Ichki> ichki, QUrl url,
                    YangilanishMuddatlari muddatlar, bool jimlikBilan, bool keshsiz,
                    std::function<Yana(const QByteArray&)> qabul, bool* toxtatildi) {
    QNetworkRequest so(url);
    if (keshsiz) so.setRawHeader("cache-control", "no-cache");
    so.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    so.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    so.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (url.scheme() == u"https") {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        so.setSslConfiguration(tls);
    }
    QNetworkReply* r = ichki->nam.get(so);
    // Qt keeps no more than this much unread; the rest waits in the socket.
    r->setReadBufferSize(64 * 1024);

    auto a = std::make_shared<Oqim>();
    a->javob = r;
    a->muddatlar = muddatlar;
    a->jimlikBilan = jimlikBilan;
    a->qabul = std::move(qabul);
    a->bosqichga(Bosqich::ochish);
    QObject::connect(r, &QNetworkReply::requestSent, r, [a] {
        if (a->bosqich == Bosqich::ochish) a->bosqichga(Bosqich::sarlavha);
    });
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [a, r] {
        const QVariant h = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        a->holat = h.isValid() ? h.toInt() : 0;
        if (a->bosqich != Bosqich::tana) a->bosqichga(Bosqich::tana);
    });
    QObject::connect(r, &QNetworkReply::readyRead, r, [a] { a->oqi(); });
    QObject::connect(r, &QNetworkReply::finished, r, [a] {
        a->oqi();
        a->taymer.bekor();
        a->tamom.tugat();
    });
    QObject::connect(r, &QObject::destroyed, [a] {
        a->taymer.bekor();
        a->tamom.tugat();
    });

    co_await a->tamom;

    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> egasi(
        a->javob.data(), [](QNetworkReply* j) {
            if (j) j->deleteLater();
        });
    *toxtatildi = a->toxtatildi;
    if (a->toxtatildi) co_return a->holat;
    if (!a->javob) throw tasnifla(a->bosqich, Nosozlik::soket, QStringLiteral("so'rov bekor qilindi"));
    if (a->vaqtTugadi) throw tasnifla(a->bosqich, Nosozlik::vaqt, QString());
    const QVariant holatV = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int holat = holatV.isValid() ? holatV.toInt() : 0;
    const QNetworkReply::NetworkError xato = r->error();
    if (xato != QNetworkReply::NoError && !faqatHolatmi(xato, holat))
        throw tasnifla(a->bosqich, nosozlikTuri(xato), r->errorString());
    if (holat <= 0) throw tasnifla(a->bosqich, Nosozlik::protokol, QStringLiteral("HTTP holati kelmadi"));
    co_return holat;
}

}  // namespace

HttpYangilanishTarmogi::HttpYangilanishTarmogi(QUrl asos, YangilanishMuddatlari muddatlar)
    : _asos(std::move(asos)), _muddatlar(muddatlar), _ichki(std::make_shared<Ichki>()) {}

HttpYangilanishTarmogi::~HttpYangilanishTarmogi() = default;

QCoro::Task<std::optional<QJsonValue>> HttpYangilanishTarmogi::manifest() {
    auto tana = std::make_shared<QByteArray>();
    auto katta = std::make_shared<bool>(false);
    bool toxtatildi = false;
    // Named, not built inside the co_await: GCC destroys such temporaries twice.
    std::function<Yana(const QByteArray&)> qabul = [tana, katta](const QByteArray& parcha) {
        if (parcha.size() > manifestChegarasi - tana->size()) {
            *katta = true;
            return Yana::yetarli;
        }
        tana->append(parcha);
        return Yana::ha;
    };
    const QUrl url = manzilYasa(_asos, QStringLiteral("/app/exam/latest"));
    const int holat = co_await yangilanishniOl(_ichki, url, _muddatlar, false, true,
                                               std::move(qabul), &toxtatildi);
    if (*katta) throw YangilanishXatosi(QStringLiteral("manifest juda katta"));
    if (holat == 404) co_return std::nullopt;
    if (holat != 200) throw AloqaXatosi(AloqaXatoTuri::server, "manifest HTTP " + QString::number(holat));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString matn = utf8.decode(*tana);
    if (utf8.hasError()) throw YangilanishXatosi(QString::fromUtf8(utf8XatoXabari));
    // Any JSON value is returned; what is not a manifest object is refused by its rules.
    const QJsonValue v = jsonOqi(matn);
    if (v.isNull() && matn.trimmed() != u"null") throw YangilanishXatosi(QStringLiteral("manifest JSON emas"));
    co_return v;
}

QCoro::Task<> HttpYangilanishTarmogi::yukla(QString fayl, QString maqsad, qint64 chegara) {
    auto f = std::make_shared<QFile>(maqsad);
    if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw YangilanishXatosi(maqsad + ": " + f->errorString());
    auto yozildi = std::make_shared<qint64>(0);
    auto yozuvXatosi = std::make_shared<QString>();
    bool toxtatildi = false;
    int holat = 0;
    std::function<Yana(const QByteArray&)> qabul = [f, yozildi, yozuvXatosi, chegara](const QByteArray& parcha) {
        // One byte past the limit is kept so the length shows the excess.
        const qint64 joy = chegara + 1 - *yozildi;
        const QByteArray qism = parcha.size() > joy ? parcha.left(joy) : parcha;
        if (f->write(qism) != qism.size()) {
            *yozuvXatosi = f->errorString();
            return Yana::yetarli;
        }
        *yozildi += qism.size();
        return *yozildi > chegara ? Yana::yetarli : Yana::ha;
    };
    const QUrl url =
        manzilYasa(_asos, "/app/exam/files/" + QString::fromLatin1(QUrl::toPercentEncoding(fayl)));
    try {
        holat = co_await yangilanishniOl(_ichki, url, _muddatlar, true, false, std::move(qabul),
                                         &toxtatildi);
    } catch (const AloqaXatosi&) {
        f->close();
        f->remove();
        throw;
    }
    f->close();
    if (!yozuvXatosi->isEmpty()) {
        f->remove();
        throw YangilanishXatosi(maqsad + ": " + *yozuvXatosi);
    }
    if (holat != 200) {
        f->remove();
        throw AloqaXatosi(AloqaXatoTuri::server, "fayl HTTP " + QString::number(holat));
    }
    if (f->error() != QFileDevice::NoError) throw YangilanishXatosi(maqsad + ": " + f->errorString());
}

QUrl yangilanishAsosi() {
#ifdef ZUMRAK_YANGILANISH_MUHITI
    const QUrl boshqa(qEnvironmentVariable("ZUMRAK_YANGILANISH_ASOSI"), QUrl::StrictMode);
    if (apiManzilmi(boshqa)) return boshqa;
#endif
    return standartApi();
}

}  // namespace zumrak
