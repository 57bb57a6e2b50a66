// The whole update cycle against the real demo centre serving a published zip: check, download,
// verify, stage, and install once the lock is off — on virtual time, with the install step's
// script written but not run (the real install has its own test).
#include "app/core/fayl.h"
#include "app/core/http_mijoz.h"
#include "app/platforma/exam_qulfi.h"
#include "app/platforma/exam_yangilanish.h"
#include "app/platforma/posix_yangilanish_tizimi.h"
#include "markaz_jarayoni.h"
#include "ortaq/kutib_ol.h"
#include "ortaq/sinov_server.h"
#include "ortaq/virtual_vaqt.h"
#include "sinov_host.h"
#include "sinov_yurgizuvchi.h"
#include "sinov_zip.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zumrak {
namespace {

using H = YangilanishHolati;

// Publishes a release folder through the centre's own publishing command.
QString chopEt(const QString& reliz, const QString& chiqish, const QString& versiya) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {QStringLiteral(ZUMRAK_CHOP_ETISH), reliz, chiqish,
                                     QStringLiteral("--versiya"), versiya});
    p.waitForFinished(60000);
    const QString chiq = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << chiq.toStdString();
    return chiq;
}

class YangilanishMarkazTest : public ::testing::Test {
protected:
    QTemporaryDir ish;
    QString yangilanishlar = ish.filePath(QStringLiteral("yangilanishlar"));
    QString staging = ish.filePath(QStringLiteral("staging"));
    std::shared_ptr<sinov::VirtualVaqt> vaqt = sinov::VirtualVaqt::ornat();
    std::unique_ptr<sinov::MarkazJarayoni> markaz;
    std::shared_ptr<sinov::YozibOluvchi> yurgizuvchi = std::make_shared<sinov::YozibOluvchi>();
    std::shared_ptr<PosixYangilanishTizimi> tizim;
    bool qulf = false;
    std::function<bool()> qulfYoqilganmi = [this] { return qulf; };
    std::shared_ptr<ExamYangilanish> y;
    std::vector<H> holatlar;

    void SetUp() override {
        QDir().mkpath(yangilanishlar);
        markaz = std::make_unique<sinov::MarkazJarayoni>(QStringList{QStringLiteral("--updates"), yangilanishlar});
        ASSERT_TRUE(markaz->ishlayapti()) << markaz->xato().toStdString();
        tizim = std::make_shared<PosixYangilanishTizimi>(
            yurgizuvchi, JarayonMalumoti{ish.filePath(QStringLiteral("ornatish/zumrak_exam")), 4242}, staging);
        y = std::make_shared<ExamYangilanish>([this] { return qulfYoqilganmi(); },
                                              std::make_shared<HttpYangilanishTarmogi>(QUrl(markaz->api())),
                                              tizim, QStringLiteral("0.1.9"));
        QObject::connect(y.get(), &ExamYangilanish::ozgardi, [this] { holatlar.push_back(y->holat()); });
    }

    void TearDown() override {
        y.reset();
        VaqtManbai::ornat(nullptr);
    }

    // A release folder as a station installation holds it.
    QString reliz(const QString& versiya) {
        const QString p = ish.filePath("reliz-" + versiya);
        QDir().mkpath(p + "/data");
        sinov::faylgaYoz(p + "/zumrak_exam", "#!/bin/sh\necho " + versiya.toUtf8() + "\n");
        QFile::setPermissions(p + "/zumrak_exam", QFile::permissions(p + "/zumrak_exam") | QFileDevice::ExeOwner);
        sinov::faylgaYoz(p + "/data/yangi.txt", versiya.toUtf8());
        return p;
    }
    void chopEt(const QString& versiya) { zumrak::chopEt(reliz(versiya), yangilanishlar, versiya); }

    QJsonObject manifest() const {
        return QJsonDocument::fromJson(sinov::fayldanOqi(yangilanishlar + "/latest.json")).object();
    }
    void manifestYoz(const QJsonObject& m) {
        sinov::faylgaYoz(yangilanishlar + "/latest.json", QJsonDocument(m).toJson());
    }

