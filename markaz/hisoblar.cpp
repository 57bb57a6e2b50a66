#include "markaz/hisoblar.h"

#include "markaz/markaz_soati.h"
#include "markaz/ombor.h"
#include "markaz/rad.h"

#include <QCryptographicHash>
#include <QJsonValue>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>

#include <openssl/evp.h>

#include <stdexcept>

namespace zumrak::markaz {

namespace {

QByteArray tasodifiy(int n) {
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator::system()->generate(b.begin(), b.end());
    return b;
}

QString yangiToken() {
    return QString::fromLatin1(
        tasodifiy(32).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString tokenXeshi(const QString& token) {
    return QString::fromLatin1(
        QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Compares digests without stopping at the first difference.
bool tengmi(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char farq = 0;
    for (qsizetype i = 0; i < a.size(); ++i) farq |= static_cast<unsigned char>(a[i] ^ b[i]);
    return farq == 0;
}

Rad yaroqsizToken() {
    return Rad(401, QStringLiteral("TOKEN_YAROQSIZ"), QStringLiteral("Token yaroqsiz yoki muddati tugagan"));
}

QString matnKalit(const QJsonObject& tana, const QString& kalit, QStringList& xatolar) {
    const QJsonValue v = tana.value(kalit);
    if (!v.isString() || v.toString().trimmed().isEmpty()) {
        xatolar << QStringLiteral("\"%1\" bo'sh bo'lmagan matn bo'lishi kerak").arg(kalit);
        return {};
    }
    return v.toString();
}

QString bearer(const QByteArray& authorization) {
    const QByteArray a = authorization.trimmed();
    if (a.size() < 7 || a.left(7).toLower() != "bearer ") return {};
    return QString::fromLatin1(a.mid(7).trimmed());
}

}  // namespace

Hisoblar::Hisoblar(Ombor& ombor, const MarkazSoati& soat, int accessSoniya, int refreshSoniya, int parolTakrori)
    : _ombor(ombor),
      _soat(soat),
      _accessSoniya(accessSoniya),
      _refreshSoniya(refreshSoniya),
      _parolTakrori(parolTakrori) {}

QString Hisoblar::telefonNormal(const QString& t) {
    static const QRegularExpression ortiqcha(QStringLiteral("[\\s\\-\\.\\(\\)]"));
    return QString(t).remove(ortiqcha);
}

// OpenSSL's PBKDF2, several times faster than a loop over Qt's HMAC, which is what makes the
// current iteration count affordable; the digests are the same.
QByteArray Hisoblar::parolXeshi(const QString& parol, const QByteArray& tuz, int takror) {
    const QByteArray p = parol.toUtf8();
    QByteArray chiqish(32, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(p.constData(), int(p.size()), reinterpret_cast<const unsigned char*>(tuz.constData()),
                          int(tuz.size()), takror, EVP_sha256(), int(chiqish.size()),
                          reinterpret_cast<unsigned char*>(chiqish.data())) != 1)
        throw std::runtime_error("PBKDF2 hisoblanmadi");
    return chiqish;
}

void Hisoblar::yarat(const QString& telefon, const QString& ism, const QString& rol, const QString& parol) {
    const QByteArray tuz = tasodifiy(16);
    _ombor.ishla(QStringLiteral("INSERT INTO hisoblar (telefon, ism, rol, tuz, xesh, takror)"
                                " VALUES (?, ?, ?, ?, ?, ?)"),
                 {telefonNormal(telefon), ism, rol, tuz, parolXeshi(parol, tuz, _parolTakrori), _parolTakrori});
}

QJsonObject Hisoblar::_juftBer(const Hisob& h, const QString& qurilma) {
    const QString access = yangiToken();
    const QString refresh = yangiToken();
    const qint64 hozir = _soat.hozirMs();
    // Long-dead tokens are dropped whenever new ones are issued; the table stays small.
    _ombor.ishla(QStringLiteral("DELETE FROM tokenlar WHERE muddat < ?"), {hozir - 86400000LL});
    const QString ax = tokenXeshi(access);
    const QString rx = tokenXeshi(refresh);
    _ombor.ishla(QStringLiteral("INSERT INTO tokenlar (xesh, hisob_id, turi, muddat, juft, qurilma)"
                                " VALUES (?, ?, 'access', ?, ?, ?)"),
                 {ax, h.id, hozir + qint64(_accessSoniya) * 1000, rx, qurilma});
    _ombor.ishla(QStringLiteral("INSERT INTO tokenlar (xesh, hisob_id, turi, muddat, juft, qurilma)"
                                " VALUES (?, ?, 'refresh', ?, ?, ?)"),
                 {rx, h.id, hozir + qint64(_refreshSoniya) * 1000, ax, qurilma});
    return QJsonObject{
        {QStringLiteral("accessToken"), access},
        {QStringLiteral("refreshToken"), refresh},
        {QStringLiteral("expiresIn"), _accessSoniya},
        {QStringLiteral("tokenType"), QStringLiteral("Bearer")},
    };
}

KirishSorovi Hisoblar::kirishniOqi(const QJsonObject& tana) {
    QStringList xatolar;
    const QString telefon = matnKalit(tana, QStringLiteral("phone"), xatolar);
    const QString parol = tana.value(QStringLiteral("password")).toString();
    if (!tana.value(QStringLiteral("password")).isString() || parol.isEmpty())
        xatolar << QStringLiteral("\"password\" bo'sh bo'lmagan matn bo'lishi kerak");
    if (!xatolar.isEmpty()) throw Rad(400, QStringLiteral("NOTOGRI_SOROV"), xatolar);

    KirishSorovi k;
    k.telefon = telefonNormal(telefon.trimmed());
    k.parol = parol;
    k.qurilma = tana.value(QStringLiteral("deviceLabel")).toString();
    QSqlQuery q = _ombor.ishla(
        QStringLiteral("SELECT id, telefon, ism, rol, tuz, xesh, takror FROM hisoblar WHERE telefon = ?"),
        {k.telefon});
    k.bor = q.next();
    // An unknown telephone costs the same digest as a wrong password, so the reply time does not
    // tell which telephones have accounts.
    k.tuz = k.bor ? q.value(4).toByteArray() : QByteArray(16, '\0');
    k.takror = k.bor ? q.value(6).toInt() : _parolTakrori;
    if (k.bor) {
        k.hisob = Hisob{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
        k.xesh = q.value(5).toByteArray();
    }
    return k;
}

ParolTekshiruvi Hisoblar::parolniTekshir(const KirishSorovi& k, int joriyTakror) {
    ParolTekshiruvi t;
    const QByteArray xesh = parolXeshi(k.parol, k.tuz, k.takror);
    t.togri = k.bor && tengmi(xesh, k.xesh);
    if (t.togri && k.takror < joriyTakror) {
        t.yangiTuz = tasodifiy(16);
        t.yangiXesh = parolXeshi(k.parol, t.yangiTuz, joriyTakror);
        t.yangiTakror = joriyTakror;
    }
    return t;
}

QJsonObject Hisoblar::kirishniYakunla(const KirishSorovi& k, const ParolTekshiruvi& p) {
    if (!p.togri) throw Rad(401, QStringLiteral("NOTOGRI_PAROL"), QStringLiteral("Telefon yoki parol noto'g'ri"));

    const Hisob& h = k.hisob;
    Tranzaksiya t(_ombor);
    if (p.yangiTakror > 0)
        // Only over the digest the password was checked against: a change made meanwhile wins.
        _ombor.ishla(QStringLiteral("UPDATE hisoblar SET tuz = ?, xesh = ?, takror = ? WHERE id = ? AND xesh = ?"),
                     {p.yangiTuz, p.yangiXesh, p.yangiTakror, h.id, k.xesh});
    QJsonObject javob = _juftBer(h, k.qurilma);
    t.tasdiqla();
    javob.insert(QStringLiteral("user"), QJsonObject{
                                             {QStringLiteral("id"), QString::number(h.id)},
                                             {QStringLiteral("name"), h.ism},
                                             {QStringLiteral("phone"), h.telefon},
                                             {QStringLiteral("role"), h.rol},
                                         });
    return javob;
}

QJsonObject Hisoblar::yangila(const QJsonObject& tana) {
    QStringList xatolar;
    const QString refresh = matnKalit(tana, QStringLiteral("refreshToken"), xatolar);
    if (!xatolar.isEmpty()) throw Rad(400, QStringLiteral("NOTOGRI_SOROV"), xatolar);

    Tranzaksiya t(_ombor);
    QSqlQuery q = _ombor.ishla(
        QStringLiteral("SELECT h.id, h.telefon, h.ism, h.rol FROM tokenlar t JOIN hisoblar h ON h.id = t.hisob_id"
                       " WHERE t.xesh = ? AND t.turi = 'refresh' AND t.bekor = 0 AND t.muddat > ?"),
        {tokenXeshi(refresh), _soat.hozirMs()});
    if (!q.next()) throw yaroqsizToken();
    const Hisob h{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    // Rotation: the refresh token is spent; the access token it was issued with lives out its
    // short lifetime so requests already in flight are not refused.
    _ombor.ishla(QStringLiteral("UPDATE tokenlar SET bekor = 1 WHERE xesh = ?"), {tokenXeshi(refresh)});
    QJsonObject javob = _juftBer(h, tana.value(QStringLiteral("deviceLabel")).toString());
    t.tasdiqla();
    return javob;
}

QJsonObject Hisoblar::chiq(const QByteArray& authorization, const QJsonObject& tana) {
    const Hisob h = tekshir(authorization);
    QStringList xatolar;
    const QString refresh = matnKalit(tana, QStringLiteral("refreshToken"), xatolar);
    if (!xatolar.isEmpty()) throw Rad(400, QStringLiteral("NOTOGRI_SOROV"), xatolar);

    Tranzaksiya t(_ombor);
    const QString rx = tokenXeshi(refresh);
    QSqlQuery q = _ombor.ishla(
        QStringLiteral("SELECT juft FROM tokenlar WHERE xesh = ? AND turi = 'refresh' AND hisob_id = ?"),
        {rx, h.id});
    // Ending someone else's or an unknown token is refused the same way as a bad token.
    if (!q.next()) throw yaroqsizToken();
    const QString juft = q.value(0).toString();
    _ombor.ishla(QStringLiteral("UPDATE tokenlar SET bekor = 1 WHERE xesh IN (?, ?)"), {rx, juft});
    t.tasdiqla();
    return QJsonObject{{QStringLiteral("ok"), true}};
}

Hisob Hisoblar::tekshir(const QByteArray& authorization) {
    const QString token = bearer(authorization);
    if (token.isEmpty())
        throw Rad(401, QStringLiteral("TOKEN_YOQ"), QStringLiteral("Avtorizatsiya tokeni kerak"));
    QSqlQuery q = _ombor.ishla(
        QStringLiteral("SELECT h.id, h.telefon, h.ism, h.rol FROM tokenlar t JOIN hisoblar h ON h.id = t.hisob_id"
                       " WHERE t.xesh = ? AND t.turi = 'access' AND t.bekor = 0 AND t.muddat > ?"),
        {tokenXeshi(token), _soat.hozirMs()});
    if (!q.next()) throw yaroqsizToken();
    return Hisob{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
}

}  // namespace zumrak::markaz
