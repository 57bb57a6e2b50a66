// The pending verdict's record and the lock journal's file: what is written, what is read,
// and what happens to a file that holds no verdict or cannot be written or read.
#include "app/core/fayl.h"
#include "app/platforma/kutilayotgan_yiqilish.h"
#include "app/platforma/qulf_jurnali.h"
#include "ortaq/virtual_vaqt.h"
#include "sinov_fayl.h"
#include "sinov_host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace zumrak {
namespace {

using sinov::kuzat;
using sinov::oqiFayl;
using sinov::yozFayl;

TEST(KutilayotganYiqilishTest, JsonAniqKalitlarVaUtcVaqt) {
    const KutilayotganYiqilish y{QStringLiteral("A1"), QStringLiteral("sessiya"),
                                 QDateTime(QDate(2026, 12, 15), QTime(10, 0), QTimeZone(5 * 3600))};
    EXPECT_EQ(QJsonDocument(y.toJson()).toJson(QJsonDocument::Compact),
              R"({"examId":"A1","tafsil":"sessiya","vaqt":"2026-12-15T05:00:00.000Z"})");
    EXPECT_EQ(KutilayotganYiqilish::fromJson(y.toJson()), y);
}

TEST(KutilayotganYiqilishTest, FromJsonFaqatToliqYozuvniOladi) {
    struct Hol {
        const char* json;
        bool bor;
    } hollar[] = {
        {R"({"examId":"","vaqt":"2026-12-15T05:00:00.000Z"})", false},
        {R"({"examId":"A","vaqt":"kecha"})", false},
        {R"({"examId":"A"})", false},
        {R"({"examId":7,"vaqt":"2026-12-15T05:00:00.000Z"})", false},
        {R"(["A"])", false},
        {R"({"examId":"A","vaqt":"2026-12-15T05:00:00Z"})", true},
    };
    for (const auto& h : hollar) {
        const auto doc = QJsonDocument::fromJson(h.json);
        const auto y = KutilayotganYiqilish::fromJson(doc.isObject() ? QJsonValue(doc.object())
                                                                     : QJsonValue(doc.array()));
        EXPECT_EQ(y.has_value(), h.bor) << h.json;
        if (y) {
            EXPECT_EQ(y->tafsil, QStringLiteral("fokus")) << "missing tafsil reads as fokus";
        }
    }
}

// Stations in the field read the journal as it was: a window exit is written exactly so; only a
// time-out adds "sabab", and a file without one is a window exit.
TEST(KutilayotganYiqilishTest, VaqtHukmiSababBilanOynaEskichaYoziladi) {
    const QDateTime t(QDate(2026, 12, 15), QTime(5, 0), Qt::UTC);
    const KutilayotganYiqilish vaqt{QStringLiteral("A"), QString(), t, QStringLiteral("vaqt")};
    EXPECT_EQ(QJsonDocument(vaqt.toJson()).toJson(QJsonDocument::Compact),
              R"({"examId":"A","sabab":"vaqt","tafsil":"","vaqt":"2026-12-15T05:00:00.000Z"})");
    EXPECT_EQ(KutilayotganYiqilish::fromJson(vaqt.toJson()), vaqt);
    const struct {
        const char* json;
        const char* sabab;
    } hollar[] = {
        {R"({"examId":"A","tafsil":"fokus","vaqt":"2026-12-15T05:00:00.000Z"})", "oyna"},
        {R"({"examId":"A","vaqt":"2026-12-15T05:00:00.000Z","sabab":"oyna"})", "oyna"},
        // Only the lock's own verdicts reach the server from a file.
        {R"({"examId":"A","vaqt":"2026-12-15T05:00:00.000Z","sabab":"xato; boshqa"})", "oyna"},
        {R"({"examId":"A","vaqt":"2026-12-15T05:00:00.000Z","sabab":7})", "oyna"},
    };
    for (const auto& h : hollar) {
        const auto y = KutilayotganYiqilish::fromJson(QJsonDocument::fromJson(h.json).object());
        ASSERT_TRUE(y) << h.json;
        EXPECT_EQ(y->sabab, QString::fromLatin1(h.sabab)) << h.json;
    }
}

class FaylQulfJurnaliTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        v = sinov::VirtualVaqt::ornat();
    }
    void TearDown() override { VaqtManbai::ornat(nullptr); }

    std::optional<KutilayotganYiqilish> oqi(QulfJurnali& j) {
        auto k = kuzat(j.oqi());
        v->oldinga(0);
        return k->natija.value_or(std::nullopt);
    }
    void yoz(QulfJurnali& j, const KutilayotganYiqilish& y) {
        auto k = kuzat(j.yoz(y));
        v->oldinga(0);
        EXPECT_TRUE(k->natija) << k->xatoMatni();
    }

    QTemporaryDir dir;
    std::shared_ptr<sinov::VirtualVaqt> v;
    const KutilayotganYiqilish a{QStringLiteral("A"), QStringLiteral("fokus"),
                                 QDateTime(QDate(2026, 12, 15), QTime(5, 0), Qt::UTC)};
};

