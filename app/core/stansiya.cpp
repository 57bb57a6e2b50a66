/*
 * Reads "stansiya.json" into a Stansiya and falls back key by key: the API base goes to the
 * built-in URL, and nom, telefon and parol go to nothing. Reading the file yields either one JSON
 * object or nothing. joriyToken asks the session, if there is one.
 */
#include "app/core/stansiya.h"

#include "app/core/fayl.h"
#include "app/core/stansiya_sessiyasi.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace zumrak {

std::optional<QString> Stansiya::joriyToken() const {
    if (!sessiya) return std::nullopt;
    return sessiya->joriyToken();
}

bool apiManzilmi(const QUrl& url) {
    return url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http") &&
           !url.host().isEmpty();
}

QUrl standartApi(const QString& ichki) {
    // StrictMode makes QUrl reject malformed text instead of repairing it, so such text fails the
    // check and the development base is used.
    const QUrl url(ichki, QUrl::StrictMode);
    if (apiManzilmi(url)) return url;
    return QUrl(QStringLiteral(ZUMRAK_DEV_API_BASE));
}

std::optional<QJsonObject> stansiyaFayliObyekti(const QString& papka) {
    QFile f(faylYoli(papka, QStringLiteral("stansiya.json")));
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray baytlar = f.readAll();
    if (f.error() != QFileDevice::NoError) return std::nullopt;
    // Notepad on the centre's PCs may save UTF-8 with a byte-order mark.
    if (baytlar.startsWith("\xEF\xBB\xBF")) baytlar.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString matn = utf8.decode(baytlar);
    // Invalid UTF-8 makes the file count as unreadable.
    if (utf8.hasError()) return std::nullopt;
    QJsonParseError xato{};
    const QJsonDocument doc = QJsonDocument::fromJson(matn.toUtf8(), &xato);
    if (xato.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    return doc.object();
}

namespace {

std::optional<QString> matnmi(const QJsonObject& o, const char* kalit) {
    const auto v = o.value(QLatin1String(kalit));
    if (!v.isString()) return std::nullopt;
    return v.toString();
}

}  // namespace

Stansiya stansiyaFaylidan(const QString& papka) {
    // A missing or bad file becomes an empty object, so every key below takes its fallback.
    const QJsonObject o = stansiyaFayliObyekti(papka).value_or(QJsonObject());
    Stansiya s;
    s.api = standartApi();
    // An api value that is not text, or not an http(s) URL with a host, keeps the built-in base.
    if (auto api = matnmi(o, "api")) {
        const QUrl url(*api, QUrl::StrictMode);
        if (apiManzilmi(url)) s.api = url;
    }
    // Each field is set only when its key holds text, so an empty string stays an empty text.
    // Nothing here sets sessiya.
    s.nom = matnmi(o, "nom");
    s.telefon = matnmi(o, "telefon");
    s.parol = matnmi(o, "parol");
    return s;
}

// Does all its work before the first suspension, so the task is already finished when returned.
QCoro::Task<Stansiya> stansiyaniOqi(QString papka) { co_return stansiyaFaylidan(papka); }

}  // namespace zumrak
