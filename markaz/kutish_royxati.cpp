/*
 * Builds one page of a station's waiting list. The query parameters are checked, then the entries
 * from Holatlar are searched by normalized name, counted per filter card, filtered, and paged with
 * an opaque cursor. The cursor is base64url JSON holding the last row's normalized name and id;
 * the next page skips every entry at or before that pair.
 */
#include "markaz/kutish_royxati.h"

#include "markaz/oquvchi_holati.h"
#include "markaz/rad.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zumrak::markaz {

namespace {

// Accepted filter values; "all" matches every entry.
const QStringList filtrlar{QStringLiteral("all"), QStringLiteral("ready"), QStringLiteral("resume"),
                           QStringLiteral("blocked")};

Rad notogriKursor() {
    return Rad(400, QStringLiteral("NOTOGRI_KURSOR"), QStringLiteral("Kursor noto'g'ri — ro'yxatni boshidan oling"));
}

QString qiymat(const QUrlQuery& s, const QString& kalit) {
    return s.queryItemValue(kalit, QUrl::FullyDecoded);
}

}  // namespace

// Compact JSON {"k": name, "i": id}, base64url-encoded without padding.
QString kursorYoz(const QString& ismNormal, const QString& id) {
    const QByteArray j = QJsonDocument(QJsonObject{{QStringLiteral("k"), ismNormal}, {QStringLiteral("i"), id}})
                             .toJson(QJsonDocument::Compact);
    return QString::fromLatin1(j.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Bad base64, JSON that is not an object, or a missing string field all give 400 NOTOGRI_KURSOR.
std::pair<QString, QString> kursorOqi(const QString& kursor) {
    const auto b = QByteArray::fromBase64Encoding(
        kursor.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!b) throw notogriKursor();
    const QJsonDocument d = QJsonDocument::fromJson(*b);
    const QJsonObject o = d.object();
    if (!d.isObject() || !o.value(QStringLiteral("k")).isString() || !o.value(QStringLiteral("i")).isString())
        throw notogriKursor();
    return {o.value(QStringLiteral("k")).toString(), o.value(QStringLiteral("i")).toString()};
}

QJsonObject kutishRoyxati(Holatlar& holatlar, const QUrlQuery& sorov, qint64 stansiyaId,
                          const QJsonObject& qoidalar) {
    // Filter and limit errors are collected and thrown together, so one reply names both; the
    // version is checked first and alone.
    QStringList xatolar;
    if (qiymat(sorov, QStringLiteral("v")) != QStringLiteral("2"))
        throw Rad(400, QStringLiteral("VERSIYA"), QStringLiteral("Ro'yxat protokoli versiyasi 2 (v=2) kerak"));
    // The search is normalized the same way as stored names; an empty q matches everyone.
    const QString q = ismNormal(qiymat(sorov, QStringLiteral("q")).trimmed());
    QString filtr = QStringLiteral("all");
    if (sorov.hasQueryItem(QStringLiteral("filter"))) {
        filtr = qiymat(sorov, QStringLiteral("filter"));
        if (!filtrlar.contains(filtr)) xatolar << QStringLiteral("noma'lum filtr: \"%1\"").arg(filtr);
    }
    int limit = 50;
    if (sorov.hasQueryItem(QStringLiteral("limit"))) {
        bool ok = false;
        limit = qiymat(sorov, QStringLiteral("limit")).toInt(&ok);
        // A value that is not a number fails toInt; the range is 1 to 200 inclusive.
        if (!ok || limit < 1 || limit > 200) xatolar << QStringLiteral("limit 1…200 oralig'ida bo'lishi kerak");
    }
    if (!xatolar.isEmpty()) throw Rad(400, QStringLiteral("NOTOGRI_SOROV"), xatolar);
    std::optional<std::pair<QString, QString>> kursor;
    if (sorov.hasQueryItem(QStringLiteral("cursor"))) kursor = kursorOqi(qiymat(sorov, QStringLiteral("cursor")));

    QJsonObject sonlar{{QStringLiteral("all"), 0}, {QStringLiteral("ready"), 0},
                       {QStringLiteral("resume"), 0}, {QStringLiteral("blocked"), 0}};
    int mos = 0;
    QJsonArray qatorlar;
    QString oxirgiKalit;
    QString oxirgiId;
    bool yana = false;
    // Counts follow the search (how many of the matches each filter card holds); "matched"
    // follows both the search and the filter.
    for (const OquvchiHolati& h : holatlar.hammasi(stansiyaId)) {
        // Counts and matched are taken before the cursor check, so they describe all pages, not
        // just this one.
        if (!q.isEmpty() && !h.ismNormal.contains(q)) continue;
        sonlar[QStringLiteral("all")] = sonlar[QStringLiteral("all")].toInt() + 1;
        sonlar[h.filtr] = sonlar[h.filtr].toInt() + 1;
        if (filtr != QStringLiteral("all") && h.filtr != filtr) continue;
        ++mos;
        if (kursor) {
            const int c = h.ismNormal.compare(kursor->first);
            // Skips entries at or before the cursor, by name and then by id.
            if (c < 0 || (c == 0 && h.id <= kursor->second)) continue;
        }
        // A match past the limit only sets yana, and the cursor points at the last row returned:
        // with limit 2 and three matches left, rows one and two are returned, the third sets yana,
        // and the cursor points at row two.
        if (qatorlar.size() < limit) {
            qatorlar.append(h.json());
            oxirgiKalit = h.ismNormal;
            oxirgiId = h.id;
        } else {
            yana = true;
        }
    }
    return QJsonObject{
        {QStringLiteral("counts"), sonlar},
        {QStringLiteral("matched"), mos},
        {QStringLiteral("items"), qatorlar},
        {QStringLiteral("nextCursor"), yana ? QJsonValue(kursorYoz(oxirgiKalit, oxirgiId)) : QJsonValue()},
        {QStringLiteral("rules"), qoidalar},
    };
}

}  // namespace zumrak::markaz
