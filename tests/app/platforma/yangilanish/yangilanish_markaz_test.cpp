// The whole update cycle against the real demo centre serving a published zip: check, verify the
// signature, download, verify, stage, and install once the lock is off and the screen at rest —
// on virtual time, with the install helper's start recorded but not run (the real install has its
// own test).
#include "app/core/fayl.h"
#include "app/core/http_mijoz.h"
#include "app/platforma/exam_qulfi.h"
#include "app/platforma/exam_yangilanish.h"
#include "app/platforma/posix_yangilanish_tizimi.h"
#include "markaz_jarayoni.h"
#include "almashtir/yozuvlar.h"
#include "ortaq/kutib_ol.h"
#include "ortaq/sinov_imzo.h"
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

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace zumrak {
namespace {

using H = YangilanishHolati;

// Publishes a release folder through the centre's own publishing command, signed with the
// repository's test key.
QString chopEt(const QString& reliz, const QString& chiqish, const QString& versiya) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {QStringLiteral(ZUMRAK_CHOP_ETISH), reliz, chiqish, QStringLiteral("--versiya"),
                                     versiya, QStringLiteral("--kalit"), sinov::sinovKalitiFayli()});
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
    QString ornatish = ish.filePath(QStringLiteral("ornatish"));
    QString markazJurnali = ish.filePath(QStringLiteral("markaz.log"));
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
        // The installation the update replaces, with its helper beside the program.
        QDir().mkpath(ornatish);
        sinov::faylgaYoz(faylYoli(ornatish, QStringLiteral("zumrak_almashtir")), "#!/bin/sh\n");
        sinov::MarkazJarayoni::Sozlama s;
        s.qoshimcha = {QStringLiteral("--updates"), yangilanishlar};
        s.jurnal = markazJurnali;
        markaz = std::make_unique<sinov::MarkazJarayoni>(s);
        ASSERT_TRUE(markaz->ishlayapti()) << markaz->xato().toStdString();
        tizim = std::make_shared<PosixYangilanishTizimi>(
            yurgizuvchi, JarayonMalumoti{faylYoli(ornatish, QStringLiteral("zumrak_exam")), 4242}, staging);
        y = std::make_shared<ExamYangilanish>([this] { return qulfYoqilganmi(); },
                                              std::make_shared<HttpYangilanishTarmogi>(QUrl(markaz->api())),
                                              tizim, QStringLiteral("0.1.9"),
                                              QList<QByteArray>{sinov::sinovKaliti().ochiq});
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
        for (const char* nom : {"zumrak_exam", "zumrak_almashtir"}) {
            const QString f = p + u'/' + QString::fromUtf8(nom);
            sinov::faylgaYoz(f, "#!/bin/sh\necho " + versiya.toUtf8() + "\n");
            QFile::setPermissions(f, QFile::permissions(f) | QFileDevice::ExeOwner);
        }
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
    // The publisher signed these (possibly wrong) values.
    void imzolabYoz(QJsonObject m) {
        for (const char* k : {"signature", "signatureKey"}) m.remove(QString::fromUtf8(k));
        manifestYoz(sinov::imzola(m, sinov::sinovKaliti()));
    }
    // Files the station asked the centre for.
    // Counted as they arrive (the centre logs each request on arrival and again when answered).
    int yuklashlar() const {
        return int(QString::fromUtf8(sinov::fayldanOqi(markazJurnali))
                       .count(QRegularExpression(QStringLiteral("GET /api/app/exam/files/\\S+ keldi"))));
    }

    // Runs one check to its end (real sockets, so real time passes for them).
    void tekshir() { sinov::kutibOl(y->tekshir(), 20000); }
    QString pendingJson() const { return faylYoli(staging, QStringLiteral("pending.json")); }
};

