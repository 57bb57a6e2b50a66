// The updater's rules that need no server: version order, the manifest's rules, and what
// happens at start and at install time with the pending and install records.
#include "almashtir/tizim.h"
#include "almashtir/yozuvlar.h"
#include "app/core/fayl.h"
#include "app/core/http_mijoz.h"
#include "app/platforma/exam_yangilanish.h"
#include "ortaq/kutib_ol.h"
#include "ortaq/sinov_imzo.h"
#include "ortaq/sinov_server.h"
#include "sinov_yurgizuvchi.h"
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
                                "abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789", 1234, QJsonValue::Undefined, QJsonValue::Undefined}))
        << "an upper-case digest is kept in lower case";
    EXPECT_TRUE(ExamManifest::fromJson(json(R"({"version":"0.1.10","file":"zumrak-exam-0.1.10.zip","sha256":")" +
                                            QString(64, u'a').toUtf8() + R"(","sizeBytes":536870912})")))
        << "512 MiB exactly is allowed";

    const char* yaroqsiz[] = {
        R"({"version":"0.1.10","file":"zumrak-exam-0.1.9.zip","sha256":"%1","sizeBytes":1})",
        R"({"version":"0.1.10","file":"Zumrak-exam-0.1.10.zip","sha256":"%1","sizeBytes":1})",
        R"({"version":"0.1.10","file":"zumrak-exam-0.1.10.zip ","sha256":"%1","sizeBytes":1})",
        R"({"version":"0.1.10","file":"zumrak-exam-0.1.10.zip","sha256":"%1","sizeBytes":0})",
        R"({"version":"0.1.10","file":"zumrak-exam-0.1.10.zip","sha256":"%1","sizeBytes":-5})",
        R"({"version":"0.1.10","file":"zumrak-exam-0.1.10.zip","sha256":"%1","sizeBytes":"12"})",
        R"({"version":"0.1.10","file":"zumrak-exam-0.1.10.zip","sha256":"%1","sizeBytes":1.5})",
        // Over 512 MiB: nothing that large is downloaded.
        R"({"version":"0.1.10","file":"zumrak-exam-0.1.10.zip","sha256":"%1","sizeBytes":536870913})",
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

// An install step that runs nothing: it records each start of the helper (or fails it when
// asked to).
class SoxtaTizim final : public YangilanishTizimi {
public:
    SoxtaTizim(QString papka, JarayonMalumoti jarayon) : YangilanishTizimi(std::move(papka), std::move(jarayon), nullptr) {}
    QCoro::Task<QString> sha256(QString) override { co_return QString(); }
    QCoro::Task<> zipOch(QString, QString) override { co_return; }
    QCoro::Task<> yordamchiniBoshla(QStringList argumentlar) override {
        if (buzilsin) throw YangilanishXatosi(QStringLiteral("ishga tushmadi"));
        boshlanganlar.push_back(argumentlar);
        co_return;
    }
    std::vector<QStringList> boshlanganlar;
    bool buzilsin = false;
};

class BoshidaQollashTest : public ::testing::Test {
protected:
    QTemporaryDir ish;
    QString staging = ish.filePath(QStringLiteral("staging"));
    QString exe = ish.filePath(QStringLiteral("ornatish/zumrak_exam"));
    std::shared_ptr<SoxtaTizim> tizim = std::make_shared<SoxtaTizim>(staging, JarayonMalumoti{exe, 4242});
    sinov::KalitJufti kalit = sinov::yangiKalit();
    bool qulf = false;
    std::unique_ptr<ExamYangilanish> y = yarat(QStringLiteral("0.1.9"));

    // A fresh start of the station at `versiya`.
    std::unique_ptr<ExamYangilanish> yarat(const QString& versiya, QList<QByteArray> kalitlar = {}) {
        return std::make_unique<ExamYangilanish>(
            [this] { return qulf; },
            std::make_shared<HttpYangilanishTarmogi>(QUrl(QStringLiteral("http://127.0.0.1:1/api"))), tizim, versiya,
            kalitlar.isEmpty() ? QList<QByteArray>{kalit.ochiq} : kalitlar);
    }
    QString pendingJson() const { return faylYoli(staging, QStringLiteral("pending.json")); }
    std::filesystem::path papka() const { return fsYol(staging); }

    // What a check leaves staged: the unpacked folder, its file list and the record with the
    // signed manifest. `dir` is what the record claims as the folder.
    QByteArray sahnala(const QString& versiya, const sinov::KalitJufti& k, const QString& dir = {}) {
        const QString p = faylYoli(staging, "pending-" + versiya);
        EXPECT_TRUE(QDir().mkpath(p));
        EXPECT_TRUE(sinov::faylgaYoz(p + "/zumrak_exam", "ELF"));
        almashtir::atomikYoz(almashtir::royxatYoli(papka(), versiya.toStdString()),
                             almashtir::royxatMatni(almashtir::royxatTuz(fsYol(p))));
        const ExamManifest m = sinov::imzola(
            ExamManifest{versiya, "zumrak-exam-" + versiya + ".zip", QString(64, u'a'), 10, QJsonValue::Undefined, QJsonValue::Undefined}, k);
        const QByteArray yozuv = jsonYoz(TartibliObyekt{{"version", versiya},
                                                        {"dir", dir.isEmpty() ? p : dir},
                                                        {"manifest", m.toJson()}});
        EXPECT_TRUE(sinov::faylgaYoz(pendingJson(), yozuv));
        return yozuv;
    }
    QStringList yordamchiga(const QString& rejim) const {
        return {rejim, "--pid", "4242", "--papka", QDir::toNativeSeparators(staging), "--dastur",
                QDir::toNativeSeparators(exe)};
    }
    QStringList ornatishi(const QString& versiya, const QString& joriy = QStringLiteral("0.1.9")) const {
        return yordamchiga(QStringLiteral("ornat")) << "--versiya" << versiya << "--joriy" << joriy;
    }
    QStringList tiklashi(const QString& sabab) const { return yordamchiga(QStringLiteral("tikla")) << "--sabab" << sabab; }
    std::vector<almashtir::Muvaffaqiyatsiz> muvaffaqiyatsiz() const { return almashtir::muvaffaqiyatsizlar(papka()); }
};

TEST_F(BoshidaQollashTest, ASignedStagedVersionIsInstalledFromItsOwnFolderWhateverTheRecordSays) {
    // A record whose "dir" would break out of quotes or point elsewhere changes nothing.
    const QByteArray yozuv = sahnala(QStringLiteral("0.1.10"), kalit, QStringLiteral("C:\\x\" & calc & \""));
    EXPECT_TRUE(sinov::kutibOl(y->boshidaQollash()));
    ASSERT_EQ(tizim->boshlanganlar.size(), 1u);
    EXPECT_EQ(tizim->boshlanganlar[0], ornatishi(QStringLiteral("0.1.10")));
    EXPECT_EQ(sinov::fayldanOqi(pendingJson()), yozuv) << "the helper removes the record once it copied";
}

TEST_F(BoshidaQollashTest, AStaleUnsignedOrBrokenRecordIsDeletedAndStartupGoesOn) {
    const sinov::KalitJufti begona = sinov::yangiKalit();
    struct Hol {
        const char* nima;
        std::function<void()> tayyorla;
    } hollar[] = {
        {"the helper already installed it", [&] { sahnala(QStringLiteral("0.1.9"), kalit); }},
        {"an older version", [&] { sahnala(QStringLiteral("0.1.8"), kalit); }},
        {"its folder is gone",
         [&] {
             sahnala(QStringLiteral("0.1.10"), kalit);
             QDir(faylYoli(staging, QStringLiteral("pending-0.1.10"))).removeRecursively();
         }},
        {"its file list is gone",
         [&] {
             sahnala(QStringLiteral("0.1.10"), kalit);
             QFile::remove(faylYoli(staging, QStringLiteral("pending-0.1.10.royxat")));
         }},
        {"signed by a key this build does not carry", [&] { sahnala(QStringLiteral("0.1.10"), begona); }},
        {"a record whose manifest names another version",
         [&] {
             sahnala(QStringLiteral("0.1.10"), kalit);
             // Only the record's own member; its manifest still says 0.1.10.
             QByteArray b = sinov::fayldanOqi(pendingJson());
             const QByteArray eski = "\"version\":\"0.1.10\"";
             b.replace(b.indexOf(eski), eski.size(), "\"version\":\"0.1.11\"");
             sinov::faylgaYoz(pendingJson(), b);
         }},
        {"an unsigned manifest",
         [&] {
             sahnala(QStringLiteral("0.1.10"), kalit);
             sinov::faylgaYoz(pendingJson(), jsonYoz(TartibliObyekt{
                                                 {"version", "0.1.10"},
                                                 {"manifest", QJsonObject{{"version", "0.1.10"},
                                                                          {"file", "zumrak-exam-0.1.10.zip"},
                                                                          {"sha256", QString(64, u'a')},
                                                                          {"sizeBytes", 10}}}}));
         }},
        {"a version whose install failed",
         [&] {
             sahnala(QStringLiteral("0.1.10"), kalit);
             almashtir::muvaffaqiyatsizQosh(papka(), "0.1.10", "ko'chirib bo'lmadi");
         }},
        {"not JSON", [&] { sinov::faylgaYoz(pendingJson(), "{\"version\":\"0.1.10\","); }},
        {"not an object", [&] { sinov::faylgaYoz(pendingJson(), "[\"0.1.10\"]"); }},
        {"not UTF-8", [&] { sinov::faylgaYoz(pendingJson(), "{\"version\":\"0.1.10\",\"dir\":\"\xC3\x28\"}"); }},
    };
    for (const Hol& h : hollar) {
        QDir(staging).removeRecursively();
        h.tayyorla();
        EXPECT_FALSE(sinov::kutibOl(y->boshidaQollash())) << h.nima;
        EXPECT_FALSE(QFileInfo::exists(pendingJson())) << h.nima;
    }
    EXPECT_TRUE(tizim->boshlanganlar.empty());
    EXPECT_FALSE(sinov::kutibOl(y->boshidaQollash())) << "no record at all";

    // A helper that cannot start drops the record too.
    QDir(staging).removeRecursively();
    tizim->buzilsin = true;
    sahnala(QStringLiteral("0.1.10"), kalit);
    EXPECT_FALSE(sinov::kutibOl(y->boshidaQollash()));
    EXPECT_FALSE(QFileInfo::exists(pendingJson()));
    EXPECT_EQ(y->holat(), YangilanishHolati::kutish);
}

// Hazard: a version that cannot reach the list screen must not keep a centre's station down.
TEST_F(BoshidaQollashTest, ANewVersionGetsThreeStartsToReachTheListThenTheKeptOneComesBack) {
    QDir().mkpath(staging);
    almashtir::yozuvniYoz(papka(), {"0.1.8", "0.1.9", almashtir::Bosqich::sinov, 0});
    for (int ochilish = 1; ochilish <= 3; ++ochilish) {
        // Each start ends before the list shows.
        y = yarat(QStringLiteral("0.1.9"));
        EXPECT_FALSE(sinov::kutibOl(y->boshidaQollash())) << ochilish;
        EXPECT_TRUE(y->sinovda());
        EXPECT_EQ(almashtir::yozuvniOqi(papka())->ochilishlar, ochilish);
    }
    EXPECT_TRUE(tizim->boshlanganlar.empty());
    y = yarat(QStringLiteral("0.1.9"));
    EXPECT_TRUE(sinov::kutibOl(y->boshidaQollash()));
    ASSERT_EQ(tizim->boshlanganlar.size(), 1u);
    EXPECT_EQ(tizim->boshlanganlar[0], tiklashi(QStringLiteral("3 marta ochilib ro'yxat ekraniga yetmadi")));
    ASSERT_EQ(muvaffaqiyatsiz().size(), 1u);
    EXPECT_EQ(muvaffaqiyatsiz()[0].versiya, "0.1.9");

    // One that gets there drops the kept files and its record, and is left alone after that.
    tizim->boshlanganlar.clear();
    almashtir::yozuvniYoz(papka(), {"0.1.8", "0.1.9", almashtir::Bosqich::sinov, 2});
    QDir().mkpath(staging + "/zaxira/data");
    y = yarat(QStringLiteral("0.1.9"));
    EXPECT_FALSE(sinov::kutibOl(y->boshidaQollash()));
    int xabarlar = 0;
    QObject::connect(y.get(), &ExamYangilanish::ozgardi, [&] { ++xabarlar; });
    y->royxatgaYetdi();
    EXPECT_FALSE(y->sinovda());
    EXPECT_EQ(xabarlar, 1);
    EXPECT_FALSE(almashtir::yozuvniOqi(papka()));
    EXPECT_FALSE(QFileInfo::exists(staging + "/zaxira"));
    EXPECT_TRUE(sinov::fayldanOqi(staging + "/almashtir.log").contains("0.1.9 ro'yxat ekraniga yetdi"));
    y = yarat(QStringLiteral("0.1.9"));
    EXPECT_FALSE(sinov::kutibOl(y->boshidaQollash()));
    EXPECT_FALSE(y->sinovda());
    EXPECT_TRUE(tizim->boshlanganlar.empty());
}

// Hazard: a package labelled 99.0.0 that holds the running program would install itself again at
// every check.
TEST_F(BoshidaQollashTest, AnInstallThatReportsAnotherVersionOrWasCutOffPutsTheKeptOneBack) {
    struct Hol {
        almashtir::OrnatishYozuvi yozuv;
        QString sabab;
    } hollar[] = {
        {{"0.1.9", "99.0.0", almashtir::Bosqich::sinov, 0}, QStringLiteral("o'rnatilgan dastur 0.1.9 versiyani ko'rsatdi")},
        {{"0.1.8", "0.1.9", almashtir::Bosqich::kochirish, 0}, QStringLiteral("o'rnatish oxiriga yetmadi")},
    };
    for (const Hol& h : hollar) {
        QDir(staging).removeRecursively();
        QDir().mkpath(staging);
        tizim->boshlanganlar.clear();
        almashtir::yozuvniYoz(papka(), h.yozuv);
        y = yarat(QStringLiteral("0.1.9"));
        EXPECT_TRUE(sinov::kutibOl(y->boshidaQollash())) << h.sabab.toStdString();
        ASSERT_EQ(tizim->boshlanganlar.size(), 1u);
        EXPECT_EQ(tizim->boshlanganlar[0], tiklashi(h.sabab));
        ASSERT_EQ(muvaffaqiyatsiz().size(), 1u);
        EXPECT_EQ(muvaffaqiyatsiz()[0].versiya, h.yozuv.yangi);
    }
}

TEST_F(BoshidaQollashTest, WhileAHelperIsAtWorkTheStartEndsAtOnce) {
    sahnala(QStringLiteral("0.1.10"), kalit);
    auto band = almashtir::Qulf::ol(papka() / almashtir::qulfNomi);
    ASSERT_TRUE(band);
    EXPECT_TRUE(sinov::kutibOl(y->boshidaQollash()));
    EXPECT_TRUE(tizim->boshlanganlar.empty());
    EXPECT_TRUE(QFileInfo::exists(pendingJson()));
    band.reset();
    EXPECT_TRUE(sinov::kutibOl(y->boshidaQollash()));
    EXPECT_EQ(tizim->boshlanganlar.size(), 1u);
}

TEST_F(BoshidaQollashTest, InstallIsRefusedWhileNothingIsStagedOrTheLockIsOn) {
    sahnala(QStringLiteral("0.1.10"), kalit);
    int xabarlar = 0;
    QObject::connect(y.get(), &ExamYangilanish::ozgardi, [&] { ++xabarlar; });
    EXPECT_FALSE(sinov::kutibOl(y->ornat())) << "nothing staged in this run";
    qulf = true;
    EXPECT_FALSE(sinov::kutibOl(y->ornat()));
    sinov::kutibOl(y->tekshir());
    EXPECT_EQ(xabarlar, 0) << "no check while an exam holds the lock";
    EXPECT_TRUE(tizim->boshlanganlar.empty());
    EXPECT_EQ(y->holat(), YangilanishHolati::kutish);
}

TEST_F(BoshidaQollashTest, WithoutAKeyOrAStagingFolderSelfUpdateIsOff) {
    struct Hol {
        std::shared_ptr<SoxtaTizim> tizim;
        QList<QByteArray> kalitlar;
        const char* sabab;
    } hollar[] = {
        {tizim, {}, "dasturda yangilanish imzosi kaliti yo'q: o'z-o'zini yangilash o'chirilgan"},
        {std::make_shared<SoxtaTizim>(QString(), JarayonMalumoti{exe, 1}), {kalit.ochiq},
         "yangilanish papkasi yo'q (LOCALAPPDATA o'rnatilmagan): o'z-o'zini yangilash o'chirilgan"},
    };
    for (const Hol& h : hollar) {
        ExamYangilanish u([] { return false; },
                          std::make_shared<HttpYangilanishTarmogi>(QUrl(QStringLiteral("http://127.0.0.1:1/api"))),
                          h.tizim, QStringLiteral("0.1.9"), h.kalitlar);
        EXPECT_EQ(u.holat(), YangilanishHolati::ochirilgan);
        EXPECT_EQ(u.sabab(), QString::fromUtf8(h.sabab));
        int xabarlar = 0;
        QObject::connect(&u, &ExamYangilanish::ozgardi, [&] { ++xabarlar; });
        u.fondaBoshla();
        sinov::kutibOl(u.tekshir());
        EXPECT_EQ(xabarlar, 0) << h.sabab;
    }
}

// The real start of the helper, through a runner that runs nothing.
class OddiyTizim final : public YangilanishTizimi {
public:
    using YangilanishTizimi::YangilanishTizimi;
    QCoro::Task<QString> sha256(QString) override { co_return QString(); }
    QCoro::Task<> zipOch(QString, QString) override { co_return; }
};

TEST(YordamchiniBoshlash, TheHelperBesideTheProgramIsCopiedIntoTheStagingFolderAndStartedThere) {
    QTemporaryDir ish;
    const QString nom = QString::fromUtf8(almashtir::yordamchiNomi.data(), qsizetype(almashtir::yordamchiNomi.size()));
    const QString ornatish = ish.filePath(QStringLiteral("ornatish"));
    const QString staging = ish.filePath(QStringLiteral("staging"));
    ASSERT_TRUE(QDir().mkpath(ornatish) && QDir().mkpath(staging));
    auto yurgizuvchi = std::make_shared<sinov::YozibOluvchi>();
    OddiyTizim tizim(staging, JarayonMalumoti{faylYoli(ornatish, QStringLiteral("zumrak_exam")), 777}, yurgizuvchi);
    const QStringList a{QStringLiteral("tikla"), QStringLiteral("--pid"), QStringLiteral("777")};
    try {
        sinov::kutibOl(tizim.yordamchiniBoshla(a));
        ADD_FAILURE() << "no error";
    } catch (const YangilanishXatosi& x) {
        EXPECT_TRUE(x.xabar().startsWith(QStringLiteral("o'rnatish yordamchisi topilmadi: "))) << x.xabar().toStdString();
    }
    ASSERT_TRUE(sinov::faylgaYoz(faylYoli(ornatish, nom), "yordamchi"));
    // A copy left by an earlier install goes.
    const QString eski = faylYoli(staging, QFileInfo(nom).completeBaseName() + QStringLiteral("-5") +
                                               (QFileInfo(nom).suffix().isEmpty() ? QString() : "." + QFileInfo(nom).suffix()));
    ASSERT_TRUE(sinov::faylgaYoz(eski, "eski"));
    sinov::kutibOl(tizim.yordamchiniBoshla(a));
    ASSERT_EQ(yurgizuvchi->chaqiruvlar.size(), 1u);
    const auto& c = yurgizuvchi->chaqiruvlar[0];
    EXPECT_TRUE(c.ajratilgan);
    EXPECT_EQ(QFileInfo(c.dastur).absolutePath(), QFileInfo(staging).absoluteFilePath());
    EXPECT_EQ(sinov::fayldanOqi(c.dastur), "yordamchi");
    EXPECT_TRUE(QFileInfo(c.dastur).isExecutable());
    EXPECT_EQ(c.argumentlar, a);
    EXPECT_FALSE(QFileInfo::exists(eski));

    yurgizuvchi->boshlansin = false;
    EXPECT_THROW(sinov::kutibOl(tizim.yordamchiniBoshla(a)), YangilanishXatosi);
}

}  // namespace
}  // namespace zumrak
