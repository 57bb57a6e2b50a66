#include "app/platforma/http_ovoz_manba.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QStringDecoder>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "app/core/fayl.h"
#include "app/core/vaqt_manbai.h"
#include "app/core/vazifa.h"
#include "app/platforma/ovoz_yuklanmadi.h"

namespace zumrak {

QString ovozMatni(const QString& matn) { return matn.simplified(); }

QString ovozFayliNomi(const QString& matn, const QString& til) {
    const QString prefiks =
        til.toLower().startsWith(u"uz") ? QStringLiteral("reradori-v2") : QStringLiteral("zuza-v2");
    const QByteArray xesh = QCryptographicHash::hash((prefiks + u'\n' + ovozMatni(matn)).toUtf8(),
                                                     QCryptographicHash::Sha256);
    return QString::fromLatin1(xesh.toHex()) + QStringLiteral(".mp3");
}

bool mp3mi(const QByteArray& b) {
    if (b.size() < 8) return false;
    if (b.startsWith("ID3")) return true;
    return static_cast<quint8>(b[0]) == 0xFF && (static_cast<quint8>(b[1]) & 0xE0) == 0xE0;
}

struct HttpOvozManba::Ichki {
    Ichki(QUrl asos, TokenOquvchi t, QString p)
        : mijoz(std::move(asos), HttpOvozManba::muddatlar),
          token(std::move(t)),
          papka(std::move(p)) {}

    HttpMijoz mijoz;
    TokenOquvchi token;
    QString papka;
    // Normalised text -> its download; the language is not sent, so the bytes are the same.
    std::map<QString, Tamomlovchi<QString>> yuklanmoqda;
    std::set<QString> topilmadi;
    std::optional<qint64> kutishGacha;  // on the monotonic clock
};

namespace {

using Ichki = HttpOvozManba::Ichki;

bool audiomi(const QByteArray& kontentTuri) {
    return kontentTuri.split(';').first().trimmed().toLower().startsWith("audio/");
}

// The server's "error" text of a refusal, when its body says one.
std::optional<QString> xatoMatni(const QByteArray& tana) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString matn = utf8.decode(tana);
    if (utf8.hasError()) return std::nullopt;
    const QJsonValue e = jsonOqi(matn).toObject().value(QStringLiteral("error"));
    if (!e.isString()) return std::nullopt;
    return e.toString();
}

QCoro::Task<QByteArray> sora(std::shared_ptr<Ichki> ichki, QString matn) {
    HttpSorov s;
    s.usul = "POST";
    s.yol = QString::fromLatin1(HttpOvozManba::yol);
    s.jsonTana = jsonYoz(TartibliObyekt{{QStringLiteral("matn"), matn}});
    s.qabul = {};
    s.matnKerak = false;
    HttpJavob j;
    try {
        j = co_await ichki->mijoz.yubor(std::move(s), ichki->token);
    } catch (const AloqaXatosi&) {
        throw OvozYuklanmadi(0);
    }
    if (j.holat == 200 && audiomi(j.kontentTuri) && mp3mi(j.baytlar)) co_return j.baytlar;
    throw OvozYuklanmadi(j.holat == 200 ? 502 : j.holat, xatoMatni(j.baytlar));
}

QCoro::Task<> yukla(std::shared_ptr<Ichki> ichki, QString matn, QString yol,
                    Tamomlovchi<QString> natija) {
    try {
        QByteArray baytlar;
        try {
            baytlar = co_await sora(ichki, matn);
        } catch (const OvozYuklanmadi& x) {
            if (x.kod() == 404 || x.kod() == 400) ichki->topilmadi.insert(matn);
            if (x.kod() == 503)
                ichki->kutishGacha = VaqtManbai::joriy().monotonMs() + HttpOvozManba::kutishMs;
            throw;
        }
        if (!QDir().mkpath(ichki->papka))
            throw FaylXatosi(("papka ochilmadi " + ichki->papka).toStdString());
        // The side file never ends in ".mp3", so nothing half-written is taken for audio.
        const qint64 mks = VaqtManbai::joriy().hozir().toMSecsSinceEpoch() * 1000;
        atomikYoz(yol, baytlar, u'.' + QString::number(mks) + QStringLiteral(".tmp"));
        ichki->yuklanmoqda.erase(matn);
        natija.tugat(yol);
    } catch (...) {
        ichki->yuklanmoqda.erase(matn);
        natija.xatoBilanTugat(std::current_exception());
    }
}

QCoro::Task<QString> ovozniOl(std::shared_ptr<Ichki> ichki, QString matn, QString til) {
    const QString toza = ovozMatni(matn);
    const QString yol = faylYoli(ichki->papka, ovozFayliNomi(toza, til));
    const QFileInfo fayl(yol);
    // An empty file holds no audio: it is fetched again.
    if (fayl.isFile() && fayl.size() > 0) co_return yol;
    if (ichki->topilmadi.contains(toza)) throw OvozYuklanmadi(404);
    if (ichki->kutishGacha && VaqtManbai::joriy().monotonMs() < *ichki->kutishGacha)
        throw OvozYuklanmadi(503);

    Tamomlovchi<QString> natija;
    if (const auto it = ichki->yuklanmoqda.find(toza); it != ichki->yuklanmoqda.end()) {
        natija = it->second;
    } else {
        ichki->yuklanmoqda.emplace(toza, natija);
        yolgaQoy(yukla(ichki, toza, yol, natija), "ovoz yuklash");
    }
    co_return co_await natija;
}

}  // namespace

HttpOvozManba::HttpOvozManba(QUrl asos, TokenOquvchi token, QString papka)
    : _ichki(std::make_shared<Ichki>(std::move(asos), std::move(token), std::move(papka))) {}

HttpOvozManba::~HttpOvozManba() = default;

QCoro::Task<QString> HttpOvozManba::operator()(QString matn, QString til) const {
    return ovozniOl(_ichki, std::move(matn), std::move(til));
}

Mp3Manba HttpOvozManba::mp3Manba() const {
    return [ichki = _ichki](QString matn, QString til) {
        return ovozniOl(ichki, std::move(matn), std::move(til));
    };
}

}  // namespace zumrak
