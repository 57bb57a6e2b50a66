#include "markaz/markaz_soati.h"

#include <QDateTime>

namespace zumrak::markaz {

qint64 MarkazSoati::hozirMs() const { return QDateTime::currentMSecsSinceEpoch() + _siljish; }

QDate MarkazSoati::kuni(qint64 ms) {
    constexpr qint64 toshkent = 5LL * 3600 * 1000;
    return QDateTime::fromMSecsSinceEpoch(ms + toshkent, Qt::UTC).date();
}

QString MarkazSoati::iso(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

}  // namespace zumrak::markaz