    // Runs one check to its end (real sockets, so real time passes for them).
    void tekshir() { sinov::kutibOl(y->tekshir(), 20000); }
    QString pendingJson() const { return faylYoli(staging, QStringLiteral("pending.json")); }
};

TEST_F(YangilanishMarkazTest, ANewerVersionIsDownloadedVerifiedAndStaged) {
    chopEt(QStringLiteral("0.1.10"));
    tekshir();
    ASSERT_EQ(y->holat(), H::tayyor) << y->oxirgiXato().toStdString();
    EXPECT_EQ(holatlar, (std::vector<H>{H::tekshirilmoqda, H::yuklanmoqda, H::tayyor}));
    EXPECT_EQ(y->tayyorVersiya(), QStringLiteral("0.1.10"));
    const QString dir = faylYoli(staging, QStringLiteral("pending-0.1.10"));
    EXPECT_EQ(sinov::fayldanOqi(pendingJson()),
              jsonYoz(TartibliObyekt{{QStringLiteral("version"), QStringLiteral("0.1.10")},
                                     {QStringLiteral("dir"), dir}}));
    EXPECT_EQ(sinov::fayldanOqi(dir + "/data/yangi.txt"), "0.1.10");
    EXPECT_TRUE(QFileInfo(dir + "/zumrak_exam").isExecutable());
    EXPECT_FALSE(QFileInfo::exists(faylYoli(staging, QStringLiteral("zumrak-exam-0.1.10.zip"))));

    // Already staged in this run: a later check does not download it again.
    holatlar.clear();
    tekshir();
    EXPECT_EQ(holatlar, (std::vector<H>{H::tekshirilmoqda, H::tayyor}));
}

TEST_F(YangilanishMarkazTest, NothingNewerPublishedLeavesTheStateIdleAndTheDiskUntouched) {
    tekshir();  // nothing published: 404
    EXPECT_EQ(y->holat(), H::kutish);
    for (const char* v : {"0.1.9", "0.1.8"}) {
        chopEt(QString::fromUtf8(v));
        tekshir();
        EXPECT_EQ(y->holat(), H::kutish) << v;
    }
    EXPECT_FALSE(QFileInfo::exists(staging));
    EXPECT_TRUE(yurgizuvchi->chaqiruvlar.empty());
}

// Manifests that do not fit the file, published as they stand.
TEST_F(YangilanishMarkazTest, ACorruptDownloadIsDeletedAndReported) {
    chopEt(QStringLiteral("0.1.10"));
    const QJsonObject togri = manifest();
    const qint64 n = togri.value(QStringLiteral("sizeBytes")).toInteger();
    const QString sha = togri.value(QStringLiteral("sha256")).toString();
    QString boshqaSha = sha;
    boshqaSha[0] = sha[0] == u'0' ? u'1' : u'0';
    struct Hol {
        const char* nom;
        QJsonObject m;
        QString xabar;
    } hollar[] = {
        {"one byte more than the manifest says", [&] { auto m = togri; m["sizeBytes"] = n - 1; return m; }(),
         QStringLiteral("yuklangan fayl buzilgan (hajm %1 / %2, xesh mos: true)").arg(n).arg(n - 1)},
        {"one byte short of the manifest", [&] { auto m = togri; m["sizeBytes"] = n + 1; return m; }(),
         QStringLiteral("yuklangan fayl buzilgan (hajm %1 / %2, xesh mos: true)").arg(n).arg(n + 1)},
        // Far larger than announced: cut off one byte past the limit, never stored whole.
        {"cut off", [&] { auto m = togri; m["sizeBytes"] = 10; return m; }(),
         QStringLiteral("yuklangan fayl buzilgan (hajm 11 / 10, xesh mos: false)")},
        {"wrong digest", [&] { auto m = togri; m["sha256"] = boshqaSha; return m; }(),
         QStringLiteral("yuklangan fayl buzilgan (hajm %1 / %1, xesh mos: false)").arg(n)},
        {"invalid manifest", [&] { auto m = togri; m["file"] = "zumrak-exam-0.1.11.zip"; return m; }(),
         QStringLiteral("manifest to'liq emas yoki shakli noto'g'ri")},
        {"size as text", [&] { auto m = togri; m["sizeBytes"] = QString::number(n); return m; }(),
         QStringLiteral("manifest to'liq emas yoki shakli noto'g'ri")},
    };
    for (const auto& h : hollar) {
        manifestYoz(h.m);
        tekshir();
        EXPECT_EQ(y->holat(), H::xato) << h.nom;
        EXPECT_EQ(y->oxirgiXato(), h.xabar) << h.nom;
        EXPECT_FALSE(QFileInfo::exists(faylYoli(staging, QStringLiteral("zumrak-exam-0.1.10.zip")))) << h.nom;
        EXPECT_FALSE(QFileInfo::exists(pendingJson())) << h.nom;
    }
    // A later check leaves `xato` like any other state.
    auto katta = togri;
    katta["sha256"] = sha.toUpper();
    manifestYoz(katta);
    tekshir();
    EXPECT_EQ(y->holat(), H::tayyor) << "an upper-case digest is compared in lower case";
}

