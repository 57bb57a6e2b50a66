#pragma once

#include <QDate>
#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>

namespace zumrak::markaz {

// The server's clocks. The wall clock (plus an offset only the test mode moves) dates
// everything a station sees: deadlines, token lifetimes, days. Silence is measured on a
// monotonic clock instead, counted from the server's start, so that the wall clock stepping
// (as NTP may set it) never makes a running exam look abandoned.
class MarkazSoati {
public:
    MarkazSoati() { _monoton.start(); }

    qint64 hozirMs() const;
    // Milliseconds since the server started; no wall-clock step moves it.
    qint64 monotonMs() const { return _monoton.elapsed() + _pauza; }

    // Test mode: time passes on both clocks, as after a real pause of the server.
    void oldinga(qint64 ms) {
        _siljish += ms;
        _pauza += ms;
    }
    // Test mode: the wall clock alone steps, forward or back.
    void sakra(qint64 ms) { _siljish += ms; }

    // The centre's calendar day of an instant: Tashkent time, UTC+5 all year round.
    static QDate kuni(qint64 ms);
    QDate bugun() const { return kuni(hozirMs()); }

    // ISO-8601 in UTC with milliseconds, as every timestamp in the replies.
    static QString iso(qint64 ms);

private:
    QElapsedTimer _monoton;
    qint64 _siljish = 0;
    qint64 _pauza = 0;
};

}  // namespace zumrak::markaz
