// Startup and the updater: an update staged by an earlier run goes in before anything else is
// built, and the update server never follows the station file.
#include "almashtir/yozuvlar.h"
#include "app/core/fayl.h"
#include "app/core/http_mijoz.h"
#include "app/core/reyestr.h"
#include "app/core/stansiya.h"
#include "app/ilova.h"
#include "app/platforma/exam_yangilanish.h"
#include "ortaq/kutib_ol.h"
#include "app/royxat_tinchligi.h"
#include "ortaq/sinov_imzo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace zumrak {
namespace {

// An install step that starts nothing and remembers each start of the helper.
class YozuvchiTizim final : public YangilanishTizimi {
public:
    explicit YozuvchiTizim(QString papka) : YangilanishTizimi(std::move(papka), JarayonMalumoti{"/o/zumrak_exam", 7}, nullptr) {}
    QCoro::Task<QString> sha256(QString) override { co_return QString(); }
    QCoro::Task<> zipOch(QString, QString) override { co_return; }
    QCoro::Task<> yordamchiniBoshla(QStringList argumentlar) override {
        boshlanganlar << argumentlar.join(u' ');
        co_return;
    }
    QStringList boshlanganlar;
};

class IlovaYangilanish : public ::testing::Test {
protected:
    QTemporaryDir papka;
    QString staging = papka.filePath(QStringLiteral("staging"));
    std::shared_ptr<YozuvchiTizim> tizim = std::make_shared<YozuvchiTizim>(staging);
    std::shared_ptr<Reyestr> reyestr = std::make_shared<Reyestr>();
    sinov::KalitJufti kalit = sinov::yangiKalit();
    QStringList qadamlar;
    std::vector<int> chiqishlar;
    std::unique_ptr<QWidget> korsatilgan;

