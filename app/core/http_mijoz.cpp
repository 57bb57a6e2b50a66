#include "app/core/http_mijoz.h"

#include "app/core/stansiya_sessiyasi.h"
#include "app/core/vaqt_manbai.h"
#include "app/core/vazifa.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QStringDecoder>

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace zumrak {

namespace {

QByteArray birQiymat(const QJsonValue& v) {
    // QJsonDocument holds only arrays and objects: encode inside a one-element array.
    const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2);
}

}  // namespace

QByteArray jsonYoz(const TartibliObyekt& obyekt) {
    QByteArray chiq = "{";
    bool birinchi = true;
    for (const auto& [kalit, qiymat] : obyekt) {
        if (!birinchi) chiq += ',';
        birinchi = false;
        chiq += birQiymat(QJsonValue(kalit));
        chiq += ':';
        chiq += birQiymat(qiymat);
    }
    chiq += '}';
    return chiq;
}

QByteArray jsonYoz(const QJsonObject& obyekt) {
    return QJsonDocument(obyekt).toJson(QJsonDocument::Compact);
}

QJsonValue jsonOqi(const QString& matn) {
    if (matn.isEmpty()) return QJsonValue(QJsonValue::Null);
    // Wrapped in brackets so that a bare scalar parses too; exactly one element means the text
    // was one JSON value and nothing else.
    QJsonParseError xato{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray("[") + matn.toUtf8() + QByteArray("]"), &xato);
    if (xato.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return QJsonValue(QJsonValue::Null);
    return doc.array().at(0);
}

QUrl manzilYasa(const QUrl& asos, const QString& yol, const QUrlQuery& sorov) {
    static const QRegularExpression oxirgiSlash(QStringLiteral("/+$"));
    QString matn = asos.toString(QUrl::FullyEncoded);
    matn.replace(oxirgiSlash, QString());
    QUrl url(matn + yol);
    if (!sorov.isEmpty()) url.setQuery(sorov);
    return url;
}

AloqaXatosi tasnifla(Bosqich bosqich, Nosozlik nosozlik, const QString& xabar,
                     TanaBosqichi tanaBosqichi) {
    const bool vaqt = nosozlik == Nosozlik::vaqt;
    switch (bosqich) {
        case Bosqich::ochish:
            return AloqaXatosi(AloqaXatoTuri::oflayn,
                               vaqt ? QStringLiteral("ulanish vaqti tugadi") : xabar);
        case Bosqich::sarlavha:
            break;
        case Bosqich::tana:
            if (!vaqt && tanaBosqichi == TanaBosqichi::alohida)
                return AloqaXatosi(AloqaXatoTuri::server, QStringLiteral("javob o'qilmadi: ") + xabar);
            break;
    }
    return AloqaXatosi(AloqaXatoTuri::server, vaqt ? QStringLiteral("javob vaqti tugadi") : xabar);
}

Nosozlik nosozlikTuri(QNetworkReply::NetworkError xato) {
    const int kod = static_cast<int>(xato);
    if (xato == QNetworkReply::SslHandshakeFailedError) return Nosozlik::tls;
    if (xato == QNetworkReply::TimeoutError) return Nosozlik::vaqt;
    if (kod >= 1 && kod <= 199) return Nosozlik::soket;  // network layer and proxy
    return Nosozlik::protokol;
}

struct HttpMijoz::Ichki {
    QUrl asos;
    HttpMuddatlar muddatlar;
    TanaBosqichi tanaBosqichi;
    std::unique_ptr<QNetworkAccessManager> nam;
};

namespace {

// One exchange in flight: its phase, its phase timer, and the completion of the reply.
struct Almashuv {
    QPointer<QNetworkReply> javob;
    HttpMuddatlar muddatlar;
    Bosqich bosqich = Bosqich::ochish;
    bool vaqtTugadi = false;
    bool tashlandi = false;  // abandoned because the program is closing
    Taymer taymer;
    Tamomlovchi<> tamom;

    void bosqichga(Bosqich b) {
        bosqich = b;
        const qint64 ms = b == Bosqich::ochish     ? muddatlar.ochishMs
                          : b == Bosqich::sarlavha ? muddatlar.sarlavhaMs
                                                   : muddatlar.tanaMs;
        taymer = keyin(ms, [this] {
            vaqtTugadi = true;
            if (javob) javob->abort();
        });
    }
};

// The network's closing switch and the exchanges it must reach; all on the UI thread.
struct Tarmoq {
    bool yopiq = false;
    std::unordered_set<Almashuv*> yolda;
};

Tarmoq& tarmoq() {
    static Tarmoq t;
    return t;
}

// Keeps an exchange on the list of those in flight for as long as it waits.
class YoldaQayd {
public:
    explicit YoldaQayd(Almashuv* a) : _a(a) { tarmoq().yolda.insert(a); }
    ~YoldaQayd() { tarmoq().yolda.erase(_a); }
    YoldaQayd(const YoldaQayd&) = delete;
    YoldaQayd& operator=(const YoldaQayd&) = delete;

private:
    Almashuv* _a;
};

QNetworkRequest sorovYasa(const HttpMijoz::Ichki& ichki, const HttpSorov& sorov,
                          const std::optional<QString>& token) {
    QNetworkRequest so(manzilYasa(ichki.asos, sorov.yol, sorov.sorov));
    if (!sorov.qabul.isEmpty()) so.setRawHeader("accept", sorov.qabul);
    if (token && !token->isEmpty()) so.setRawHeader("authorization", "Bearer " + token->toUtf8());
    if (sorov.jsonTana) so.setRawHeader("content-type", "application/json; charset=utf-8");
    // The server speaks HTTP/1.1 to the station; its phases are what the time-outs measure.
    so.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // The bearer token never follows a redirect to another origin; a write is never replayed.
    so.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                    sorov.usul == "GET" ? QNetworkRequest::SameOriginRedirectPolicy
                                        : QNetworkRequest::ManualRedirectPolicy);
    so.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    so.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (so.url().scheme() == u"https") {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        so.setSslConfiguration(tls);
    }
    return so;
}

QCoro::Task<HttpJavob> almash(std::shared_ptr<HttpMijoz::Ichki> ichki, HttpSorov sorov,
                              std::optional<QString> token) {
    if (tarmoq().yopiq)
        throw tasnifla(Bosqich::ochish, Nosozlik::soket, QString::fromUtf8(yopilmoqdaXabari),
                       ichki->tanaBosqichi);
    const QNetworkRequest so = sorovYasa(*ichki, sorov, token);
    QNetworkReply* r = nullptr;
    if (sorov.jsonTana)
        r = ichki->nam->sendCustomRequest(so, sorov.usul, *sorov.jsonTana);
    else if (sorov.usul == "GET")
        r = ichki->nam->get(so);
    else
        r = ichki->nam->sendCustomRequest(so, sorov.usul);

    auto a = std::make_shared<Almashuv>();
    a->javob = r;
    a->muddatlar = ichki->muddatlar;
    a->bosqichga(Bosqich::ochish);
    QObject::connect(r, &QNetworkReply::requestSent, r, [a] {
        if (a->bosqich == Bosqich::ochish) a->bosqichga(Bosqich::sarlavha);
    });
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [a] {
        if (a->bosqich != Bosqich::tana) a->bosqichga(Bosqich::tana);
    });
    QObject::connect(r, &QNetworkReply::finished, r, [a] {
        a->taymer.bekor();
        a->tamom.tugat();
    });
    QObject::connect(r, &QObject::destroyed, [a] {
        a->taymer.bekor();
        a->tamom.tugat();
    });

    {
        const YoldaQayd qayd(a.get());
        co_await a->tamom;
    }

    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> egasi(
        a->javob.data(), [](QNetworkReply* j) {
            if (j) j->deleteLater();
        });
    const TanaBosqichi tb = ichki->tanaBosqichi;
    if (a->tashlandi)
        throw tasnifla(a->bosqich, Nosozlik::soket, QString::fromUtf8(yopilmoqdaXabari), tb);
    if (!a->javob) throw tasnifla(a->bosqich, Nosozlik::soket, QStringLiteral("so'rov bekor qilindi"), tb);
    if (a->vaqtTugadi) throw tasnifla(a->bosqich, Nosozlik::vaqt, QString(), tb);

    const QVariant holatV = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int holat = holatV.isValid() ? holatV.toInt() : 0;
    const QNetworkReply::NetworkError xato = r->error();
    if (xato != QNetworkReply::NoError && !faqatHolatmi(xato, holat))
        throw tasnifla(a->bosqich, nosozlikTuri(xato), r->errorString(), tb);
    if (holat <= 0)
        throw tasnifla(a->bosqich, Nosozlik::protokol, QStringLiteral("HTTP holati kelmadi"), tb);

    HttpJavob javob;
    javob.holat = holat;
    javob.baytlar = r->readAll();
    javob.kontentTuri = r->rawHeader("content-type");
    javob.sana = r->rawHeader("date");
    if (sorov.matnKerak) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        javob.matn = utf8.decode(javob.baytlar);
        if (utf8.hasError())
            throw tasnifla(Bosqich::tana, Nosozlik::utf8, QString::fromUtf8(utf8XatoXabari), tb);
    }
    co_return javob;
}

}  // namespace

