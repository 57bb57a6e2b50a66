#pragma once

#include "app/core/aloqa_xatosi.h"
#include "app/core/stansiya.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QNetworkReply>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <qcoro/qcorotask.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zumrak {

// A JSON object whose keys go out in the order given (QJsonObject would sort them).
using TartibliObyekt = QList<std::pair<QString, QJsonValue>>;

QByteArray jsonYoz(const TartibliObyekt& obyekt);
QByteArray jsonYoz(const QJsonObject& obyekt);
// Any JSON value (scalars too); null for empty text and for text that is not JSON.
QJsonValue jsonOqi(const QString& matn);

// The base's text with every trailing "/" removed, then the path, then the query if any.
QUrl manzilYasa(const QUrl& asos, const QString& yol, const QUrlQuery& sorov = {});

// Time limits of the three phases of one exchange, in milliseconds.
struct HttpMuddatlar {
    qint64 ochishMs = 5000;     // connect and TLS, until the request is written
    qint64 sarlavhaMs = 10000;  // until the response headers arrive
    qint64 tanaMs = 10000;      // until the whole body has arrived
};

enum class Bosqich { ochish, sarlavha, tana };
enum class Nosozlik { soket, tls, vaqt, protokol, utf8 };

// How a client reports faults while reading the body: like the rest of the exchange, or as a
// phase of its own whose messages say that the reply could not be read.
enum class TanaBosqichi { birga, alohida };

// The one place that decides the kind and message of a failed exchange.
AloqaXatosi tasnifla(Bosqich bosqich, Nosozlik nosozlik, const QString& xabar,
                     TanaBosqichi tanaBosqichi = TanaBosqichi::birga);
// The fault behind a transport error of a reply.
Nosozlik nosozlikTuri(QNetworkReply::NetworkError xato);
// Whether Qt's error only reports the HTTP status of a reply that did arrive (not a broken
// exchange), so the body is still the server's answer.
bool faqatHolatmi(QNetworkReply::NetworkError xato, int holat);

// The message of a body that is not valid UTF-8.
inline constexpr const char* utf8XatoXabari = "noto'g'ri UTF-8 ketma-ketligi";

struct HttpSorov {
    QByteArray usul = "GET";
    QString yol;                            // appended to the base, e.g. "/auth/login"
    QUrlQuery sorov;                        // query parameters, if any
    std::optional<QByteArray> jsonTana;     // sent as application/json; charset=utf-8
    QByteArray qabul = "application/json";  // the "accept" header; empty leaves it out
    bool matnKerak = true;                  // decode the body as strict UTF-8 into `matn`
};

struct HttpJavob {
    int holat = 0;
    QString matn;            // the body as text (when asked for)
    QByteArray baytlar;      // the body as received
    QByteArray kontentTuri;  // the "content-type" header as received
    QByteArray sana;         // the "date" header as received (the server's clock, to the second)
};

// Returns the bearer token to send at the moment of a request.
using TokenOquvchi = std::function<std::optional<QString>()>;

// One HTTP client of one service for its whole life: one connection pool, its own time-outs.
// Every failure leaves as AloqaXatosi; any HTTP status is an answer, judged by the caller.
// The certificate of an https server is always verified against the system's trust store.
class HttpMijoz {
public:
    HttpMijoz(QUrl asos, HttpMuddatlar muddatlar, TanaBosqichi tanaBosqichi = TanaBosqichi::birga);
    ~HttpMijoz();
    HttpMijoz(const HttpMijoz&) = delete;
    HttpMijoz& operator=(const HttpMijoz&) = delete;

    const QUrl& asos() const;
    const HttpMuddatlar& muddatlar() const;

    // One exchange; the bearer header is sent when the token is present and not empty.
    QCoro::Task<HttpJavob> yubor(HttpSorov sorov, std::optional<QString> token);
    // The same with the token read at the moment of sending.
    QCoro::Task<HttpJavob> yubor(HttpSorov sorov, const TokenOquvchi& token);
    // With the station's current token; after a 401 that `qaytarishKerak` approves, the same
    // request once more with the token read anew. The second reply is final, whatever it is.
    QCoro::Task<HttpJavob> yuborQaytarib(HttpSorov sorov, Stansiya stansiya);

    // The client may go away while an exchange is in flight; it still completes.
    struct Ichki;

private:
    std::shared_ptr<Ichki> _ichki;
};

// The program is closing: every exchange in flight is abandoned at once (it fails as offline,
// "dastur yopilmoqda") and every new one fails the same way without being sent, so nothing is
// left waiting on the network when the event loop ends. `tarmoqniOch` undoes it (tests).
void tarmoqniYop();
void tarmoqniOch();
// Exchanges whose request is not yet known to be written. Qt reports that from its network
// thread a moment after the peer has the request; a test waits for it before moving virtual
// time past the open time-out.
std::size_t ochilayotganlar();
inline constexpr const char* yopilmoqdaXabari = "dastur yopilmoqda";

// True exactly when the status is 401, the station has a session, and the session's `yangila`
// with the token that was sent reports that a resend makes sense.
QCoro::Task<bool> qaytarishKerak(const Stansiya& stansiya, int holat,
                                 std::optional<QString> yuborilganToken);

}  // namespace zumrak
