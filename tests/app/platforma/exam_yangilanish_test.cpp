// The updater's rules that need no server: version order, the manifest's rules, and what
// happens at start and at install time with the pending record.
#include "app/core/fayl.h"
#include "app/core/http_mijoz.h"
#include "app/platforma/exam_yangilanish.h"
#include "ortaq/kutib_ol.h"
#include "ortaq/sinov_server.h"
#include "sinov_zip.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zumrak {
namespace {

TEST(VersiyaSolishtir, ComparesPartByPartWithMissingPartsAsZero) {
    struct Hol {
        const char* v;
        const char* joriy;
        int natija;
    } hollar[] = {
        {"0.1.10", "0.1.9", 1}, {"0.1.9", "0.1.9", 0},  {"0.1.8", "0.1.9", -1},
        {"1.0", "0.1.9", 1},    {"0.2", "0.1.9", 1},    {"0.1", "0.1.0", 0},
        {"0.1.9.1", "0.1.9", 1}, {"0.1.9.0", "0.1.9", 0}, {"0.1.x", "0.1.0", 0},
        {"", "0.0.0", 0},       {"10.0.0", "9.99.99", 1}, {"0.1.09", "0.1.9", 0},
    };
    for (const auto& h : hollar)
        EXPECT_EQ(versiyaSolishtir(QString::fromUtf8(h.v), QString::fromUtf8(h.joriy)), h.natija)
            << h.v << " vs " << h.joriy;
    EXPECT_EQ(versiyaSolishtir(ilovaVersiyasi()), 0);
}

QJsonValue json(const char* matn) {
    const QJsonDocument d = QJsonDocument::fromJson(QByteArray("[") + matn + "]");
    return d.array().at(0);
}

TEST(ExamManifest, ValidOnlyWhenEveryRuleHolds) {
    const QString x64 = QString(64, u'a');
    const auto m = ExamManifest::fromJson(
        json(R"({"version":"0.1.10","file":"zumrak-exam-0.1.10.zip","sha256":"ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789","sizeBytes":1234})"));
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, (ExamManifest{"0.1.10", "zumrak-exam-0.1.10.zip",
                                "abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789", 1234}))
        << "an upper-case digest is kept in lower case";

    const char* yaroqsiz[] = {
        R"({"version":"0.1.10","file":"zumrak-exam-0.1.9.zip","sha256":"%1","sizeBytes":1})",
        R"({"version":"0.1.10","file":"Zumrak-exam-0.1.10.zip","sha256":"%1","sizeBytes":1})",
        R"({"version":"0.1.10","file":"zumrak-exam-0.1.10.zip ","sha256":"%1","sizeBytes":1})",
        R"({"version":"0.1.10","file":"zumrak-exam-0.1.10.zip","sha256":"%1","sizeBytes":0})",
        R"({"version":"0.1.10","file":"zumrak-exam-0.1.10.zip","sha256":"%1","sizeBytes":-5})",
        R"({"version":"0.1.10","file":"zumrak-exam-0.1.10.zip","sha256":"%1","sizeBytes":"12"})",
        R"({"version":"0.1.10","file":"zumrak-exam-0.1.10.zip","sha256":"%1","sizeBytes":1.5})",
        R"({"version":"0.1.10","file":"zumrak-exam-0.1.10.zip","sha256":"%1"})",
        R"({"version":"0.1.10","file":"zumrak-exam-0.1.10.zip","sha256":"%2","sizeBytes":1})",
        R"({"version":"0.1.10","file":"zumrak-exam-0.1.10.zip","sha256":"%3","sizeBytes":1})",
        R"({"version":"0.1.10","file":"zumrak-exam-0.1.10.zip","sha256":"%1\n","sizeBytes":1})",
        R"({"version":"0.1","file":"zumrak-exam-0.1.zip","sha256":"%1","sizeBytes":1})",
        R"({"version":"0.1.10\n","file":"zumrak-exam-0.1.10\n.zip","sha256":"%1","sizeBytes":1})",
        R"({"version":"٠.١.٢","file":"zumrak-exam-٠.١.٢.zip","sha256":"%1","sizeBytes":1})",
        R"({"version":1,"file":"zumrak-exam-1.zip","sha256":"%1","sizeBytes":1})",
        R"(["0.1.10"])",
        R"(null)",
    };
    for (const char* s : yaroqsiz) {
        // %2: 63 digits; %3: not hexadecimal.
        const QString matn = QString::fromUtf8(s)
                                 .replace(QStringLiteral("%1"), x64)
                                 .replace(QStringLiteral("%2"), QString(63, u'a'))
                                 .replace(QStringLiteral("%3"), QString(63, u'a') + u'g');
        EXPECT_EQ(ExamManifest::fromJson(json(matn.toUtf8().constData())), std::nullopt) << s;
    }
}