HttpMijoz::HttpMijoz(QUrl asos, HttpMuddatlar muddatlar, TanaBosqichi tanaBosqichi)
    : _ichki(std::make_shared<Ichki>(Ichki{std::move(asos), muddatlar, tanaBosqichi,
                                           std::make_unique<QNetworkAccessManager>()})) {}

HttpMijoz::~HttpMijoz() = default;

const QUrl& HttpMijoz::asos() const { return _ichki->asos; }
const HttpMuddatlar& HttpMijoz::muddatlar() const { return _ichki->muddatlar; }

QCoro::Task<HttpJavob> HttpMijoz::yubor(HttpSorov sorov, std::optional<QString> token) {
    return almash(_ichki, std::move(sorov), std::move(token));
}

QCoro::Task<HttpJavob> HttpMijoz::yubor(HttpSorov sorov, const TokenOquvchi& token) {
    return almash(_ichki, std::move(sorov), token ? token() : std::nullopt);
}

QCoro::Task<HttpJavob> HttpMijoz::yuborQaytarib(HttpSorov sorov, Stansiya stansiya) {
    auto ichki = _ichki;
    const std::optional<QString> token = stansiya.joriyToken();
    HttpJavob javob = co_await almash(ichki, sorov, token);
    if (co_await qaytarishKerak(stansiya, javob.holat, token))
        javob = co_await almash(ichki, std::move(sorov), stansiya.joriyToken());
    co_return javob;
}

