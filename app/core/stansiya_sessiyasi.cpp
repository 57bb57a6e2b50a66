/*
 * Signs the station in with its phone and password, keeps the access and refresh tokens, and
 * renews them on a timer before they expire. kir checks the lockout and inputs. Then _kirishSorovi
 * posts login, counts 401 replies toward a block, rejects accounts whose role is not EXAM_STATION,
 * and hands the token pair to _qabul, which schedules the next refresh. yangila lets callers share
 * one running refresh. _yangilaBirMarta retries after network or server trouble; on 401 or 403 it
 * either signs in again with the stored password or ends the session. After each await, the
 * coroutines go on only while the guard taken from _tirik is true.
 */
#include "app/core/stansiya_sessiyasi.h"

#include "app/core/soat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zumrak {

namespace {

// Gives, for example, "KirishXatosi(Parolni kiriting)"; this text serves as both what() and
// matn().
QString kirishMatni(const QString& xabar) {
    return QStringLiteral("KirishXatosi(") + xabar + QLatin1Char(')');
}

// Lifetimes past a century mean "practically forever"; capping them keeps the arithmetic in
// range.
constexpr qint64 muddatChegarasi = 100LL * 365 * 86'400;

// The time source's timers take an int of milliseconds.
constexpr qint64 taymerChegarasi = std::numeric_limits<int>::max();

// Renders one element of a server's message array: 3.0 gives "3", 2.5 gives "2.5", true gives
// "true", nested arrays and objects give compact JSON, and null gives "null".
QString elementMatni(const QJsonValue& v) {
    switch (v.type()) {
        case QJsonValue::String: return v.toString();
        case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QJsonValue::Double: {
            const double d = v.toDouble();
            // The 1e15 bound keeps whole values well inside the range where a double holds the
            // integer exactly, so the qint64 cast prints it unchanged.
            if (std::trunc(d) == d && std::abs(d) < 1e15) return QString::number(qint64(d));
            return QString::number(d, 'g', QLocale::FloatingPointShortest);
        }
        case QJsonValue::Array:
            return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
        case QJsonValue::Object:
            return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
        default: return QStringLiteral("null");
    }
}

}  // namespace

KirishXatosi::KirishXatosi(QString x, bool p)
    : std::runtime_error(kirishMatni(x).toStdString()), xabar(std::move(x)), parolXato(p) {}

QString KirishXatosi::matn() const { return kirishMatni(xabar); }

// Takes a number of seconds or text such as "90", " 15m ", "2h" or "1d"; anything else gives
// nothing, and the caller's default then applies.
std::optional<qint64> muddatniOqi(const QJsonValue& qiymat) {
    if (qiymat.isDouble()) {
        // Fractions are dropped, and numbers are clamped to plus or minus muddatChegarasi: 3600.9
        // gives 3600, and 1e20 gives the cap.
        const double d = std::trunc(qiymat.toDouble());
        return static_cast<qint64>(
            std::clamp(d, -static_cast<double>(muddatChegarasi), static_cast<double>(muddatChegarasi)));
    }
    if (!qiymat.isString()) return std::nullopt;
    // Digits only, so there is no sign or decimal point; the unit is a lowercase s, m, h or d, and
    // no unit means seconds.
    static const QRegularExpression shakl(QStringLiteral(R"(^\s*(\d+)\s*([smhd]?)\s*$)"));
    const QRegularExpressionMatch m = shakl.match(qiymat.toString());
    if (!m.hasMatch()) return std::nullopt;
    const QString birlik = m.captured(2);
    const qint64 kopaytma = birlik == u"m"   ? 60
                            : birlik == u"h" ? 3'600
                            : birlik == u"d" ? 86'400
                                             : 1;
    bool ok = false;
    const qint64 son = m.captured(1).toLongLong(&ok);
    // Comparing against the cap divided by the multiplier avoids overflowing the product. "40000d"
    // exceeds 36500 days and is capped, and digits too long for qint64 fail toLongLong and are
    // capped as well.
    if (!ok || son > muddatChegarasi / kopaytma) return muddatChegarasi;
    return son * kopaytma;
}

StansiyaSessiyasi::StansiyaSessiyasi(std::optional<QString> parol,
                                     std::shared_ptr<HttpAuthTarmoq> tarmoq,
                                     std::optional<QString> telefon, QObject* ota)
    : QObject(ota), _tarmoq(std::move(tarmoq)), _telefon(std::move(telefon)),
      _parol(std::move(parol)) {}

StansiyaSessiyasi::~StansiyaSessiyasi() = default;

