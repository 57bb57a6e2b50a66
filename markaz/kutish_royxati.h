#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

#include <utility>

namespace zumrak::markaz {

class Holatlar;

// The opaque cursor of the waiting list: the sort key of the last row sent. Paging by key keeps
// every row exactly once across pages even while rows change code or filter in between.
QString kursorYoz(const QString& ismNormal, const QString& id);
std::pair<QString, QString> kursorOqi(const QString& kursor);  // throws Rad 400

// GET /exams/waiting: "v" (must be 2), "q", "filter", "cursor", "limit". Throws Rad.
QJsonObject kutishRoyxati(Holatlar& holatlar, const QUrlQuery& sorov, qint64 stansiyaId,
                          const QJsonObject& qoidalar);

}  // namespace zumrak::markaz