void tarmoqniYop() {
    Tarmoq& t = tarmoq();
    t.yopiq = true;
    // Aborting finishes a reply at once; the waiting coroutines resume through the event loop.
    const std::vector<Almashuv*> yolda(t.yolda.begin(), t.yolda.end());
    for (Almashuv* a : yolda) {
        a->tashlandi = true;
        a->taymer.bekor();
        if (a->javob) a->javob->abort();
    }
}

void tarmoqniOch() { tarmoq().yopiq = false; }

std::size_t ochilayotganlar() {
    const auto& yolda = tarmoq().yolda;
    return static_cast<std::size_t>(std::count_if(yolda.begin(), yolda.end(), [](const Almashuv* a) {
        return a->bosqich == Bosqich::ochish;
    }));
}

QCoro::Task<bool> qaytarishKerak(const Stansiya& stansiya, int holat,
                                 std::optional<QString> yuborilganToken) {
    if (holat != 401 || !stansiya.sessiya) co_return false;
    // Read everything needed before the first suspension: the record may be a temporary.
    std::shared_ptr<StansiyaSessiyasi> sessiya = stansiya.sessiya;
    co_return co_await sessiya->yangila(std::move(yuborilganToken));
}

// Qt words a 400 as ProtocolInvalidOperationError, a 401 as AuthenticationRequiredError, and so on.
bool faqatHolatmi(QNetworkReply::NetworkError xato, int holat) {
    const int kod = static_cast<int>(xato);
    if (holat <= 0) return false;
    if (kod >= 1 && kod <= 99) return false;  // network layer: the reply broke off
    return xato != QNetworkReply::ProtocolFailure && xato != QNetworkReply::ContentReSendError;
}

}  // namespace zumrak