TEST_F(YangilanishMarkazTest, ANewerSignedVersionIsDownloadedVerifiedListedAndStaged) {
    chopEt(QStringLiteral("0.1.10"));
    tekshir();
    ASSERT_EQ(y->holat(), H::tayyor) << y->sabab().toStdString();
    EXPECT_EQ(holatlar, (std::vector<H>{H::tekshirilmoqda, H::yuklanmoqda, H::tayyor}));
    EXPECT_EQ(y->tayyorVersiya(), QStringLiteral("0.1.10"));
    const QString dir = faylYoli(staging, QStringLiteral("pending-0.1.10"));
    const QJsonObject yozuv = QJsonDocument::fromJson(sinov::fayldanOqi(pendingJson())).object();
    EXPECT_EQ(yozuv.value("version"), QStringLiteral("0.1.10"));
    EXPECT_EQ(yozuv.value("dir"), dir);
    // The signed manifest is kept, to be checked again before the install.
    EXPECT_EQ(yozuv.value("manifest").toObject(), manifest());
    EXPECT_EQ(sinov::fayldanOqi(dir + "/data/yangi.txt"), "0.1.10");
    EXPECT_TRUE(QFileInfo(dir + "/zumrak_exam").isExecutable());
    EXPECT_FALSE(QFileInfo::exists(faylYoli(staging, QStringLiteral("zumrak-exam-0.1.10.zip"))));
    // Every unpacked file listed with its size and digest, for the helper to check.
    const auto royxat = almashtir::royxatniOqi(sinov::fayldanOqi(dir + ".royxat").toStdString());
    EXPECT_EQ(royxat, almashtir::royxatTuz(fsYol(dir)));
    EXPECT_EQ(royxat.size(), 3u);
    EXPECT_TRUE(tayyorYangilanishniOqi(staging, QStringLiteral("0.1.9"), {sinov::sinovKaliti().ochiq}));

    // Already staged in this run: a later check does not download it again.
    holatlar.clear();
    tekshir();
    EXPECT_EQ(holatlar, (std::vector<H>{H::tekshirilmoqda, H::tayyor}));
    EXPECT_EQ(yuklashlar(), 1);
}

// Hazard: whoever answers for the update server (or the TLS path to it) must not be able to make
// the station download and run code.
TEST_F(YangilanishMarkazTest, AnUnsignedForeignOrAlteredManifestDownloadsNothing) {
    chopEt(QStringLiteral("0.1.10"));
    const QJsonObject togri = manifest();
    QJsonObject imzosiz = togri;
    imzosiz.remove("signature");
    imzosiz.remove("signatureKey");
    QJsonObject ozgargan = togri;
    ozgargan["sizeBytes"] = togri.value("sizeBytes").toInteger() + 1;
    struct Hol {
        const char* nima;
        QJsonObject m;
        QString xabar;
    } hollar[] = {
        {"unsigned", imzosiz, QStringLiteral("manifest imzolanmagan")},
        {"signed by another key", sinov::imzola(imzosiz, sinov::yangiKalit()),
         QStringLiteral("manifest stansiya tanimaydigan kalit bilan imzolangan")},
        {"altered after signing", ozgargan,
         QStringLiteral("manifest imzosi mos emas: imzolangandan keyin o'zgartirilgan")},
    };
    for (const Hol& h : hollar) {
        manifestYoz(h.m);
        tekshir();
        EXPECT_EQ(y->holat(), H::xato) << h.nima;
        EXPECT_EQ(y->sabab(), h.xabar) << h.nima;
    }
    // Nothing published at all but the zip: the centre works out an unsigned manifest.
    QFile::remove(yangilanishlar + "/latest.json");
    tekshir();
    EXPECT_EQ(y->sabab(), QStringLiteral("manifest imzolanmagan"));
    EXPECT_EQ(yuklashlar(), 0);
    EXPECT_FALSE(QFileInfo::exists(staging));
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

// Manifests that do not fit the file, signed as the publisher made them.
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
    };
    for (const auto& h : hollar) {
        imzolabYoz(h.m);
        tekshir();
        EXPECT_EQ(y->holat(), H::xato) << h.nom;
        EXPECT_EQ(y->sabab(), h.xabar) << h.nom;
        EXPECT_FALSE(QFileInfo::exists(faylYoli(staging, QStringLiteral("zumrak-exam-0.1.10.zip")))) << h.nom;
        EXPECT_FALSE(QFileInfo::exists(pendingJson())) << h.nom;
    }
    // Rules of the manifest itself come first.
    for (const auto& [nom, m] : {std::pair{"invalid file", [&] { auto m = togri; m["file"] = "zumrak-exam-0.1.11.zip"; return m; }()},
                                 std::pair{"size as text", [&] { auto m = togri; m["sizeBytes"] = QString::number(n); return m; }()},
                                 std::pair{"over 512 MiB", [&] { auto m = togri; m["sizeBytes"] = 600.0 * 1024 * 1024; return m; }()}}) {
        manifestYoz(m);
        tekshir();
        EXPECT_EQ(y->sabab(), QStringLiteral("manifest to'liq emas yoki shakli noto'g'ri")) << nom;
    }
    // A later check leaves `xato` like any other state; a digest the server upper-cased still
    // matches what was signed.
    auto katta = togri;
    katta["sha256"] = sha.toUpper();
    manifestYoz(katta);
    tekshir();
    EXPECT_EQ(y->holat(), H::tayyor) << y->sabab().toStdString();
}

