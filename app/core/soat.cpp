#include "app/core/soat.h"

#include "app/core/vaqt_manbai.h"

namespace zumrak {

namespace {
constexpr qint64 toshkentSiljishi = 5 * 60 * 60;  // seconds
constexpr qint64 daqiqaMs = 60 * 1000;
}  // namespace

QDateTime Soat::hozir() { return VaqtManbai::joriy().hozir(); }

QString Soat::matn(const QDateTime& vaqt) {
    if (!vaqt.isValid()) return QStringLiteral("--:--");
    // Stay in UTC: the machine's own zone must not enter the calculation.
    const QTime t = vaqt.toUTC().addSecs(toshkentSiljishi).time();
    return QStringLiteral("%1:%2")
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'));
}

std::chrono::milliseconds Soat::keyingiDaqiqagacha(const QDateTime& vaqt) {
    // UTC has no leap seconds here, so minutes are whole multiples of 60 000 ms since the epoch.
    const qint64 ms = vaqt.toMSecsSinceEpoch();
    const qint64 otgan = ((ms % daqiqaMs) + daqiqaMs) % daqiqaMs;  // also before 1970
    return std::chrono::milliseconds(daqiqaMs - otgan);
}

}  // namespace zumrak
