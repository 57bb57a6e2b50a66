#pragma once

#include "app/core/http_auth_tarmoq.h"
#include "app/core/reyestr.h"
#include "app/core/vaqt_manbai.h"
#include "app/core/vazifa.h"

#include <QDateTime>
#include <QJsonValue>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace zumrak {

// A sign-in that did not succeed. `xabar` is the text to show; `parolXato` is true only for the
// wrong-password texts.
class KirishXatosi : public std::runtime_error {
public:
    explicit KirishXatosi(QString xabar, bool parolXato = false);

    QString xabar;
    bool parolXato;

    // "KirishXatosi(...)"
    QString matn() const;
};

// The token lifetime of a reply, in seconds: a JSON number, or text such as "900", "15m",
// "2h", "1d". Nothing for anything else.
std::optional<qint64> muddatniOqi(const QJsonValue& qiymat);

// The station's own server account: signs in with the station file's credentials, keeps the
// tokens in memory, renews the access token before it runs out and on demand, signs in again
// when the refresh token is refused, and slows down wrong passwords with a lockout.
// Listeners (`ozgardi`) hear when a sign-in starts or ends, after each renewal, and when the
// session ends for lack of a password.
class StansiyaSessiyasi : public QObject {
    Q_OBJECT
public:
    static constexpr int maksXato = 5;
    static constexpr qint64 blokMs = 60'000;
    static constexpr qint64 zaxiraSoniya = 120;
    static constexpr qint64 qaytaMs = 30'000;
    static constexpr qint64 standartMuddatSoniya = 900;
    static inline const QString qurilmaNomi = QStringLiteral("Windows exam stansiyasi");

    StansiyaSessiyasi(std::optional<QString> parol, std::shared_ptr<HttpAuthTarmoq> tarmoq,
                      std::optional<QString> telefon, QObject* ota = nullptr);
    ~StansiyaSessiyasi() override;

    // The current bearer token, or nothing when signed out.
    std::optional<QString> joriyToken() const { return _accessToken; }

    const std::optional<QString>& accessToken() const { return _accessToken; }
    const std::optional<QString>& refreshToken() const { return _refreshToken; }
    const std::optional<QString>& telefon() const { return _telefon; }
    const std::shared_ptr<HttpAuthTarmoq>& tarmoq() const { return _tarmoq; }
    int xatoSoni() const { return _xatoSoni; }
    const std::optional<QDateTime>& blokGacha() const { return _blokGacha; }
    bool kirilmoqda() const { return _kirilmoqda; }
    // Whether the single timer slot holds a pending refresh or retry.
    bool navbatdaTaymerBor() const { return _navbatdagiTaymer.faol(); }

    // Sign in with the given password. Fails with KirishXatosi.
    QCoro::Task<> kir(QString parol);
    // Sign in with the stored password when that makes sense now; on failure try again in 30 s.
    // Never fails on sign-in errors.
    QCoro::Task<> avtoKir();
    // Renew the tokens. `eskiToken` is the token the caller's refused request carried. True when
    // the caller should resend with the current token.
    QCoro::Task<bool> yangila(std::optional<QString> eskiToken = std::nullopt);
    // Whole seconds left of the lockout, rounded up, or nothing.
    std::optional<int> kutishSoniya() const;

signals:
    void ozgardi();

private:
    struct Juft {
        QString access;
        qint64 muddatSoniya;
        QString refresh;
    };

    static std::optional<Juft> _juft(const QJsonValue& tana);
    static QString _serverXabari(int holat, const QJsonValue& tana);
    QCoro::Task<> _kirishSorovi(QString telefon, QString parol);
    QCoro::Task<bool> _yangilaBirMarta();
    static QCoro::Task<> _yangilanishniYurgiz(StansiyaSessiyasi* s, Tamomlovchi<bool> natija);
    static QCoro::Task<> _fondaYangila(StansiyaSessiyasi* s);
    void _qabul(const Juft& juft);
    void _rejala(qint64 ms);
    void _tozala();
    void _sessiyaTugadi();
    void _yop(const Juft& juft);
    bool _parolBor() const { return _parol && !_parol->isEmpty(); }

    std::shared_ptr<HttpAuthTarmoq> _tarmoq;
    std::optional<QString> _telefon;
    std::optional<QString> _parol;
    std::optional<QString> _accessToken;
    std::optional<QString> _refreshToken;
    int _xatoSoni = 0;
    std::optional<QDateTime> _blokGacha;
    bool _kirilmoqda = false;
    Taymer _navbatdagiTaymer;
    std::optional<Tamomlovchi<bool>> _yangilanish;
    Tirik _tirik;
};

// Starts the session's automatic sign-in and waits for it at most `chegaraMs`. The sign-in runs
// on in the background after that; how it ends, errors included, is not reported here.
QCoro::Task<> avtoKirniKut(std::shared_ptr<StansiyaSessiyasi> sessiya, qint64 chegaraMs);

// The station session, or nothing before one is built.
inline const Provider<StansiyaSessiyasi> sessiyaProvider{
    QStringLiteral("sessiyaProvider"), [](Reyestr&) { return std::shared_ptr<StansiyaSessiyasi>(); }};

}  // namespace zumrak