TEST_F(YangilanishMarkazTest, AnArchiveWithAPathOutOfTheFolderIsRefusedBeforeAnythingIsWritten) {
    const QByteArray zip = sinov::sinovZip({{"zumrak_exam", "ELF", 0100755}, {"../../tashqarida.txt", "x"}});
    sinov::faylgaYoz(yangilanishlar + "/zumrak-exam-0.1.10.zip", zip);
    imzolabYoz(QJsonObject{{"version", "0.1.10"}, {"file", "zumrak-exam-0.1.10.zip"},
                           {"sha256", QString::fromLatin1(QCryptographicHash::hash(zip, QCryptographicHash::Sha256).toHex())},
                           {"sizeBytes", zip.size()}});
    tekshir();
    EXPECT_EQ(y->holat(), H::xato);
    EXPECT_EQ(y->sabab(), QStringLiteral("zip ochilmadi: papkadan chiquvchi yo'l: ../../tashqarida.txt"));
    EXPECT_FALSE(QFileInfo::exists(faylYoli(staging, QStringLiteral("pending-0.1.10"))));
    EXPECT_FALSE(QFileInfo::exists(ish.filePath(QStringLiteral("tashqarida.txt"))));
    EXPECT_FALSE(QFileInfo::exists(pendingJson()));
    EXPECT_FALSE(QFileInfo::exists(faylYoli(staging, QStringLiteral("zumrak-exam-0.1.10.zip"))));
}

// Hazard: one wrong --versiya when publishing would otherwise restart a whole centre at every check.
TEST_F(YangilanishMarkazTest, AFailedVersionIsNotDownloadedAgainUntilANewerOneIsPublished) {
    chopEt(QStringLiteral("0.1.10"));
    QDir().mkpath(staging);
    almashtir::muvaffaqiyatsizQosh(fsYol(staging), "0.1.10", "o'rnatilgan dastur 0.1.9 versiyani ko'rsatdi");
    tekshir();
    EXPECT_EQ(y->holat(), H::kutish);
    EXPECT_EQ(yuklashlar(), 0);
    chopEt(QStringLiteral("0.1.11"));
    tekshir();
    EXPECT_EQ(y->holat(), H::tayyor) << y->sabab().toStdString();
    EXPECT_EQ(y->tayyorVersiya(), QStringLiteral("0.1.11"));
}

// The Debian package's installation is the package manager's to replace.
TEST_F(YangilanishMarkazTest, AnInstallationFolderThatCannotBeWrittenIsReportedBeforeAnyDownload) {
    chopEt(QStringLiteral("0.1.10"));
    tizim = std::make_shared<PosixYangilanishTizimi>(
        yurgizuvchi, JarayonMalumoti{ish.filePath(QStringLiteral("yoq/zumrak_exam")), 4242}, staging);
    y = std::make_shared<ExamYangilanish>([] { return false; }, std::make_shared<HttpYangilanishTarmogi>(QUrl(markaz->api())),
                                          tizim, QStringLiteral("0.1.9"), QList<QByteArray>{sinov::sinovKaliti().ochiq});
    tekshir();
    EXPECT_EQ(y->holat(), H::xato);
    EXPECT_EQ(y->sabab(), "o'rnatish papkasiga yozib bo'lmaydi: " + ish.filePath(QStringLiteral("yoq")));
    EXPECT_EQ(yuklashlar(), 0);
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
    ASSERT_TRUE(sinov::shartniKut([&] { return y->holat() == H::tayyor; }, 20000)) << y->sabab().toStdString();
    vaqt->oldinga(ExamYangilanish::oraliqMs);
    ASSERT_TRUE(sinov::shartniKut([&] { return holatlar.size() == 5 + 2; }, 20000));
    EXPECT_EQ(holatlar.back(), H::tayyor);
}

// The real exam lock, on a scripted host that accepts it, and the operator's screen at rest.
class YangilanishQulfTest : public YangilanishMarkazTest {
protected:
    sinov::SinovHost host{"uz.zumrak/exam/qulf"};
    std::shared_ptr<ExamQulfi> examQulfi;
    std::shared_ptr<EkranTinchligi> tinchlik = std::make_shared<EkranTinchligi>();
    int chiqishlar = 0;