TEST_F(YangilanishMarkazTest, AnArchiveWithAPathOutOfTheFolderIsRefusedBeforeAnythingIsWritten) {
    const QByteArray zip = sinov::sinovZip({{"zumrak_exam", "ELF", 0100755}, {"../../tashqarida.txt", "x"}});
    sinov::faylgaYoz(yangilanishlar + "/zumrak-exam-0.1.10.zip", zip);
    tekshir();  // the centre works the manifest out from the file
    EXPECT_EQ(y->holat(), H::xato);
    EXPECT_EQ(y->oxirgiXato(), QStringLiteral("zip ochilmadi: papkadan chiquvchi yo'l: ../../tashqarida.txt"));
    EXPECT_FALSE(QFileInfo::exists(faylYoli(staging, QStringLiteral("pending-0.1.10"))));
    EXPECT_FALSE(QFileInfo::exists(ish.filePath(QStringLiteral("tashqarida.txt"))));
    EXPECT_FALSE(QFileInfo::exists(pendingJson()));
    EXPECT_FALSE(QFileInfo::exists(faylYoli(staging, QStringLiteral("zumrak-exam-0.1.10.zip"))));
}

TEST_F(YangilanishMarkazTest, ASecondCheckWhileOneRunsDoesNothing) {
    chopEt(QStringLiteral("0.1.10"));
    auto birinchi = y->tekshir();
    EXPECT_EQ(y->holat(), H::tekshirilmoqda);
    sinov::kutibOl(y->tekshir(), 100);  // returns at once
    EXPECT_EQ(holatlar, std::vector<H>{H::tekshirilmoqda});
    sinov::kutibOl(std::move(birinchi), 20000);
    EXPECT_EQ(holatlar, (std::vector<H>{H::tekshirilmoqda, H::yuklanmoqda, H::tayyor}));
}

TEST_F(YangilanishMarkazTest, ChecksAtOnceAndThenEveryThirtyMinutes) {
    y->fondaBoshla();
    ASSERT_TRUE(sinov::shartniKut([&] { return holatlar.size() == 2; }, 20000));
    EXPECT_EQ(y->holat(), H::kutish);
    y->fondaBoshla();  // a second start adds no timer
    chopEt(QStringLiteral("0.1.10"));
    vaqt->oldinga(ExamYangilanish::oraliqMs - 1);
    EXPECT_EQ(holatlar.size(), 2u) << "nothing before thirty minutes";
    vaqt->oldinga(1);
    ASSERT_TRUE(sinov::shartniKut([&] { return y->holat() == H::tayyor; }, 20000)) << y->oxirgiXato().toStdString();
    vaqt->oldinga(ExamYangilanish::oraliqMs);
    ASSERT_TRUE(sinov::shartniKut([&] { return holatlar.size() == 5 + 2; }, 20000));
    EXPECT_EQ(holatlar.back(), H::tayyor);
}

// The real exam lock, on a scripted host that accepts it.
class YangilanishQulfTest : public YangilanishMarkazTest {
protected:
    sinov::SinovHost host{"uz.zumrak/exam/qulf"};
    std::shared_ptr<ExamQulfi> examQulfi;
    int chiqishlar = 0;

