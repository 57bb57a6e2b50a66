/*
 * Turns JSON values into short text for error messages, reads strict ISO-8601 times, and decodes
 * reply bodies, while JsonOquvchi reads typed keys of one object. A reply usually goes through
 * `jsonTana`, then `obyektga`, then the accessors. Each required accessor fetches the key with
 * `_kerakli`, checks its type, and on a mismatch calls `_turXato`, which always throws. The `Yoki`
 * variants first test `bor`, so an absent key and a null key both give nothing. `ichki` returns a
 * reader whose path is extended by the key, so errors deep in a reply still name their full path.
 */
#include "app/core/json_oquvchi.h"

#include "app/core/http_mijoz.h"

#include <QDate>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <limits>

namespace zumrak {

namespace {

// The most characters of a value shown in a message; longer text is cut and ends with "…".
constexpr int xabardaEngKopi = 100;

}  // namespace

QString jsonMatni(const QJsonValue& qiymat) {
    if (qiymat.isString()) return qiymat.toString();
    // An absent value reads as "null", the same as a JSON null.
    if (qiymat.isUndefined()) return QStringLiteral("null");
    // QJsonDocument holds only arrays and objects: encode inside a one-element array.
    const QByteArray a = QJsonDocument(QJsonArray{qiymat}).toJson(QJsonDocument::Compact);
    // Removes the array's brackets: the value 5 encodes as "[5]", and mid(1, 3 - 2) leaves "5".
    return QString::fromUtf8(a.mid(1, a.size() - 2));
}

QString qiymatMatni(const QJsonValue& qiymat, bool qoshtirnoq) {
    // Quotes keep the string "5" apart from the number 5 in a message.
    QString m = qiymat.isString() && qoshtirnoq ? QLatin1Char('"') + qiymat.toString() + QLatin1Char('"')
                                  : jsonMatni(qiymat);
    // A 150-character value becomes its first 100 characters plus "…".
    if (m.size() > xabardaEngKopi) m = m.left(xabardaEngKopi) + QStringLiteral("…");
    return m;
}

std::optional<QDateTime> isoVaqt(const QString& matn) {
    // Built once. The pattern allows only the extended form, and capture 1 is the hour, which the
    // next check needs.
    static const QRegularExpression shakl(QStringLiteral(
        R"(^\d{4}-\d{2}-\d{2}T(\d{2}):\d{2}(?::\d{2}(?:[.,]\d{1,9})?)?(?:Z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const QRegularExpressionMatch m = shakl.match(matn);
    // Qt reads 24:00 as the next midnight; the server never means that.
    if (!m.hasMatch() || m.capturedView(1).toInt() > 23) return std::nullopt;
    // The pattern checks only the shape. Qt still rejects impossible values, such as month 13.
    const QDateTime v = QDateTime::fromString(matn, Qt::ISODateWithMs);
    if (!v.isValid()) return std::nullopt;
    return v.toUTC();
}

QJsonValue jsonTana(const QString& matn) {
    const QJsonValue v = jsonOqi(matn);
    // `jsonOqi` gives null both for bad text and for a literal null. The trimmed comparison tells
    // them apart, so a body of "null" is accepted and an empty body is an error.
    if (v.isNull() && matn.trimmed() != u"null") throw ShaklXatosi(QStringLiteral("javob JSON emas"));
    return v;
}

JsonOquvchi JsonOquvchi::obyektga(const QJsonValue& qiymat, const QString& yol) {
    if (!qiymat.isObject()) {
        if (yol.isEmpty()) throw ShaklXatosi(QStringLiteral("javob obyekt emas"));
        // Does not return, so the reader below is only built from an object.
        _turXato(yol, "obyekt", qiymat);
    }
    return JsonOquvchi(qiymat.toObject(), yol);
}

int JsonOquvchi::songa(const QJsonValue& qiymat, const QString& yol) {
    if (!qiymat.isDouble()) _turXato(yol, "son", qiymat);
    // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2. NaN and infinity fail the finiteness
    // test before the range test.
    const double d = std::trunc(qiymat.toDouble());
    if (!std::isfinite(d) || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max())
        throw ShaklXatosi(QStringLiteral("\"%1\" son chegaradan tashqari: %2")
                              .arg(yol, qiymatMatni(qiymat)));
    return static_cast<int>(d);
}

void JsonOquvchi::_turXato(const QString& yol, const char* tur, const QJsonValue& q) {
    throw ShaklXatosi(QStringLiteral("\"%1\" %2 emas: %3")
                          .arg(yol, QString::fromUtf8(tur), qiymatMatni(q)));
}

QString JsonOquvchi::yol(const QString& kalit) const {
    // For example, a reader at "items[3]" with the key "chip" gives "items[3].chip". The top
    // reader has an empty path and gives just "chip".
    return _yol.isEmpty() ? kalit : _yol + QLatin1Char('.') + kalit;
}

bool JsonOquvchi::bor(const QString& kalit) const {
    const QJsonValue v = qiymat(kalit);
    return !v.isUndefined() && !v.isNull();
}

QJsonValue JsonOquvchi::_kerakli(const QString& kalit) const {
    const auto it = _obyekt.constFind(kalit);
    // A key that is present but null passes here. A required null therefore fails at the type
    // check, with a message ending in "emas: null".
    if (it == _obyekt.constEnd()) throw ShaklXatosi(QStringLiteral("\"%1\" yo'q").arg(yol(kalit)));
    return it.value();
}

QString JsonOquvchi::matn(const QString& kalit) const {
    const QJsonValue v = _kerakli(kalit);
    if (!v.isString()) _turXato(yol(kalit), "matn", v);
    return v.toString();
}

std::optional<QString> JsonOquvchi::matnYoki(const QString& kalit) const {
    if (!bor(kalit)) return std::nullopt;
    // A null key counts as absent. A key of the wrong type still throws through `matn`.
    return matn(kalit);
}

namespace {

// The common case without building the key's path, which only an error message needs.
std::optional<int> tezSon(const QJsonValue& v) {
    if (!v.isDouble()) return std::nullopt;
    const double d = std::trunc(v.toDouble());
    // Written in negated form so that NaN also falls through. The caller then sends it to `songa`,
    // which throws with the key's path.
    if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(d);
}

}  // namespace

int JsonOquvchi::son(const QString& kalit) const {
    const QJsonValue v = _kerakli(kalit);
    if (const auto n = tezSon(v)) return *n;
    // Only reached for a non-number or an out-of-range value, so this call always throws.
    return songa(v, yol(kalit));
}

std::optional<int> JsonOquvchi::sonYoki(const QString& kalit) const {
    if (!bor(kalit)) return std::nullopt;
    return son(kalit);
}

bool JsonOquvchi::mantiq(const QString& kalit) const {
    const QJsonValue v = _kerakli(kalit);
    if (!v.isBool()) _turXato(yol(kalit), "mantiqiy qiymat", v);
    return v.toBool();
}

JsonOquvchi JsonOquvchi::ichki(const QString& kalit) const {
    const QJsonValue v = _kerakli(kalit);
    if (!v.isObject()) _turXato(yol(kalit), "obyekt", v);
    return JsonOquvchi(v.toObject(), yol(kalit));
}

std::optional<JsonOquvchi> JsonOquvchi::ichkiYoki(const QString& kalit) const {
    if (!bor(kalit)) return std::nullopt;
    return ichki(kalit);
}

QJsonArray JsonOquvchi::royxat(const QString& kalit) const {
    const QJsonValue v = _kerakli(kalit);
    if (!v.isArray()) _turXato(yol(kalit), "ro'yxat", v);
    return v.toArray();
}

std::optional<QJsonArray> JsonOquvchi::royxatYoki(const QString& kalit) const {
    if (!bor(kalit)) return std::nullopt;
    return royxat(kalit);
}

QList<int> JsonOquvchi::sonlar(const QString& kalit) const {
    const QJsonArray a = royxat(kalit);
    QList<int> chiq;
    chiq.reserve(a.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QJsonValue v = a.at(i);
        const auto n = tezSon(v);
        // A bad element is reported by its index, for example "ids[2]".
        chiq.append(n ? *n : songa(v, yol(kalit) + QStringLiteral("[%1]").arg(i)));
    }
    return chiq;
}

QDateTime JsonOquvchi::vaqt(const QString& kalit) const {
    const QJsonValue v = _kerakli(kalit);
    std::optional<QDateTime> t;
    if (v.isString()) t = isoVaqt(v.toString());
    // A non-string value and an unreadable string both give the same type error.
    if (!t) _turXato(yol(kalit), "ISO-8601 vaqt", v);
    return *t;
}

}  // namespace zumrak
