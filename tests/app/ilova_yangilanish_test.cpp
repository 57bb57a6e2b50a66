// Startup and the updater: an update staged by an earlier run goes in before anything else is
// built, and the update server never follows the station file.
#include "app/core/fayl.h"
#include "app/core/http_mijoz.h"
#include "app/core/reyestr.h"
#include "app/core/stansiya.h"
#include "app/ilova.h"
#include "app/platforma/exam_yangilanish.h"
#include "ortaq/kutib_ol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace zumrak {
namespace {

// An install step that starts nothing and remembers what it was asked to install.
class YozuvchiTizim final : public YangilanishTizimi {
public:
    explicit YozuvchiTizim(QString papka) : _papka(std::move(papka)) {}
    QString papka() const override { return _papka; }
    QCoro::Task<QString> sha256(QString) override { co_return QString(); }
    QCoro::Task<> zipOch(QString, QString) override { co_return; }
    QCoro::Task<> almashtir(QString pending) override {
        almashtirilgan << pending;
        co_return;
    }
    QStringList almashtirilgan;

private:
    QString _papka;
};

class IlovaYangilanish : public ::testing::Test {
protected:
    QTemporaryDir papka;
    QString staging = papka.filePath(QStringLiteral("staging"));
    std::shared_ptr<YozuvchiTizim> tizim = std::make_shared<YozuvchiTizim>(staging);
    std::shared_ptr<Reyestr> reyestr = std::make_shared<Reyestr>();
    QStringList qadamlar;
    std::vector<int> chiqishlar;
    std::unique_ptr<QWidget> korsatilgan;

    IlovaSharoiti sharoit() {
        IlovaSharoiti s;
        s.papka = papka.path();
        s.reyestr = reyestr;
        s.yangilanishAsosi = QUrl(QStringLiteral("http://127.0.0.1:1/api"));
        s.yangilanishTizimi = tizim;
        s.qadam = [this](const QString& q) { qadamlar << q; };
        s.korsat = [this](QWidget* w) { korsatilgan.reset(w); };
        s.chiq = [this](int kod) { chiqishlar.push_back(kod); };
        return s;
    }
    void yozuv(const QString& versiya, const QString& dir) {
        QDir().mkpath(staging);
        QFile f(faylYoli(staging, QStringLiteral("pending.json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jsonYoz(TartibliObyekt{{QStringLiteral("version"), versiya}, {QStringLiteral("dir"), dir}}));
    }
};

TEST_F(IlovaYangilanish, AStagedUpdateEndsTheProcessBeforeTheStationFileIsRead) {
    const QString dir = faylYoli(staging, QStringLiteral("pending-99.0.0"));
    ASSERT_TRUE(QDir().mkpath(dir));
    yozuv(QStringLiteral("99.0.0"), dir);
    sinov::kutibOl(ilovaMain(sharoit()));
    EXPECT_EQ(chiqishlar, std::vector<int>{0});
    EXPECT_EQ(tizim->almashtirilgan, QStringList{dir});
    EXPECT_FALSE(qadamlar.contains(QStringLiteral("stansiya"))) << qadamlar.join(',').toStdString();
    EXPECT_FALSE(korsatilgan) << "no window content is shown";
    EXPECT_EQ(qadamlar.indexOf(QStringLiteral("boshidaQollash")), qadamlar.indexOf(QStringLiteral("examQulfi")) + 2);
}

TEST_F(IlovaYangilanish, AStaleRecordIsDroppedAndTheStationStartsAsUsual) {
    yozuv(ilovaVersiyasi(), faylYoli(staging, QStringLiteral("pending-x")));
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

}  // namespace
}  // namespace zumrak