// An install step that runs nothing: the digest for real, unpacking refused or recorded, and
// the replacement recorded (or failing when asked to).
class SoxtaTizim final : public YangilanishTizimi {
public:
    explicit SoxtaTizim(QString papka) : _papka(std::move(papka)) {}
    QString papka() const override { return _papka; }
    QCoro::Task<QString> sha256(QString) override { co_return QString(); }
    QCoro::Task<> zipOch(QString, QString) override { co_return; }
    QCoro::Task<> almashtir(QString pending) override {
        if (buzilsin) throw YangilanishXatosi(QStringLiteral("ishga tushmadi"));
        almashtirilgan.push_back(pending);
        co_return;
    }
    std::vector<QString> almashtirilgan;
    bool buzilsin = false;

private:
    QString _papka;
};

class BoshidaQollashTest : public ::testing::Test {
protected:
    QTemporaryDir papka;
    std::shared_ptr<SoxtaTizim> tizim = std::make_shared<SoxtaTizim>(papka.path());
    bool qulf = false;
    ExamYangilanish y{[this] { return qulf; },
                      std::make_shared<HttpYangilanishTarmogi>(QUrl(QStringLiteral("http://127.0.0.1:1/api"))),
                      tizim, QStringLiteral("0.1.9")};
    QString pendingJson() const { return faylYoli(papka.path(), QStringLiteral("pending.json")); }
    QString pendingPapka() const { return faylYoli(papka.path(), QStringLiteral("pending-0.1.10")); }
};

TEST_F(BoshidaQollashTest, ANewerStagedFolderIsInstalled) {
    ASSERT_TRUE(QDir().mkpath(pendingPapka()));
    const QByteArray yozuv = jsonYoz(TartibliObyekt{{"version", "0.1.10"}, {"dir", pendingPapka()}});
    ASSERT_TRUE(sinov::faylgaYoz(pendingJson(), yozuv));
    EXPECT_TRUE(sinov::kutibOl(y.boshidaQollash()));
    EXPECT_EQ(tizim->almashtirilgan, std::vector<QString>{pendingPapka()});
    EXPECT_EQ(sinov::fayldanOqi(pendingJson()), yozuv) << "the script removes the record once it copied";
}

TEST_F(BoshidaQollashTest, AStaleOrBrokenRecordIsDeletedAndStartupGoesOn) {
    ASSERT_TRUE(QDir().mkpath(pendingPapka()));
    const QString dir = pendingPapka();
    const QByteArray hollar[] = {
        jsonYoz(TartibliObyekt{{"version", "0.1.9"}, {"dir", dir}}),   // the script already ran
        jsonYoz(TartibliObyekt{{"version", "0.1.8"}, {"dir", dir}}),
        jsonYoz(TartibliObyekt{{"version", "0.1.10"}, {"dir", dir + "-yoq"}}),
        jsonYoz(TartibliObyekt{{"version", "0.1.10"}, {"dir", 5}}),
        jsonYoz(TartibliObyekt{{"dir", dir}}),
        "{\"version\":\"0.1.10\",",
        "[\"0.1.10\"]",
        "",
        "{\"version\":\"0.1.10\",\"dir\":\"\xC3\x28\"}",
    };
    for (const QByteArray& h : hollar) {
        ASSERT_TRUE(sinov::faylgaYoz(pendingJson(), h));
        EXPECT_FALSE(sinov::kutibOl(y.boshidaQollash())) << h.constData();
        EXPECT_FALSE(QFileInfo::exists(pendingJson())) << h.constData();
    }
    EXPECT_TRUE(tizim->almashtirilgan.empty());
    EXPECT_FALSE(sinov::kutibOl(y.boshidaQollash())) << "no record at all";

    // A script that cannot start drops the record too.
    tizim->buzilsin = true;
    ASSERT_TRUE(sinov::faylgaYoz(pendingJson(), jsonYoz(TartibliObyekt{{"version", "0.1.10"}, {"dir", dir}})));
    EXPECT_FALSE(sinov::kutibOl(y.boshidaQollash()));
    EXPECT_FALSE(QFileInfo::exists(pendingJson()));
    EXPECT_EQ(y.holat(), YangilanishHolati::kutish);
}

TEST_F(BoshidaQollashTest, InstallIsRefusedWhileNothingIsStagedOrTheLockIsOn) {
    ASSERT_TRUE(sinov::faylgaYoz(pendingJson(), jsonYoz(TartibliObyekt{{"version", "0.1.10"}, {"dir", pendingPapka()}})));
    int xabarlar = 0;
    QObject::connect(&y, &ExamYangilanish::ozgardi, [&] { ++xabarlar; });
    EXPECT_FALSE(sinov::kutibOl(y.ornat())) << "nothing staged in this run";
    qulf = true;
    EXPECT_FALSE(sinov::kutibOl(y.ornat()));
    sinov::kutibOl(y.tekshir());
    EXPECT_EQ(xabarlar, 0) << "no check while an exam holds the lock";
    EXPECT_TRUE(tizim->almashtirilgan.empty());
    EXPECT_EQ(y.holat(), YangilanishHolati::kutish);
}

}  // namespace
}  // namespace zumrak