// An interrupted write leaves ".yangi" behind; it must never be taken for the journal.
TEST_F(FaylQulfJurnaliTest, QolibKetganYangiFaylHisobgaOlinmaydiVaAlmashtiriladi) {
    const QString papka = dir.filePath(QStringLiteral("ichki/papka"));
    FaylQulfJurnali j(papka);
    ASSERT_TRUE(QDir().mkpath(papka));
    yozFayl(j.yol() + ".yangi", QJsonDocument(a.toJson()).toJson());
    EXPECT_FALSE(oqi(j));

    KutilayotganYiqilish b = a;
    b.examId = QStringLiteral("B");
    yoz(j, b);
    EXPECT_FALSE(QFile::exists(j.yol() + ".yangi"));
    EXPECT_EQ(oqi(j), b);
    EXPECT_EQ(j.yol(), faylYoli(papka, QStringLiteral("qulf-jurnal.json")));

    auto o = kuzat(j.ochir());
    v->oldinga(0);
    EXPECT_TRUE(o->natija);
    EXPECT_FALSE(QFile::exists(j.yol()));
    EXPECT_FALSE(oqi(j));
}

// Hazard: a garbled journal read as "nothing pending" and was overwritten, its verdict gone
// without a trace.
TEST_F(FaylQulfJurnaliTest, BuzuqFaylChetgaOlinadiBoshHisoblanmaydi) {
    FaylQulfJurnali j(dir.path());
    QStringList chetda;
    for (const char* b : {"{bu json emas", R"({"examId":"","vaqt":"2026-12-15T05:00:00Z"})", "[]", ""}) {
        yozFayl(j.yol(), b);
        EXPECT_FALSE(oqi(j)) << b;
        EXPECT_FALSE(QFile::exists(j.yol())) << b;
        ASSERT_TRUE(j.chetgaOlingan()) << b;
        EXPECT_EQ(oqiFayl(*j.chetgaOlingan()), QByteArray(b)) << "kept byte for byte";
        chetda << *j.chetgaOlingan();
    }
    // Several in the same second each keep their own file.
    EXPECT_EQ(QFileInfo(chetda[0]).fileName(), QStringLiteral("qulf-jurnal.buzuq-20261215T050000Z.json"));
    EXPECT_EQ(QFileInfo(chetda[1]).fileName(), QStringLiteral("qulf-jurnal.buzuq-20261215T050000Z-1.json"));
    chetda.sort();
    EXPECT_EQ(FaylQulfJurnali::chetgaOlinganlar(dir.path()).join(u'\n').toStdString(),
              chetda.join(u'\n').toStdString());
    const JurnalKorigi k = FaylQulfJurnali::korigi(dir.path());
    EXPECT_FALSE(k.faylBor);
    EXPECT_EQ(k.chetgaOlinganlar.size(), chetda.size());
    yoz(j, a);  // and a good write goes on as before
    EXPECT_EQ(oqi(j), a);
}

// The check only looks: a garbled or a good journal stays where it is.
TEST_F(FaylQulfJurnaliTest, KorikHechNimaniOzgartirmaydi) {
    FaylQulfJurnali j(dir.path());
    yozFayl(j.yol(), "{bu json emas");
    JurnalKorigi k = FaylQulfJurnali::korigi(dir.path());
    EXPECT_TRUE(k.faylBor && k.buzuq && !k.yozuv && !k.oqilmadi && !k.yozilmaydi);
    EXPECT_EQ(oqiFayl(j.yol()), QByteArray("{bu json emas"));
    yoz(j, a);
    k = FaylQulfJurnali::korigi(dir.path());
    EXPECT_EQ(k.yozuv, a);
    EXPECT_FALSE(k.buzuq);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"qulf-jurnal.json"}));
}

// Hazard: a journal that could not be written or read was taken for a good one. A folder that
// cannot be made (a file stands where it should be) fails even for root, who ignores modes.
TEST_F(FaylQulfJurnaliTest, YozilmaydiganVaOqilmaydiganJurnalXatoBeradi) {
    yozFayl(dir.filePath("fayl"), "papka emas");
    FaylQulfJurnali yozilmas(dir.filePath("fayl/papka"));
    auto t = kuzat(yozilmas.yozishniTekshir());
    auto y = kuzat(yozilmas.yoz(a));
    v->oldinga(0);
    EXPECT_NE(t->xatoMatni().find("papka yaratilmadi"), std::string::npos) << t->xatoMatni();
    EXPECT_FALSE(y->xatoMatni().empty());
    EXPECT_TRUE(FaylQulfJurnali::korigi(dir.filePath("fayl/papka")).yozilmaydi);

    // There, but not a file that can be read: the verdict may be in it.
    FaylQulfJurnali j(dir.path());
    ASSERT_TRUE(QDir().mkpath(j.yol()));
    auto o = kuzat(j.oqi());
    v->oldinga(0);
    EXPECT_NE(o->xatoMatni().find("o'qilmadi"), std::string::npos) << o->xatoMatni();
    EXPECT_TRUE(QFileInfo(j.yol()).isDir()) << "not put aside";
    EXPECT_TRUE(FaylQulfJurnali::korigi(dir.path()).oqilmadi);

    // A writable folder: the check leaves nothing behind.
    FaylQulfJurnali yaxshi(dir.filePath("yaxshi"));
    auto t2 = kuzat(yaxshi.yozishniTekshir());
    v->oldinga(0);
    EXPECT_TRUE(t2->natija) << t2->xatoMatni();
    EXPECT_TRUE(QDir(dir.filePath("yaxshi")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}


}  // namespace
}  // namespace zumrak
