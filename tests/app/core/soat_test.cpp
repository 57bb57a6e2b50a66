#include "app/core/soat.h"

#include <QByteArray>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>

namespace zumrak {
namespace {

using std::chrono::milliseconds;

QDateTime utc(int soat, int daqiqa, int soniya, int ms = 0) {
    return QDateTime(QDate(2026, 12, 15), QTime(soat, daqiqa, soniya, ms), Qt::UTC);
}

TEST(Soat, MatnToshkentVaqtida) {
    EXPECT_EQ(Soat::matn(utc(11, 59, 59, 500)), QStringLiteral("16:59"));
    EXPECT_EQ(Soat::matn(utc(12, 0, 0)), QStringLiteral("17:00"));
    EXPECT_EQ(Soat::matn(utc(4, 5, 0)), QStringLiteral("09:05"));
    EXPECT_EQ(Soat::matn(utc(19, 0, 0)), QStringLiteral("00:00"));  // next day in Tashkent
    EXPECT_EQ(Soat::matn(utc(23, 59, 59)), QStringLiteral("04:59"));
    // The same moment written in other zones.
    EXPECT_EQ(Soat::matn(utc(11, 59, 59, 500).toOffsetFromUtc(-7 * 3600)), QStringLiteral("16:59"));
    // A named zone where the system knows it (Wine's registry may not), else its fixed offset.
    QTimeZone kolkata("Asia/Kolkata");
    if (!kolkata.isValid()) kolkata = QTimeZone(5 * 3600 + 1800);
    EXPECT_EQ(Soat::matn(utc(11, 59, 59, 500).toTimeZone(kolkata)), QStringLiteral("16:59"));
    EXPECT_EQ(Soat::matn(QDateTime()), QStringLiteral("--:--"));
}

// Hazard: a PC set to another zone (or to one with daylight saving) must show Tashkent time.
TEST(Soat, MashinaZonasiTasirQilmaydi) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the C runtime on Windows takes no IANA zone names from TZ";
#endif
    const QByteArray eski = qgetenv("TZ");
    const struct {
        const char* zona;
        int dekabrSiljishi;  // seconds east of UTC in December
    } zonalar[] = {{"UTC", 0},
                   {"Asia/Tashkent", 18000},
                   {"America/New_York", -18000},
                   {"Europe/Berlin", 3600},
                   {"Asia/Kathmandu", 20700},
                   {"Pacific/Chatham", 49500}};
    for (const auto& [zona, siljish] : zonalar) {
        qputenv("TZ", zona);
        ::tzset();
        ASSERT_EQ(utc(12, 0, 0).toLocalTime().offsetFromUtc(), siljish) << zona;  // the zone took
        for (const QDateTime& t : {utc(11, 59, 59, 500), utc(19, 30, 0), utc(0, 0, 0)}) {
            const QDateTime mahalliy = t.toLocalTime();
            EXPECT_EQ(Soat::matn(mahalliy), Soat::matn(t)) << zona;
            EXPECT_EQ(Soat::keyingiDaqiqagacha(mahalliy), Soat::keyingiDaqiqagacha(t)) << zona;
        }
        // Summer time where the machine has it.
        const QDateTime yoz(QDate(2026, 7, 1), QTime(7, 0), Qt::UTC);
        EXPECT_EQ(Soat::matn(yoz.toLocalTime()), QStringLiteral("12:00")) << zona;
    }
    if (eski.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", eski);
    ::tzset();
}

TEST(Soat, KeyingiDaqiqagacha) {
    EXPECT_EQ(Soat::keyingiDaqiqagacha(utc(11, 59, 59, 500)), milliseconds(500));
    EXPECT_EQ(Soat::keyingiDaqiqagacha(utc(12, 0, 0)), milliseconds(60000));
    EXPECT_EQ(Soat::keyingiDaqiqagacha(utc(12, 0, 0, 1)), milliseconds(59999));
    EXPECT_EQ(Soat::keyingiDaqiqagacha(utc(12, 0, 59, 999)), milliseconds(1));
    // Offsets of a fraction of an hour do not move minute boundaries.
    EXPECT_EQ(Soat::keyingiDaqiqagacha(utc(12, 0, 30).toOffsetFromUtc(5 * 3600 + 45 * 60)),
              milliseconds(30000));
    EXPECT_EQ(Soat::keyingiDaqiqagacha(QDateTime(QDate(1969, 12, 31), QTime(23, 59, 30), Qt::UTC)),
              milliseconds(30000));
}

}  // namespace
}  // namespace zumrak