// Rounds up, so 1 ms left shows as 1 second and 59 001 ms as 60. Nothing is returned once the
// block time has passed.
std::optional<int> StansiyaSessiyasi::kutishSoniya() const {
    if (!_blokGacha) return std::nullopt;
    const qint64 qoldi = Soat::hozir().msecsTo(*_blokGacha);
    if (qoldi <= 0) return std::nullopt;
    return static_cast<int>((qoldi + 999) / 1000);
}

QCoro::Task<> StansiyaSessiyasi::kir(QString parol) {
    // A sign-in already running makes this return at once, with no error and without waiting for
    // it.
    if (_kirilmoqda) co_return;
    // The checks run in order: lockout first, then the phone, then the password.
    if (const auto n = kutishSoniya())
        throw KirishXatosi(
            QStringLiteral("Ko'p xato urinish. %1 soniyadan keyin urinib ko'ring").arg(*n));
    const QString telefon = _telefon.value_or(QString()).trimmed();
    if (telefon.isEmpty()) throw KirishXatosi(QStringLiteral("Stansiya telefonini kiriting"));
    if (parol.isEmpty()) throw KirishXatosi(QStringLiteral("Parolni kiriting"));

    _kirilmoqda = true;
    // Listeners see the busy state before the request starts.
    emit ozgardi();
    const Qorovul q = _tirik.qorovul();
    // The error is held until the busy flag is cleared, so a failed sign-in still ends the busy
    // state; clearing and the signal are skipped once the guard is false.
    std::exception_ptr xato;
    try {
        co_await _kirishSorovi(telefon, std::move(parol));
    } catch (...) {
        xato = std::current_exception();
    }
    if (q) {
        _kirilmoqda = false;
        emit ozgardi();
    }
    if (xato) std::rethrow_exception(xato);
}

QCoro::Task<> StansiyaSessiyasi::_kirishSorovi(QString telefon, QString parol) {
    const Qorovul q = _tirik.qorovul();
    // A local copy holds the network object across the await.
    const std::shared_ptr<HttpAuthTarmoq> tarmoq = _tarmoq;
    AuthJavob javob;
    std::optional<AloqaXatoTuri> aloqaXatosi;
    TartibliObyekt tana;
    tana.append({QStringLiteral("phone"), telefon});
    tana.append({QStringLiteral("password"), parol});
    tana.append({QStringLiteral("deviceLabel"), qurilmaNomi});
    try {
        javob = co_await tarmoq->post(QStringLiteral("login"), std::move(tana));
    } catch (const AloqaXatosi& e) {
        // Only the error kind is kept: oflayn becomes the "no internet" text, and every other kind
        // becomes "server did not answer". Other exception types pass out unchanged.
        aloqaXatosi = e.turi;
    }
    // Once the guard is false, the coroutine ends quietly, with no error and no state change.
    if (!q) co_return;
    if (aloqaXatosi)
        throw KirishXatosi(*aloqaXatosi == AloqaXatoTuri::oflayn
                               ? QStringLiteral("Internet yo'q — serverga ulanib bo'lmadi")
                               : QStringLiteral("Server javob bermadi"));

    if (javob.holat == 401) {
        // Each 401 counts. Below maksXato, the error states the tries left and is flagged as a
        // wrong password. The 401 that reaches maksXato sets the block instead and restarts the
        // count.
        ++_xatoSoni;
        if (_xatoSoni < maksXato)
            throw KirishXatosi(
                QStringLiteral("Parol noto'g'ri. Yana %1 ta urinish").arg(maksXato - _xatoSoni), true);
        _blokGacha = Soat::hozir().addMSecs(blokMs);
        _xatoSoni = 0;
        throw KirishXatosi(QStringLiteral("Parol noto'g'ri. Ko'p xato urinish — 60 soniya kuting"),
                           true);
    }
    if (javob.holat < 200 || javob.holat > 299)
        throw KirishXatosi(_serverXabari(javob.holat, javob.tana));

    // A 2xx reply without both tokens is an error, and it leaves the failure count and block
    // untouched.
    const std::optional<Juft> juft = _juft(javob.tana);
    if (!juft) throw KirishXatosi(QStringLiteral("Server javobi noto'g'ri"));
    const QJsonValue user = javob.tana.toObject().value(QStringLiteral("user"));
    const QJsonValue rol = user.toObject().value(QStringLiteral("role"));
    // This covers a missing user, a role that is not text, or any role other than EXAM_STATION.
    if (!user.isObject() || !rol.isString() || rol.toString() != u"EXAM_STATION") {
        // Another kind of account: end what the server just opened, and use none of it.
        _yop(*juft);
        throw KirishXatosi(QStringLiteral("Bu hisob exam stansiyasi emas"));
    }

    // Only a successful station sign-in clears the failure count and the block.
    _xatoSoni = 0;
    _blokGacha.reset();
    _qabul(*juft);
}

