#include "app/platforma/kutilayotgan_yiqilish.h"

#include <QVariant>

namespace zumrak {

QJsonObject KutilayotganYiqilish::toJson() const {
    QJsonObject o{{QStringLiteral("examId"), examId},
                  {QStringLiteral("tafsil"), tafsil},
                  {QStringLiteral("vaqt"), vaqt.toUTC().toString(Qt::ISODateWithMs)}};
    if (sabab != u"oyna") o.insert(QStringLiteral("sabab"), sabab);
    return o;
}

std::optional<KutilayotganYiqilish> KutilayotganYiqilish::fromJson(const QJsonValue& json) {
    if (!json.isObject()) return std::nullopt;
    const QJsonObject o = json.toObject();

    const QJsonValue id = o.value(QStringLiteral("examId"));
    if (!id.isString() || id.toString().isEmpty()) return std::nullopt;

    const QJsonValue v = o.value(QStringLiteral("vaqt"));
    const QString vaqtMatni = v.isString() ? v.toString() : v.toVariant().toString();
    const QDateTime vaqt = QDateTime::fromString(vaqtMatni, Qt::ISODateWithMs);
    if (!vaqt.isValid()) return std::nullopt;

    const QJsonValue t = o.value(QStringLiteral("tafsil"));
    QString tafsil = QStringLiteral("fokus");
    if (t.isString())
        tafsil = t.toString();
    else if (!t.isNull() && !t.isUndefined())
        tafsil = t.toVariant().toString();

    // Only the verdicts the lock gives; the word goes to the server as it stands.
    const bool vaqtmi = o.value(QStringLiteral("sabab")).toString() == u"vaqt";
    const QString sabab = vaqtmi ? QStringLiteral("vaqt") : QStringLiteral("oyna");

    return KutilayotganYiqilish{id.toString(), tafsil, vaqt, sabab};
}

}  // namespace zumrak
