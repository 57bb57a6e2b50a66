// Reading reply JSON: strict timestamps, number truncation and range, typed keys with paths.
#include "app/core/json_oquvchi.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <cmath>

namespace zumrak {
namespace {

TEST(IsoVaqt, AcceptsTheExtendedFormAndKeepsUtc) {
    struct Holat {
        const char* matn;
        const char* utc;  // nullptr: refused
    };
    const Holat jadval[] = {
        {"2024-05-01T10:00:00Z", "2024-05-01T10:00:00.000Z"},
        {"2024-05-01T10:00:00.123456Z", "2024-05-01T10:00:00.123Z"},
        {"2024-05-01T10:00:00.5Z", "2024-05-01T10:00:00.500Z"},
        {"2024-05-01T10:00:00,5Z", "2024-05-01T10:00:00.500Z"},
        {"2024-05-01T10:00:00+05:00", "2024-05-01T05:00:00.000Z"},
        {"2024-05-01T01:00:00+0500", "2024-04-30T20:00:00.000Z"},
        {"2024-05-01T10:00:00-03", "2024-05-01T13:00:00.000Z"},
        {"2024-05-01T10:00Z", "2024-05-01T10:00:00.000Z"},
        {"2024-02-29T23:59:59Z", "2024-02-29T23:59:59.000Z"},
        // Refused: not a date and time in the extended form, or not a real moment.
        {"2024-05-01", nullptr},
        {"2024-05-01 10:00:00Z", nullptr},
        {"2024-05-01t10:00:00z", nullptr},
        {"20240501T100000Z", nullptr},
        {"2024-05-01T24:00:00Z", nullptr},
        {"2024-05-01T10:00:60Z", nullptr},
        {"2023-02-29T10:00:00Z", nullptr},
        {"2024-13-01T10:00:00Z", nullptr},
        {"2024-05-01T10:00:00Zx", nullptr},
        {" 2024-05-01T10:00:00Z", nullptr},
        {"2024-05-01T10:00:00.Z", nullptr},
        {"2024-05-01T10:00:00.1234567891Z", nullptr},
        {"kecha", nullptr},
        {"", nullptr},
    };
    for (const Holat& h : jadval) {
        const auto v = isoVaqt(QString::fromUtf8(h.matn));
        if (!h.utc) {
            EXPECT_FALSE(v.has_value()) << h.matn;
            continue;
        }
        ASSERT_TRUE(v.has_value()) << h.matn;
        EXPECT_EQ(v->timeSpec(), Qt::UTC) << h.matn;
        EXPECT_EQ(v->toString(Qt::ISODateWithMs), QString::fromUtf8(h.utc)) << h.matn;
    }
    // Without an offset the text is local time.
    const auto mahalliy = isoVaqt(QStringLiteral("2024-05-01T10:00:00"));
    ASSERT_TRUE(mahalliy.has_value());
    EXPECT_EQ(*mahalliy, QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::LocalTime).toUTC());
}

TEST(JsonOquvchi, TruncatesNumbersAndRefusesWhatDoesNotFitAnInt) {
    EXPECT_EQ(JsonOquvchi::songa(QJsonValue(3.99), "n"), 3);
    EXPECT_EQ(JsonOquvchi::songa(QJsonValue(-3.99), "n"), -3);
    EXPECT_EQ(JsonOquvchi::songa(QJsonValue(2147483647.0), "n"), 2147483647);
    EXPECT_EQ(JsonOquvchi::songa(QJsonValue(-2147483648.0), "n"), -2147483647 - 1);
    // Huge values would be undefined behaviour in a plain cast.
    for (double d : {2147483648.0, -2147483649.0, 1e20, 1e300, HUGE_VAL, -HUGE_VAL, double(NAN)}) {
        try {
            JsonOquvchi::songa(QJsonValue(d), QStringLiteral("counts.all"));
            ADD_FAILURE() << d;
        } catch (const ShaklXatosi& e) {
            EXPECT_TRUE(e.xabar.startsWith(QStringLiteral("\"counts.all\" son"))) << e.xabar.toStdString();
        }
    }
}

TEST(JsonOquvchi, NamesTheKeyByItsPathAndCutsLongValues) {
    const QJsonObject o{{"a", QJsonObject{{"b", "matn"}, {"n", QJsonValue::Null}}},
                        {"uzun", QString(5000, QLatin1Char('x'))}};
    const JsonOquvchi j = JsonOquvchi::obyektga(o);
    auto xabar = [](auto f) -> std::string {
        try {
            f();
        } catch (const ShaklXatosi& e) {
            return e.xabar.toStdString();
        }
        return "(xatosiz)";
    };
    EXPECT_EQ(xabar([&] { j.ichki("a").son("b"); }), R"("a.b" son emas: "matn")");
    EXPECT_EQ(xabar([&] { j.ichki("a").matn("c"); }), R"("a.c" yo'q)");
    EXPECT_EQ(xabar([&] { j.ichki("a").matn("n"); }), R"("a.n" matn emas: null)");
    EXPECT_EQ(xabar([&] { j.ichki("a").ichki("b"); }), R"("a.b" obyekt emas: "matn")");
    EXPECT_EQ(xabar([&] { JsonOquvchi::obyektga(QJsonArray{}); }), "javob obyekt emas");
    EXPECT_EQ(xabar([&] { JsonOquvchi::obyektga(QJsonValue(1), "items[2]"); }), R"("items[2]" obyekt emas: 1)");
    EXPECT_LT(xabar([&] { j.son("uzun"); }).size(), 140u);
    // Optional keys: absent and null are alike, a wrong type is still an error.
    EXPECT_FALSE(j.ichki("a").matnYoki("n").has_value());
    EXPECT_FALSE(j.matnYoki("yoq").has_value());
    EXPECT_EQ(xabar([&] { j.ichki("a").sonYoki("b"); }), R"("a.b" son emas: "matn")");
}

TEST(JsonTana, OneJsonValueOrAFormatError) {
    EXPECT_EQ(jsonTana(QStringLiteral(" {\"a\":1} ")).toObject().value("a").toInt(), 1);
    EXPECT_TRUE(jsonTana(QStringLiteral("null")).isNull());
    for (const char* m : {"", "  ", "<html>", "{\"a\":NaN}", "{\"a\":1e400}", "{\"a\":1}{}", "[1,]"})
        EXPECT_THROW(jsonTana(QString::fromUtf8(m)), ShaklXatosi) << m;
}

}  // namespace
}  // namespace zumrak