    void SetUp() override {
        host.javob = [](const kanal::UsulChaqiruvi&, kanal::UsulJavobi& j) { j.natija(true); };
        examQulfi = std::make_shared<ExamQulfi>(std::make_shared<PlatformaQulfKanali>(host.messenger),
                                                std::make_shared<XotiraQulfJurnali>());
        qulfYoqilganmi = [this] { return examQulfi->bandmi(); };
        tinchlik->ozgart(true);
        YangilanishMarkazTest::SetUp();
    }
    void qulfla() {
        sinov::kutibOl(examQulfi->boshla(QStringLiteral("A1"), [](QString, QString) -> QCoro::Task<> { co_return; }));
    }
    void ula() { avtoOrnatishniUlash(y, examQulfi, tinchlik, [this] { ++chiqishlar; }); }
    // Lets the screen's pause before an install pass (but for `qoldi` ms).
    void tinchlikOtsin(qint64 qoldi = 0) {
        vaqt->oldinga(ExamYangilanish::tinchlikMs - qoldi);
        sinov::VirtualVaqt::hodisalarniYurgiz();
    }
    std::vector<QStringList> boshlanganlar() const {
        std::vector<QStringList> r;
        for (const auto& c : yurgizuvchi->chaqiruvlar)
            if (c.ajratilgan) r.push_back(c.argumentlar);
        return r;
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

TEST_F(YangilanishQulfTest, AnUpdateStagedBeforeTheExamInstallsOnceTheLockIsOffAndTheListAtRest) {
    chopEt(QStringLiteral("0.1.10"));
    tekshir();
    ASSERT_EQ(y->holat(), H::tayyor);
    tinchlik->ozgart(false);  // the confirmation is open
    ula();
    qulfla();  // then the exam
    tinchlikOtsin();
    EXPECT_TRUE(boshlanganlar().empty());
    EXPECT_FALSE(sinov::kutibOl(y->ornat())) << "install refuses while the lock is on";

    // The exam ends: its result shows on the exam screen, not the list.
    sinov::kutibOl(examQulfi->tugat());
    tinchlikOtsin();
    EXPECT_TRUE(boshlanganlar().empty()) << "never during the result view";
    // The list shows again: the install waits for it to stay so.
    tinchlik->ozgart(true);
    tinchlikOtsin(1);
    EXPECT_TRUE(boshlanganlar().empty());
    // The next step's confirmation opens, then closes: the pause starts again.
    tinchlik->ozgart(false);
    tinchlik->ozgart(true);
    vaqt->oldinga(1);
    sinov::VirtualVaqt::hodisalarniYurgiz();
    EXPECT_TRUE(boshlanganlar().empty());
    tinchlikOtsin();
    ASSERT_TRUE(sinov::shartniKut([&] { return chiqishlar == 1; }));
    ASSERT_EQ(boshlanganlar().size(), 1u);
    EXPECT_EQ(boshlanganlar()[0], (QStringList{"ornat", "--pid", "4242", "--papka", staging, "--dastur",
                                              faylYoli(ornatish, QStringLiteral("zumrak_exam")), "--versiya", "0.1.10",
                                              "--joriy", "0.1.9"}));
}

// Hazard: restarting while a verdict is still being sent would lose the student's result.
TEST_F(YangilanishQulfTest, TheInstallWaitsForAVerdictStillOnItsWay) {
    chopEt(QStringLiteral("0.1.10"));
    Tamomlovchi<> yetkazildi;
    examQulfi->yetkazishniKuzat([](Tamomlovchi<> t) -> QCoro::Task<> { co_await t; }(yetkazildi), "sinov hukmi");
    EXPECT_TRUE(examQulfi->yetkazilmoqdami());
    ula();
    tekshir();
    ASSERT_EQ(y->holat(), H::tayyor);
    tinchlikOtsin();
    EXPECT_TRUE(boshlanganlar().empty());
    yetkazildi.tugat();
    ASSERT_TRUE(sinov::shartniKut([&] { return !examQulfi->yetkazilmoqdami(); }));
    tinchlikOtsin();
    ASSERT_TRUE(sinov::shartniKut([&] { return chiqishlar == 1; }));
}

TEST_F(YangilanishQulfTest, WithNothingGoingOnAFreshlyStagedUpdateInstallsAfterThePause) {
    chopEt(QStringLiteral("0.1.10"));
    ula();
    tekshir();
    tinchlikOtsin();
    ASSERT_TRUE(sinov::shartniKut([&] { return chiqishlar == 1; }));
    EXPECT_EQ(boshlanganlar().size(), 1u);

    // The helper could not be started: state `xato`, the process goes on, and the hook is free
    // for the next attempt.
    yurgizuvchi->boshlansin = false;
    tekshir();
    tinchlikOtsin();
    ASSERT_TRUE(sinov::shartniKut([&] { return y->holat() == H::xato; }));
    EXPECT_EQ(chiqishlar, 1);
    EXPECT_TRUE(y->sabab().startsWith(QStringLiteral("o'rnatish yordamchisi ishga tushmadi"))) << y->sabab().toStdString();
    yurgizuvchi->boshlansin = true;
    tekshir();
    tinchlikOtsin();
    ASSERT_TRUE(sinov::shartniKut([&] { return chiqishlar == 2; }));
}

}  // namespace
}  // namespace zumrak