    IlovaSharoiti sharoit() {
        IlovaSharoiti s;
        s.papka = papka.path();
        s.reyestr = reyestr;
        s.yangilanishAsosi = QUrl(QStringLiteral("http://127.0.0.1:1/api"));
        s.yangilanishTizimi = tizim;
        s.yangilanishKalitlari = QList<QByteArray>{kalit.ochiq};
        s.qadam = [this](const QString& q) { qadamlar << q; };
        s.korsat = [this](QWidget* w) { korsatilgan.reset(w); };
        s.chiq = [this](int kod) { chiqishlar.push_back(kod); };
        return s;
    }
    // A version staged by an earlier run, signed with the key the station carries.
    void sahnala(const QString& versiya) {
        const QString dir = faylYoli(staging, "pending-" + versiya);
        ASSERT_TRUE(QDir().mkpath(dir));
        almashtir::atomikYoz(almashtir::royxatYoli(fsYol(staging), versiya.toStdString()), "");
        const ExamManifest m = sinov::imzola(
            ExamManifest{versiya, "zumrak-exam-" + versiya + ".zip", QString(64, u'a'), 10, QJsonValue::Undefined, QJsonValue::Undefined}, kalit);
        QFile f(faylYoli(staging, QStringLiteral("pending.json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jsonYoz(TartibliObyekt{{QStringLiteral("version"), versiya},
                                       {QStringLiteral("dir"), dir},
                                       {QStringLiteral("manifest"), m.toJson()}}));
    }
};

TEST_F(IlovaYangilanish, AStagedUpdateEndsTheProcessBeforeTheStationFileIsRead) {
    sahnala(QStringLiteral("99.0.0"));
    sinov::kutibOl(ilovaMain(sharoit()));
    EXPECT_EQ(chiqishlar, std::vector<int>{0});
    ASSERT_EQ(tizim->boshlanganlar.size(), 1);
    EXPECT_TRUE(tizim->boshlanganlar[0].startsWith(QStringLiteral("ornat --pid 7 "))) << tizim->boshlanganlar[0].toStdString();
    EXPECT_TRUE(tizim->boshlanganlar[0].endsWith(QStringLiteral(" --versiya 99.0.0 --joriy ") + ilovaVersiyasi()));
    EXPECT_FALSE(qadamlar.contains(QStringLiteral("stansiya"))) << qadamlar.join(',').toStdString();
    EXPECT_FALSE(korsatilgan) << "no window content is shown";
    EXPECT_EQ(qadamlar.indexOf(QStringLiteral("boshidaQollash")), qadamlar.indexOf(QStringLiteral("examQulfi")) + 2);
}

TEST_F(IlovaYangilanish, AStaleRecordIsDroppedAndTheStationStartsAsUsual) {
    sahnala(ilovaVersiyasi());
    sinov::kutibOl(ilovaMain(sharoit()));
    EXPECT_TRUE(chiqishlar.empty());
    EXPECT_TRUE(korsatilgan);
    EXPECT_FALSE(QFileInfo::exists(faylYoli(staging, QStringLiteral("pending.json"))));
    const QStringList tartib = {QStringLiteral("examQulfi"), QStringLiteral("yangilanish"),
                                QStringLiteral("boshidaQollash"), QStringLiteral("fondaYangilanish"),
                                QStringLiteral("stansiya")};
    for (qsizetype i = 1; i < tartib.size(); ++i)
        EXPECT_EQ(qadamlar.indexOf(tartib[i]), qadamlar.indexOf(tartib[i - 1]) + 1) << tartib[i].toStdString();
    const auto y = reyestr->oqi(examYangilanishProvider);
    ASSERT_TRUE(y) << "the updater is in the registry";
    EXPECT_EQ(y->tizim(), tizim);
}

TEST_F(IlovaYangilanish, TheUpdateServerNeverFollowsTheStationFile) {
    QFile f(faylYoli(papka.path(), QStringLiteral("stansiya.json")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"api": "http://127.0.0.1:2/boshqa/api"})");
    f.close();
    const QByteArray eski = qgetenv("ZUMRAK_YANGILANISH_ASOSI");
    qputenv("ZUMRAK_YANGILANISH_ASOSI", "http://127.0.0.1:1/api");
    IlovaSharoiti s = sharoit();
    s.yangilanishAsosi.reset();
    sinov::kutibOl(ilovaMain(std::move(s)));
    if (eski.isNull())
        qunsetenv("ZUMRAK_YANGILANISH_ASOSI");
    else
        qputenv("ZUMRAK_YANGILANISH_ASOSI", eski);
    const auto y = reyestr->oqi(examYangilanishProvider);
    ASSERT_TRUE(y);
#ifdef ZUMRAK_YANGILANISH_MUHITI
    EXPECT_EQ(y->tarmoq()->asos(), QUrl(QStringLiteral("http://127.0.0.1:1/api")));
#else
    EXPECT_EQ(y->tarmoq()->asos(), standartApi());
#endif
    EXPECT_NE(y->tarmoq()->asos().port(), 2);
}

// The automatic install waits for this: the list showing with no dialog open.
TEST(RoyxatTinchligi, TheListIsAtRestOnlyWithNoExamAndNoDialogOpen) {
    Oquvchi o;
    o.studentId = QStringLiteral("s-1");
    struct Hol {
        const char* nima;
        RoyxatOzgarishi ozgarish;
        bool tinch;
    } hollar[] = {
        {"the list", {}, true},
        {"a search typed, a row selected", {.sorov = QStringLiteral("ali"), .tanlangan = qiymat(o)}, true},
        {"the exam (and its result)", {.ekran = Ekran::exam, .examdagi = qiymat(o)}, false},
        {"the confirmation", {.tasdiq = qiymat(o)}, false},
        {"the settings", {.sozlama = true}, false},
    };
    for (const Hol& h : hollar) EXPECT_EQ(royxatTinchmi(RoyxatHolati().copyWith(h.ozgarish)), h.tinch) << h.nima;
}

}  // namespace
}  // namespace zumrak
