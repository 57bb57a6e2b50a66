#include "app/core/fayl.h"
#include "app/platforma/nutq_jurnali.h"
#include "ortaq/virtual_vaqt.h"
#include "sinov_host.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace zumrak {
namespace {

QByteArray oqi(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class NutqJurnaliTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        v = sinov::VirtualVaqt::ornat();
        yol = faylYoli(dir.path(), QStringLiteral("nutq-jurnal.txt"));
    }
    void TearDown() override { VaqtManbai::ornat(nullptr); }

    void kut(NutqJurnali& j) {
        auto k = sinov::kuzat(j.yozilishiniKut());
        v->oldinga(0);
        EXPECT_TRUE(k->natija);
    }

    void toldir(const QString& p, qint64 hajm) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(QByteArray(hajm, 'x')), hajm);
    }

    QTemporaryDir dir;
    std::shared_ptr<sinov::VirtualVaqt> v;
    QString yol;
};

TEST_F(NutqJurnaliTest, QatorlarTartibdaTozalanganVaUtcVaqtBilan) {
    NutqJurnali j(yol);
    j.yoz(QStringLiteral("tanildi"), QStringLiteral(" good\tmorning\r\n\tteacher "),
          QStringLiteral("ishonch\n0.9"));
    EXPECT_EQ(oqi(yol), QByteArray()) << "written after the caller has moved on";
    v->oldinga(1500);
    j.yoz(QStringLiteral("xato:eshitilmadi"), std::nullopt, QStringLiteral("rad=2"));
    kut(j);
    EXPECT_EQ(oqi(yol),
              "2026-12-15T05:00:00.000Z\ttanildi\tgood morning teacher\tishonch 0.9\n"
              "2026-12-15T05:00:01.500Z\txato:eshitilmadi\t\trad=2\n");
    EXPECT_EQ(j.xatolar(), 0);
}

TEST_F(NutqJurnaliTest, ChegaradanOshgandagina_1GaKochiriladi) {
    NutqJurnali j(yol);
    toldir(yol, 524288);  // exactly the cap: stays
    j.yoz(QStringLiteral("a"));
    kut(j);
    EXPECT_FALSE(QFile::exists(yol + ".1"));
    const qint64 hajm = QFile(yol).size();
    EXPECT_GT(hajm, 524288);

    toldir(yol + ".1", 10);  // an older ".1" is replaced
    j.yoz(QStringLiteral("b"));
    kut(j);
    EXPECT_EQ(QFile(yol + ".1").size(), hajm);
    EXPECT_EQ(oqi(yol), "2026-12-15T05:00:00.000Z\tb\t\t\n");
}

TEST_F(NutqJurnaliTest, YozishXatosiSanaladiVaZanjirDavomEtadi) {
    NutqJurnali yomon(dir.filePath(QStringLiteral("yoq-papka/nutq-jurnal.txt")));
    yomon.yoz(QStringLiteral("a"));
    yomon.yoz(QStringLiteral("b"));
    kut(yomon);
    EXPECT_EQ(yomon.xatolar(), 2);

    // Lines queued just before the log object goes away still land.
    auto j = std::make_unique<NutqJurnali>(yol);
    j->yoz(QStringLiteral("c"));
    j.reset();
    v->oldinga(0);
    EXPECT_EQ(oqi(yol), "2026-12-15T05:00:00.000Z\tc\t\t\n");
}

}  // namespace
}  // namespace zumrak
