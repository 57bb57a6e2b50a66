#include "app/platforma/grammatika.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QRegularExpression>

#include <array>
#include <utility>

namespace zumrak {

QStringList grammatika(const QJsonObject& savol) {
    const QJsonValue stt = savol.value(QStringLiteral("sttOptions"));
    QJsonArray tanlangan = stt.isArray() ? stt.toArray() : QJsonArray();

    bool ibora = false;
    for (const QJsonValue& v : tanlangan)
        if (v.isString() && !v.toString().trimmed().isEmpty()) ibora = true;
    if (!ibora) {
        tanlangan = QJsonArray();
        const QJsonValue variantlar = savol.value(QStringLiteral("options"));
        if (variantlar.isArray())
            for (const QJsonValue& v : variantlar.toArray())
                if (v.isObject()) tanlangan.append(v.toObject().value(QStringLiteral("text")));
    }

    QStringList natija;
    for (const QJsonValue& v : tanlangan) {
        if (!v.isString()) continue;
        const QString s = v.toString().trimmed();
        if (!s.isEmpty() && !natija.contains(s)) natija << s;
    }
    return natija;
}

namespace {
// English letter names as a student says them, written the Uzbek way.
constexpr std::array<std::pair<const char*, char>, 28> harfNomlari{{
    {"ey", 'A'},  {"bi", 'B'},    {"si", 'C'},  {"di", 'D'},  {"i", 'E'},       {"ef", 'F'},
    {"ji", 'G'},  {"eych", 'H'},  {"ay", 'I'},  {"jey", 'J'}, {"key", 'K'},     {"el", 'L'},
    {"em", 'M'},  {"en", 'N'},    {"ou", 'O'},  {"pi", 'P'},  {"kyu", 'Q'},     {"ar", 'R'},
    {"es", 'S'},  {"ti", 'T'},    {"yu", 'U'},  {"vi", 'V'},  {"dabl-yu", 'W'}, {"eks", 'X'},
    {"vay", 'Y'}, {"uay", 'Y'},   {"zed", 'Z'}, {"zi", 'Z'},
}};

QString belgila(const QString& korinish, QChar harf) {
    return u'/' + korinish + u'/' + harf + u';';
}
}  // namespace

QString sapiYozuvi(const QString& ibora) {
    const QString s = ibora.trimmed();
    if (s.contains(u'/') || s.contains(u';')) return s;

    static const QRegularExpression juft(QStringLiteral("^([A-Za-z]) ([A-Za-z])$"));
    if (const auto m = juft.match(s); m.hasMatch()) {
        const QChar a = m.captured(1).at(0).toUpper();
        if (a == m.captured(2).at(0).toUpper()) return belgila(s, a);
    }

    const QString kichik = s.toLower();
    for (const auto& [nom, harf] : harfNomlari)
        if (kichik == QLatin1String(nom)) return belgila(s, QChar::fromLatin1(harf));
    return s;
}

}  // namespace zumrak
