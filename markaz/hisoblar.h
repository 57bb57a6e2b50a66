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

// PBKDF2-HMAC-SHA256 iterations for new digests: current guidance for this function.
inline constexpr int parolTakroriStandart = 600'000;

// A sign-in in three steps, so the slow digest can run off the serving thread: what the request
// and the account give (read on the serving thread), then what the digest says (any thread).
struct KirishSorovi {
    QString telefon;  // normalised
    QString parol;
    QString qurilma;
    bool bor = false;  // an account with this telephone exists
    Hisob hisob;
    QByteArray tuz;
    QByteArray xesh;
    int takror = 0;
};

struct ParolTekshiruvi {
    bool togri = false;
    // Set when the stored digest used fewer iterations than now required: the password's new
    // digest at the current count, written when the sign-in completes.
    QByteArray yangiTuz;
    QByteArray yangiXesh;
    int yangiTakror = 0;
};

// Accounts and tokens. Passwords are kept as salted PBKDF2-SHA256 digests, tokens as SHA-256
// digests of random values; neither is ever stored, logged or echoed in clear. Each account keeps
// the iteration count of its digest, so digests made under an older count stay readable; a
// successful sign-in replaces such a digest with one at the current count.
class Hisoblar {
public:
    Hisoblar(Ombor& ombor, const MarkazSoati& soat, int accessSoniya, int refreshSoniya,
             int parolTakrori = parolTakroriStandart);

    // Creates an account (the demo seed). Throws OmborXatosi on a duplicate telephone.
    void yarat(const QString& telefon, const QString& ism, const QString& rol, const QString& parol);

    // POST /auth/login: reads the request and the account (Rad 400 for a bad body), ...
    KirishSorovi kirishniOqi(const QJsonObject& tana);
    // ... checks the password (thread-safe, slow: run it off the serving thread), ...
    static ParolTekshiruvi parolniTekshir(const KirishSorovi& k, int joriyTakror);
    // ... and replies with a token pair, or throws Rad 401.
    QJsonObject kirishniYakunla(const KirishSorovi& k, const ParolTekshiruvi& t);
    int parolTakrori() const { return _parolTakrori; }

    // POST /auth/refresh, /auth/logout; replies or throws Rad.
    QJsonObject yangila(const QJsonObject& tana);
    QJsonObject chiq(const QByteArray& authorization, const QJsonObject& tana);

    // The account behind an "authorization: Bearer …" header; Rad 401 when missing, unknown,
    // ended or expired.
    Hisob tekshir(const QByteArray& authorization);

    // Spaces, dashes, dots and parentheses dropped: "+998 (90) 000-00-01" == "+998900000001".
    static QString telefonNormal(const QString& t);

    // PBKDF2-HMAC-SHA256 of the password's UTF-8 bytes, 32 bytes long.
    static QByteArray parolXeshi(const QString& parol, const QByteArray& tuz, int takror);

private:
    QJsonObject _juftBer(const Hisob& h, const QString& qurilma);

    Ombor& _ombor;
    const MarkazSoati& _soat;
    int _accessSoniya;
    int _refreshSoniya;
    int _parolTakrori;
};

}  // namespace zumrak::markaz