QCoro::Task<> StansiyaSessiyasi::avtoKir() {
    // Does nothing when _parolBor is false, a token is already held, or a sign-in is running.
    if (!_parolBor() || _accessToken || _kirilmoqda) co_return;
    const Qorovul q = _tirik.qorovul();
    bool otmadi = false;
    try {
        co_await kir(*_parol);
    } catch (const KirishXatosi&) {
        otmadi = true;
    }
    if (!q || !otmadi) co_return;
    // Each failed attempt schedules another one after qaytaMs, so the loop goes on until a sign-in
    // succeeds or the guard turns false.
    _navbatdagiTaymer = keyin(qaytaMs, [this] { yolgaQoy(avtoKir(), "avtoKir"); });
}

QCoro::Task<bool> StansiyaSessiyasi::yangila(std::optional<QString> eskiToken) {
    if (!_refreshToken) co_return false;
    // A caller passing the token it used gets true without a request when another refresh has
    // already replaced that token.
    if (eskiToken && _accessToken && *eskiToken != *_accessToken) co_return true;
    Tamomlovchi<bool> natija;
    // Later callers await the Tamomlovchi already stored in _yangilanish instead of starting a
    // request.
    if (_yangilanish) {
        natija = *_yangilanish;
    } else {
        // Everyone who asks while this refresh runs shares its outcome: one request only.
        _yangilanish = natija;
        yolgaQoy(_yangilanishniYurgiz(this, natija), "yangila");
    }
    co_return co_await natija;
}

// Static, with an explicit pointer. natija is finished on every path, so waiting callers are
// released even when the refresh throws or the guard is false.
QCoro::Task<> StansiyaSessiyasi::_yangilanishniYurgiz(StansiyaSessiyasi* s,
                                                      Tamomlovchi<bool> natija) {
    const Qorovul q = s->_tirik.qorovul();
    bool ok = false;
    std::exception_ptr xato;
    try {
        ok = co_await s->_yangilaBirMarta();
    } catch (...) {
        xato = std::current_exception();
    }
    // Cleared before the result is delivered, so any call after this point starts a new refresh.
    if (q) s->_yangilanish.reset();
    if (xato)
        natija.xatoBilanTugat(xato);
    else
        natija.tugat(ok);
}

QCoro::Task<bool> StansiyaSessiyasi::_yangilaBirMarta() {
    const Qorovul q = _tirik.qorovul();
    const std::shared_ptr<HttpAuthTarmoq> tarmoq = _tarmoq;
    const QString refresh = _refreshToken.value_or(QString());
    AuthJavob javob;
    bool aloqaXatosi = false;
    TartibliObyekt tana;
    tana.append({QStringLiteral("refreshToken"), refresh});
    tana.append({QStringLiteral("deviceLabel"), qurilmaNomi});
    try {
        javob = co_await tarmoq->post(QStringLiteral("refresh"), std::move(tana));
    } catch (const AloqaXatosi&) {
        aloqaXatosi = true;
    }
    if (!q) co_return false;
    // On network failure, the tokens stay as they are and a retry is scheduled after qaytaMs.
    if (aloqaXatosi) {
        // Keep the old token in use until the server refuses it.
        _rejala(qaytaMs);
        co_return false;
    }
    // The server refused the refresh token. With a password, the tokens are dropped and a sign-in
    // starts in the background; without one, the session ends and listeners are told.
    if (javob.holat == 401 || javob.holat == 403) {
        if (_parolBor()) {
            _tozala();
            yolgaQoy(avtoKir(), "avtoKir");
        } else {
            _sessiyaTugadi();
        }
        co_return false;
    }
    // Other statuses and malformed bodies keep the current tokens and retry after qaytaMs.
    if (javob.holat < 200 || javob.holat > 299) {
        _rejala(qaytaMs);
        co_return false;
    }
    const std::optional<Juft> juft = _juft(javob.tana);
    if (!juft) {
        _rejala(qaytaMs);
        co_return false;
    }
    // ozgardi is emitted here because refreshes do not pass through kir, which emits after a
    // sign-in.
    _qabul(*juft);
    emit ozgardi();
    co_return true;
}

