#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

namespace zumrak::markaz {

// The server's clock: the wall clock plus an offset that only the test mode moves, so tests can
// let deadlines, token lifetimes and interruptions pass without waiting.
class MarkazSoati {
public:
    qint64 hozirMs() const;
    void oldinga(qint64 ms) { _siljish += ms; }

    // The centre's calendar day of an instant: Tashkent time, UTC+5 all year round.
    static QDate kuni(qint64 ms);
    QDate bugun() const { return kuni(hozirMs()); }

    // ISO-8601 in UTC with milliseconds, as every timestamp in the replies.
    static QString iso(qint64 ms);

private:
    qint64 _siljish = 0;
};

}  // namespace zumrak::markaz
