#include "app/royxat/royxat_sahifasi.h"

#include "app/core/json_oquvchi.h"

namespace zumrak {

RoyxatSahifasi RoyxatSahifasi::oqi(const QJsonValue& qiymat) {
    const JsonOquvchi j = JsonOquvchi::obyektga(qiymat);
    const JsonOquvchi counts = j.ichki(QStringLiteral("counts"));
    const JsonOquvchi rules = j.ichki(QStringLiteral("rules"));
    RoyxatSahifasi s;
    for (Filtr f : barchaFiltrlar) s.counts[f] = counts.son(wire(f));
    s.matched = j.son(QStringLiteral("matched"));
    const QJsonArray items = j.royxat(QStringLiteral("items"));
    s.items.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        s.items.append(Oquvchi::oqi(items.at(i), QStringLiteral("items[%1]").arg(i)));
    s.nextCursor = j.matnYoki(QStringLiteral("nextCursor"));
    s.rules.maxMistakes = rules.son(QStringLiteral("maxMistakes"));
    s.rules.answerSeconds = rules.son(QStringLiteral("answerSeconds"));
    return s;
}

}  // namespace zumrak