// Both tokens must be non-empty text. A missing or unreadable expiresIn takes
// standartMuddatSoniya, while a valid 0 is kept and then raised by _qabul's floor.
std::optional<StansiyaSessiyasi::Juft> StansiyaSessiyasi::_juft(const QJsonValue& tana) {
    if (!tana.isObject()) return std::nullopt;
    const QJsonObject o = tana.toObject();
    const QJsonValue access = o.value(QStringLiteral("accessToken"));
    const QJsonValue refresh = o.value(QStringLiteral("refreshToken"));
    if (!access.isString() || access.toString().isEmpty() || !refresh.isString() ||
        refresh.toString().isEmpty())
        return std::nullopt;
    const qint64 muddat =
        muddatniOqi(o.value(QStringLiteral("expiresIn"))).value_or(standartMuddatSoniya);
    return Juft{access.toString(), muddat, refresh.toString()};
}

// Status 500 and above always gets the generic text. Otherwise the server's message text is used,
// or its array joined with "; " (["bad phone", 3] gives "bad phone; 3"), or the HTTP status.
QString StansiyaSessiyasi::_serverXabari(int holat, const QJsonValue& tana) {
    if (holat >= 500) return QStringLiteral("Server javob bermadi");
    const QJsonValue xabar = tana.toObject().value(QStringLiteral("message"));
    if (xabar.isString() && !xabar.toString().isEmpty()) return xabar.toString();
    if (xabar.isArray() && !xabar.toArray().isEmpty()) {
        QStringList qismlar;
        for (const QJsonValue& v : xabar.toArray()) qismlar << elementMatni(v);
        return qismlar.join(QStringLiteral("; "));
    }
    return QStringLiteral("Kirib bo'lmadi (HTTP %1)").arg(holat);
}

// The refresh is due zaxiraSoniya before expiry but never sooner than qaytaMs. Long lifetimes are
// capped at taymerChegarasi ms, about 24.8 days, so the value fits the timer's int.
void StansiyaSessiyasi::_qabul(const Juft& juft) {
    _accessToken = juft.access;
    _refreshToken = juft.refresh;
    const qint64 soniya = juft.muddatSoniya - zaxiraSoniya > qaytaMs / 1000
                              ? juft.muddatSoniya - zaxiraSoniya
                              : qaytaMs / 1000;
    _rejala(std::min(soniya * 1000, taymerChegarasi));
}

void StansiyaSessiyasi::_rejala(qint64 ms) {
    // Only one refresh timer is held: each call stores the new timer in _navbatdagiTaymer.
    _navbatdagiTaymer = keyin(ms, [this] { yolgaQoy(_fondaYangila(this), "yangila"); });
}

QCoro::Task<> StansiyaSessiyasi::_fondaYangila(StansiyaSessiyasi* s) {
    // Nothing of `s` is touched after the wait.
    co_await s->yangila();
}

void StansiyaSessiyasi::_tozala() {
    // The pending refresh or retry is cancelled first, so it cannot fire against tokens that are
    // gone.
    _navbatdagiTaymer.bekor();
    _accessToken.reset();
    _refreshToken.reset();
}

void StansiyaSessiyasi::_sessiyaTugadi() {
    _tozala();
    emit ozgardi();
}

// The logout runs as a separate task on copies of the network object and the tokens, so it does
// not rely on the session after it starts.
void StansiyaSessiyasi::_yop(const Juft& juft) {
    auto chiqish = [](std::shared_ptr<HttpAuthTarmoq> tarmoq, QString access,
                      QString refresh) -> QCoro::Task<> {
        TartibliObyekt tana;
        tana.append({QStringLiteral("refreshToken"), refresh});
        try {
            co_await tarmoq->post(QStringLiteral("logout"), std::move(tana), access);
        } catch (...) {
            // Signing out is a courtesy to the server; nothing depends on it.
        }
    };
    yolgaQoy(chiqish(_tarmoq, juft.access, juft.refresh), "_yop");
}

// Waits at most chegaraMs for the first automatic sign-in. Whichever finishes first, the sign-in
// task or the timer, completes tayyor. The task owns sessiya, and the timer lives until this
// coroutine returns.
QCoro::Task<> avtoKirniKut(std::shared_ptr<StansiyaSessiyasi> sessiya, qint64 chegaraMs) {
    Tamomlovchi<> tayyor;
    auto kirish = [](std::shared_ptr<StansiyaSessiyasi> s, Tamomlovchi<> t) -> QCoro::Task<> {
        try {
            co_await s->avtoKir();
        } catch (...) {
            // Startup goes on whatever the sign-in ends with.
        }
        t.tugat();
    };
    yolgaQoy(kirish(std::move(sessiya), tayyor), "avtoKir");
    const Taymer muddat = keyin(chegaraMs, [tayyor]() mutable { tayyor.tugat(); });
    co_await tayyor;
}

}  // namespace zumrak
