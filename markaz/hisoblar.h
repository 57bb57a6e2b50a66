#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace zumrak::markaz {

class Ombor;
class MarkazSoati;

inline const QString stansiyaRoli = QStringLiteral("EXAM_STATION");

// A signed-in account, as the bearer token of a request names it.
struct Hisob {
    qint64 id = 0;
    QString telefon;
    QString ism;
    QString rol;
    bool stansiyami() const { return rol == stansiyaRoli; }
};

// Accounts and tokens. Passwords are kept as salted PBKDF2-SHA256 digests, tokens as SHA-256
// digests of random values; neither is ever stored, logged or echoed in clear.
class Hisoblar {
public:
    Hisoblar(Ombor& ombor, const MarkazSoati& soat, int accessSoniya, int refreshSoniya);

    // Creates an account (the demo seed). Throws OmborXatosi on a duplicate telephone.
    void yarat(const QString& telefon, const QString& ism, const QString& rol, const QString& parol);

    // POST /auth/login, /auth/refresh, /auth/logout; replies or throws Rad.
    QJsonObject kir(const QJsonObject& tana);
    QJsonObject yangila(const QJsonObject& tana);
    QJsonObject chiq(const QByteArray& authorization, const QJsonObject& tana);

    // The account behind an "authorization: Bearer …" header; Rad 401 when missing, unknown,
    // ended or expired.
    Hisob tekshir(const QByteArray& authorization);

    // Spaces, dashes, dots and parentheses dropped: "+998 (90) 000-00-01" == "+998900000001".
    static QString telefonNormal(const QString& t);

private:
    QJsonObject _juftBer(const Hisob& h, const QString& qurilma);
    static QByteArray _parolXeshi(const QString& parol, const QByteArray& tuz, int takror);

    Ombor& _ombor;
    const MarkazSoati& _soat;
    int _accessSoniya;
    int _refreshSoniya;
};

}  // namespace zumrak::markaz