    void SetUp() override {
        host.javob = [](const kanal::UsulChaqiruvi&, kanal::UsulJavobi& j) { j.natija(true); };
        examQulfi = std::make_shared<ExamQulfi>(std::make_shared<PlatformaQulfKanali>(host.messenger),
                                                std::make_shared<XotiraQulfJurnali>());
        qulfYoqilganmi = [this] { return examQulfi->bandmi(); };
        YangilanishMarkazTest::SetUp();
    }
    void qulfla() {
        sinov::kutibOl(examQulfi->boshla(QStringLiteral("A1"), [](QString, QString) -> QCoro::Task<> { co_return; }));
    }
    std::size_t boshlanganSkriptlar() const {
        std::size_t n = 0;
        for (const auto& c : yurgizuvchi->chaqiruvlar) n += c.ajratilgan && c.dastur == u"/bin/sh";
        return n;
    }
};

TEST_F(YangilanishQulfTest, NoCheckStartsWhileAnExamHoldsTheLock) {
    chopEt(QStringLiteral("0.1.10"));
    qulfla();
    y->fondaBoshla();
    vaqt->oldinga(ExamYangilanish::oraliqMs);
    sinov::VirtualVaqt::hodisalarniYurgiz();
    EXPECT_TRUE(holatlar.empty());
    EXPECT_FALSE(QFileInfo::exists(staging));
    sinov::kutibOl(examQulfi->tugat());
    vaqt->oldinga(ExamYangilanish::oraliqMs);
    ASSERT_TRUE(sinov::shartniKut([&] { return y->holat() == H::tayyor; }, 20000));
}

TEST_F(YangilanishQulfTest, AnUpdateStagedBeforeTheExamInstallsWhenTheLockTurnsOff) {
    chopEt(QStringLiteral("0.1.10"));
    tekshir();
    ASSERT_EQ(y->holat(), H::tayyor);
    avtoOrnatishniUlash(y, examQulfi, [this] { ++chiqishlar; });
    qulfla();  // a notification of the lock: the hook tries and the install refuses
    sinov::VirtualVaqt::hodisalarniYurgiz();
    EXPECT_EQ(boshlanganSkriptlar(), 0u);
    EXPECT_EQ(chiqishlar, 0);
    EXPECT_FALSE(sinov::kutibOl(y->ornat())) << "install refuses while the lock is on";

    sinov::kutibOl(examQulfi->tugat());
    ASSERT_TRUE(sinov::shartniKut([&] { return chiqishlar == 1; }));
    EXPECT_EQ(boshlanganSkriptlar(), 1u);
    const QString skript = QString::fromUtf8(sinov::fayldanOqi(faylYoli(staging, QStringLiteral("almashtir.sh"))));
    EXPECT_TRUE(skript.contains("src=" + PosixYangilanishTizimi::shMatni(faylYoli(staging, QStringLiteral("pending-0.1.10")))))
        << skript.toStdString();
    EXPECT_TRUE(skript.contains(QStringLiteral("pid=4242\n")));
}

TEST_F(YangilanishQulfTest, WithTheLockOffAFreshlyStagedUpdateInstallsAtOnce) {
    chopEt(QStringLiteral("0.1.10"));
    avtoOrnatishniUlash(y, examQulfi, [this] { ++chiqishlar; });
    tekshir();
    ASSERT_TRUE(sinov::shartniKut([&] { return chiqishlar == 1; }));
    EXPECT_EQ(boshlanganSkriptlar(), 1u);

    // The script could not be started: state `xato`, the process goes on, and the hook is free
    // for the next attempt.
    yurgizuvchi->boshlansin = false;
    tekshir();
    ASSERT_TRUE(sinov::shartniKut([&] { return y->holat() == H::xato; }));
    EXPECT_EQ(chiqishlar, 1);
    EXPECT_TRUE(y->oxirgiXato().startsWith(QStringLiteral("almashtir.sh ishga tushmadi"))) << y->oxirgiXato().toStdString();
    yurgizuvchi->boshlansin = true;
    tekshir();
    ASSERT_TRUE(sinov::shartniKut([&] { return chiqishlar == 2; }));
}

}  // namespace
}  // namespace zumrak
