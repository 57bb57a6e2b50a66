#include "app/core/fayl.h"
#include "app/core/stansiya.h"
#include "app/core/stansiya_yozuvi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zumrak {
namespace {

// What an installer hands over comes back from the station's own reader unchanged: quotes,
// backslashes, Uzbek letters and Cyrillic included.
TEST(StansiyaYozuvi, QiymatlarStansiyaOqiganidekQaytadi) {
    QTemporaryDir papka;
    ASSERT_TRUE(papka.isValid());
    const StansiyaYozuvi y{QStringLiteral("https://markaz.example.uz:8443/test/api"),
                           QString::fromUtf8("1-xona \"G\xCA\xBBuncha\" \\ O\xCA\xBBzbek \xD0\x8E\xD0\xB7"),
                           QStringLiteral("+998 90 123-45-67"), QString::fromUtf8("p\"a\\r\xC3\xB6l {}")};
    ASSERT_FALSE(stansiyaYozuviXatosi(y));
    EXPECT_EQ(stansiyaniYoz(papka.path(), y, false), StansiyaYozildi::yozildi);
    const Stansiya s = stansiyaFaylidan(papka.path());
    EXPECT_EQ(s.api.toString(), y.api);
    EXPECT_EQ(s.nom, y.nom);
    EXPECT_EQ(s.telefon, y.telefon);
    EXPECT_EQ(s.parol, y.parol);
#ifndef Q_OS_WIN
    // On Windows the user's profile folder's access list keeps it to its user; Qt shows no
    // owner-only bits there.
    const QFile::Permissions huquq = QFile::permissions(papka.filePath("stansiya.json"));
    EXPECT_FALSE(huquq & (QFileDevice::ReadGroup | QFileDevice::ReadOther)) << "the file holds a password";
#endif
}

TEST(StansiyaYozuvi, BorFaylFaqatUstigaBilanAlmashadi) {
    QTemporaryDir papka;
    ASSERT_TRUE(papka.isValid());
    const StansiyaYozuvi birinchi{QStringLiteral("http://127.0.0.1:3000/api"), "A", "+1", "p1"};
    const StansiyaYozuvi ikkinchi{QStringLiteral("http://127.0.0.1:3000/api"), "B", "+2", "p2"};
    ASSERT_EQ(stansiyaniYoz(papka.path(), birinchi, false), StansiyaYozildi::yozildi);
    EXPECT_EQ(stansiyaniYoz(papka.path(), ikkinchi, false), StansiyaYozildi::saqlandi);
    EXPECT_EQ(stansiyaFaylidan(papka.path()).nom, QString("A"));
    EXPECT_EQ(stansiyaniYoz(papka.path(), ikkinchi, true), StansiyaYozildi::yozildi);
    EXPECT_EQ(stansiyaFaylidan(papka.path()).nom, QString("B"));
    EXPECT_EQ(QDir(papka.path()).entryList(QDir::Files), QStringList{"stansiya.json"}) << "no side file left";
}

TEST(StansiyaYozuvi, YaroqsizQiymatlarSababiBilanRadEtiladi) {
    const QString api = QStringLiteral("https://m.example/api");
    const struct {
        StansiyaYozuvi y;
        const char* sabab;
    } jadval[] = {
        {{"", "A", "+1", "p"}, "server manzili"},
        {{"ftp://m.example/api", "A", "+1", "p"}, "server manzili"},
        {{"m.example/api", "A", "+1", "p"}, "server manzili"},
        {{"https://", "A", "+1", "p"}, "server manzili"},
        {{"https://m example/api", "A", "+1", "p"}, "server manzili"},
        {{api, "A", "", "p"}, "telefon bo'sh"},
        {{api, "A", "   ", "p"}, "telefon bo'sh"},
        {{api, "A", "+1", ""}, "parol bo'sh"},
    };
    for (const auto& h : jadval) {
        const auto xato = stansiyaYozuviXatosi(h.y);
        ASSERT_TRUE(xato) << h.y.api.toStdString() << " / " << h.y.telefon.toStdString();
        EXPECT_TRUE(xato->startsWith(QString::fromUtf8(h.sabab))) << xato->toStdString();
    }
    EXPECT_FALSE(stansiyaYozuviXatosi({QStringLiteral("HTTP://127.0.0.1:3000/api"), "", "+1", "p"}))
        << "the scheme's case and an empty name are accepted, as the station reads them";
}

}  // namespace
}  // namespace zumrak
