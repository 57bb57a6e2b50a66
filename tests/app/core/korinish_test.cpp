/*
 * Tests the view choice value, its JSON form, the file store behind it and the Korinish holder
 * that loads and saves it. KorinishTanlovi carries three independent choices whose defaults are
 * jadval, halqa and personaj, and fromJson falls back to the default for each field on its own.
 * FaylOmbor keeps one JSON file inside a folder. It writes through a side file with the .yangi
 * suffix and reads anything unusable as the default. Korinish loads from a KorinishOmbor through
 * build or through the registry. Its tanla applies a choice to the screen before saving it, so
 * store failures and slow reads are checked against that order, on virtual time.
 */
#include "app/core/korinish.h"

#include "app/core/fayl.h"
#include "app/core/fayl_ombor.h"
#include "app/core/korinish_ombor.h"
#include "app/core/korinish_tanlovi.h"
#include "ortaq/kutib_ol.h"
#include "ortaq/virtual_vaqt.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zumrak {

// gtest calls this overload to print a KorinishTanlovi in failure messages, so a mismatch shows
// the readable matn form rather than raw bytes.
void PrintTo(const KorinishTanlovi& t, std::ostream* os) { *os << t.matn().toStdString(); }

namespace {

using R = RoyxatKorinishi;
using T = TaymerKorinishi;
using S = SpeakingKorinishi;

// Parses test JSON text into a value for fromJson. Text that is not an object comes back as the
// document's array, which is empty when the text is neither an object nor an array.
QJsonValue json(const char* matn) {
    const QJsonDocument d = QJsonDocument::fromJson(matn);
    return d.isObject() ? QJsonValue(d.object()) : QJsonValue(d.array());
}

TEST(KorinishTanlovi, StandartMatnVaCopyWith) {
    // A default-built choice must equal the three named defaults, so fromJson's fallbacks and this
    // constructor agree.
    const KorinishTanlovi s;
    EXPECT_EQ(s, KorinishTanlovi(R::jadval, T::halqa, S::personaj));
    EXPECT_EQ(s.matn(), QStringLiteral("KorinishTanlovi(jadval, halqa, personaj)"));
    // copyWith takes the fields to change in any order and keeps the rest; the next check passes
    // speaking before royxat.
    const KorinishTanlovi t = s.copyWith(T::ramka);
    EXPECT_EQ(t, KorinishTanlovi(R::jadval, T::ramka, S::personaj));
    EXPECT_EQ(t.copyWith(S::suhbat, R::qidiruv), KorinishTanlovi(R::qidiruv, T::ramka, S::suhbat));
    EXPECT_NE(s, t);
    // The stored form has a fixed key order with no spaces, which the file tests compare byte for
    // byte.
    EXPECT_EQ(s.jsonMatni(),
              QByteArray(R"({"royxat":"jadval","taymer":"halqa","speaking":"personaj"})"));
}

TEST(KorinishTanlovi, JsonAylanmasiHarQiymatUchun) {
    // All 27 combinations go through both the QJsonValue path and the serialized-text path, so no
    // enum value lacks a name in either direction.
    for (R r : {R::jadval, R::kartalar, R::qidiruv})
        for (T t : {T::halqa, T::chiziq, T::ramka})
            for (S s : {S::personaj, S::markaz, S::suhbat}) {
                const KorinishTanlovi k(r, t, s);
                EXPECT_EQ(KorinishTanlovi::fromJson(k.toJson()), k);
                EXPECT_EQ(KorinishTanlovi::fromJson(json(k.jsonMatni().constData())), k);
            }
}

// Each field falls back alone: a bad or missing taymer keeps a valid royxat. Names must match
// exactly, so "Kartalar" and "qidiruv " with a trailing space both give jadval, and unknown keys
// are ignored.
TEST(KorinishTanlovi, FromJsonHarMaydonOzichaQaytadi) {
    const struct {
        const char* json;
        KorinishTanlovi kutilgan;
    } hollar[] = {
        {R"({"royxat":"kartalar","taymer":"noma'lum"})", {R::kartalar, T::halqa, S::personaj}},
        {R"({"royxat":1,"taymer":"chiziq","speaking":"suhbat"})",
         {R::jadval, T::chiziq, S::suhbat}},
        {R"({"royxat":"Kartalar","taymer":null,"speaking":["markaz"]})", {}},
        {R"({"royxat":"qidiruv ","speaking":"markaz","ortiqcha":"x"})",
         {R::jadval, T::halqa, S::markaz}},
        {R"(["kartalar","chiziq","suhbat"])", {}},
        {"{}", {}},
    };
    for (const auto& h : hollar)
        EXPECT_EQ(KorinishTanlovi::fromJson(json(h.json)), h.kutilgan) << h.json;
    // Values that are not objects, such as a number or an undefined value, give every default
    // rather than an error.
    EXPECT_EQ(KorinishTanlovi::fromJson(QJsonValue(42)), KorinishTanlovi{});
    EXPECT_EQ(KorinishTanlovi::fromJson(QJsonValue()), KorinishTanlovi{});
}

class FaylOmborTest : public ::testing::Test {
protected:
    // A folder that failed to be created would make every path below point nowhere, so the test
    // stops here.
    void SetUp() override { ASSERT_TRUE(_dir.isValid()); }
    QString papka() const { return _dir.path(); }
    // The store file lives at korinish.json inside the folder given to FaylOmbor; yan is its side
    // file.
    QString yol() const { return faylYoli(papka(), QStringLiteral("korinish.json")); }
    QString yan() const { return yol() + QStringLiteral(".yangi"); }
    void yoz(const QString& y, const QByteArray& b) {
        QFile f(y);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
    QByteArray oqi(const QString& y) {
        QFile f(y);
        // An unreadable path gives empty bytes, which the equality checks then treat as "no file".
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir _dir;
};

TEST_F(FaylOmborTest, FaylYoqBolsaStandart_TanlovFaylniYaratadi) {
    // Two missing folder levels: the expectations show that the write creates them and that the
    // first read, before any file exists, yields the defaults.
    const QString ichki = faylYoli(papka(), QStringLiteral("a/b"));  // missing parents
    FaylOmbor ombor(ichki);
    EXPECT_EQ(sinov::kutibOl(ombor.oqi()), KorinishTanlovi{});
    const KorinishTanlovi t(R::kartalar, T::chiziq, S::suhbat);
    sinov::kutibOl(ombor.yoz(t));
    EXPECT_EQ(oqi(ombor.yol()),
              QByteArray(R"({"royxat":"kartalar","taymer":"chiziq","speaking":"suhbat"})"));
    // After a finished write, the side file has been renamed away, leaving exactly one file in the
    // folder.
    EXPECT_FALSE(QFile::exists(ombor.yol() + QStringLiteral(".yangi")));
    EXPECT_EQ(QDir(ichki).entryList(QDir::Files), QStringList{QStringLiteral("korinish.json")});
    // A fresh store on the same folder reads the choice back, so nothing is held only in memory.
    EXPECT_EQ(sinov::kutibOl(FaylOmbor(ichki).oqi()), t);
}

TEST_F(FaylOmborTest, BuzuqYokiOqilmaydiganFaylStandartBeradi) {
    FaylOmbor ombor(papka());
    // Each case is unusable in a different way: a top-level array, truncated JSON, an empty file,
    // a stray byte inside a string, and a bare JSON string. Each must read as the defaults.
    for (const QByteArray& b :
         {QByteArray(R"(["kartalar"])"), QByteArray("{\"royxat\":"), QByteArray(),
          QByteArray("{\"royxat\":\"kartalar\xff\"}"), QByteArray("\"kartalar\"")}) {
        yoz(yol(), b);
        EXPECT_EQ(sinov::kutibOl(ombor.oqi()), KorinishTanlovi{}) << b.toStdString();
    }
    // A readable object with one bad field still keeps its good field, the same per-field rule as
    // fromJson.
    yoz(yol(), R"({"royxat":"kartalar","taymer":"boshqa"})");
    EXPECT_EQ(sinov::kutibOl(ombor.oqi()), KorinishTanlovi(R::kartalar, T::halqa, S::personaj));

    // A directory where the file should be cannot be read.
    ASSERT_TRUE(QFile::remove(yol()));
    // Creating a subfolder under the file's path makes the file path itself a folder, so opening
    // it for reading fails.
    ASSERT_TRUE(QDir().mkpath(faylYoli(yol(), QStringLiteral("ichida"))));
    EXPECT_EQ(sinov::kutibOl(ombor.oqi()), KorinishTanlovi{});
}

// Hazard: a crash after the side file was written but before the rename must not cost the
// old preferences, and the leftover must not block the next write.
TEST_F(FaylOmborTest, YozishOrtasidaUzilishEskiFaylniButunQoldiradi) {
    FaylOmbor ombor(papka());
    const KorinishTanlovi eski(R::qidiruv, T::ramka, S::markaz);
    sinov::kutibOl(ombor.yoz(eski));
    // A partial side file stands in for an interrupted write. The read must ignore it and return
    // the last renamed file.
    yoz(yan(), R"({"royxat":"kart)");  // what the crash left behind
    EXPECT_EQ(sinov::kutibOl(ombor.oqi()), eski);

    const KorinishTanlovi yangi = eski.copyWith(R::kartalar);
    sinov::kutibOl(ombor.yoz(yangi));
    EXPECT_EQ(sinov::kutibOl(ombor.oqi()), yangi);
    // The next successful write replaces the leftover side file and leaves none behind.
    EXPECT_FALSE(QFile::exists(yan()));
}

class KorinishTest : public FaylOmborTest {
protected:
    void SetUp() override {
        FaylOmborTest::SetUp();
        // Installs virtual time so that Korinish's asynchronous load finishes only when the test
        // advances the clock.
        _vaqt = sinov::VirtualVaqt::ornat();
    }
    // Clears the installed time source so a later test does not run on this fixture's clock.
    void TearDown() override { VaqtManbai::ornat(nullptr); }
    std::shared_ptr<sinov::VirtualVaqt> _vaqt;
};

// Hazard: a write that fails must reach the caller, and the screen must keep what was chosen.
TEST_F(KorinishTest, YozilmaganTanlovHolatdaQoladi_XatoChaqiruvchigaBoradi) {
    FaylOmbor ombor(papka());
    const KorinishTanlovi eski(R::qidiruv, T::halqa, S::personaj);
    sinov::kutibOl(ombor.yoz(eski));

    Korinish k(std::make_shared<FaylOmbor>(papka()));
    EXPECT_EQ(sinov::kutibOl(k.build()), eski);
    ASSERT_TRUE(QFile::remove(yol()));
    ASSERT_TRUE(
        QDir().mkpath(faylYoli(yol(), QStringLiteral("ichida"))));  // rename target is a folder

    QSignalSpy ozgardi(&k, &Korinish::ozgardi);
    const KorinishTanlovi yangi = eski.copyWith(T::ramka);
    // The FaylXatosi from the store reaches whoever awaits tanla.
    EXPECT_THROW(sinov::kutibOl(k.tanla(yangi)), FaylXatosi);
    // The signal fired once even though saving failed, showing that the new choice reached
    // listeners before the write.
    EXPECT_EQ(ozgardi.count(), 1);
    EXPECT_EQ(k.holat(), Korinish::Holat::tayyor);
    EXPECT_EQ(k.joriy(), yangi);
    // A failed write still leaves no side file behind.
    EXPECT_FALSE(QFile::exists(yan()));
}

// A store whose answers the test releases by hand.
class QolOmbor final : public KorinishOmbor {
public:
    // oqi suspends until the test completes oqish by hand, which lets a read finish at a chosen
    // moment.
    QCoro::Task<KorinishTanlovi> oqi() override { co_return co_await oqish; }
    QCoro::Task<> yoz(KorinishTanlovi t) override {
        yozilgan.push_back(t);
        co_return;
    }
    Tamomlovchi<KorinishTanlovi> oqish;
    std::vector<KorinishTanlovi> yozilgan;
};

// Reading korinishProvider twice returns the same instance. Advancing virtual time by zero lets
// the pending load run, after which the holder is ready with the defaults.
TEST_F(KorinishTest, ProviderOzidanYuklanadi_VaXotiraStandart) {
    Reyestr r;
    auto k = r.oqi(korinishProvider);
    EXPECT_EQ(k, r.oqi(korinishProvider));
    _vaqt->oldinga(0);
    EXPECT_EQ(k->holat(), Korinish::Holat::tayyor);
    EXPECT_EQ(k->qiymat(), KorinishTanlovi{});

    const KorinishTanlovi t = KorinishTanlovi{}.copyWith(S::suhbat);
    sinov::kutibOl(k->tanla(t));
    // The registry's default store hands back what tanla saved.
    EXPECT_EQ(sinov::kutibOl(r.oqi(korinishOmborProvider)->oqi()), t);
}

// Hazard: a slow first read that ends after the operator already chose must not undo the choice.
TEST_F(KorinishTest, KechOqishTanlovniBekorQilmaydi) {
    auto ombor = std::make_shared<QolOmbor>();
    Reyestr r;
    // The hand-released store replaces the default before Korinish is first read, so the holder is
    // built on it and starts in the loading state.
    r.almashtir(korinishOmborProvider, std::shared_ptr<KorinishOmbor>(ombor));
    auto k = r.oqi(korinishProvider);
    EXPECT_EQ(k->holat(), Korinish::Holat::yuklanmoqda);
    EXPECT_EQ(k->joriy(), KorinishTanlovi{});
    QSignalSpy ozgardi(k.get(), &Korinish::ozgardi);

    const KorinishTanlovi t(R::kartalar, T::chiziq, S::markaz);
    sinov::kutibOl(k->tanla(t));
    // tanla writes straight through to the store while the first read is still pending.
    EXPECT_EQ(ombor->yozilgan, std::vector<KorinishTanlovi>{t});
    ombor->oqish.tugat(KorinishTanlovi{});
    _vaqt->oldinga(0);
    // The late read returned the defaults, yet the chosen value stays and no second signal fires.
    EXPECT_EQ(k->joriy(), t);
    EXPECT_EQ(ozgardi.count(), 1);
}

class BuzuqOmbor final : public KorinishOmbor {
public:
    QCoro::Task<KorinishTanlovi> oqi() override {
        throw std::runtime_error("disk yo'q");
        // This co_return makes the function a coroutine, so the throw is stored in the task and
        // raised at co_await rather than escaping from the call to oqi itself.
        co_return {};
    }
    QCoro::Task<> yoz(KorinishTanlovi) override { co_return; }
};

TEST_F(KorinishTest, OqishXatosiHolatgaAylanadi_OqiydiganlarStandartOladi) {
    Korinish k(std::make_shared<BuzuqOmbor>());
    // A failed load is rethrown to the caller of build and also recorded as the error state, with
    // joriy left at the defaults.
    EXPECT_THROW(sinov::kutibOl(k.build()), std::runtime_error);
    EXPECT_EQ(k.holat(), Korinish::Holat::xato);
    EXPECT_TRUE(k.xato());
    EXPECT_EQ(k.joriy(), KorinishTanlovi{});
    // A later choice clears the error state, since the screen now has a value of its own.
    sinov::kutibOl(k.tanla(KorinishTanlovi{}.copyWith(R::qidiruv)));
    EXPECT_EQ(k.holat(), Korinish::Holat::tayyor);
    EXPECT_FALSE(k.xato());
}

}  // namespace
}  // namespace zumrak
