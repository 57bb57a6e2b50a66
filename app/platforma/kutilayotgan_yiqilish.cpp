#include "app/platforma/kutilayotgan_yiqilish.h"

#include <QVariant>

namespace zumrak {

QJsonObject KutilayotganYiqilish::toJson() const {
    return QJsonObject{{QStringLiteral("examId"), examId},
                       {QStringLiteral("tafsil"), tafsil},
                       {QStringLiteral("vaqt"), vaqt.toUTC().toString(Qt::ISODateWithMs)}};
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

    return KutilayotganYiqilish{id.toString(), tafsil, vaqt};
}

}  // namespace zumrak
