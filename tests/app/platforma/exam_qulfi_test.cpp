#include "app/core/fayl.h"
#include "app/platforma/exam_qulfi.h"
#include "app/platforma/kanal_nutq.h"
#include "app/platforma/kanal_ovoz.h"
#include "app/platforma/platforma_qulf_kanali.h"
#include "ortaq/virtual_vaqt.h"
#include "sinov_host.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zumrak {
namespace {

using sinov::kuzat;

QByteArray oqiFayl(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void yozFayl(const QString& yol, const QByteArray& b) {
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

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

TEST_F(FaylQulfJurnaliTest, BuzuqFaylBoshHisoblanadi) {
    FaylQulfJurnali j(dir.path());
    for (const char* b :
         {"{bu json emas", R"({"examId":"","vaqt":"2026-12-15T05:00:00Z"})", "[]"}) {
        yozFayl(j.yol(), b);
        EXPECT_FALSE(oqi(j)) << b;
    }
    yoz(j, a);  // and a good write replaces it
    EXPECT_EQ(oqi(j), a);
}

class ExamQulfiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        v = sinov::VirtualVaqt::ornat();
        host.javob = [](const kanal::UsulChaqiruvi& c, kanal::UsulJavobi& j) {
            j.natija(c.argumentlar["qulf"].mantiqiyYoki(false));
        };
        yarat();
    }
    void TearDown() override {
        qulf.reset();
        VaqtManbai::ornat(nullptr);
    }

    // A fresh program run on the same folder.
    void yarat() {
        qulf.reset();
        kanal = std::make_shared<PlatformaQulfKanali>(host.messenger);
        jurnal = std::make_shared<FaylQulfJurnali>(dir.path());
        qulf = std::make_unique<ExamQulfi>(kanal, jurnal);
        QObject::connect(qulf.get(), &ExamQulfi::ozgardi, [this] { ++xabarlar; });
    }

    static QCoro::Task<> gonder(ExamQulfiTest* t, QString id, QString sabab) {
        t->yuborilgan.emplace_back(id, sabab);
        if (t->yiqilsin > 0) {
            --t->yiqilsin;
            throw std::runtime_error("server javob bermadi");
        }
        co_return;
    }
    HukmYuboruvchi yuboruvchi() {
        return [this](QString id, QString sabab) { return gonder(this, id, sabab); };
    }

    std::string boshla(const QString& id) {
        auto k = kuzat(qulf->boshla(id, yuboruvchi()));
        v->oldinga(0);
        EXPECT_TRUE(k->tugadimi());
        return k->xatoMatni();
    }

    std::vector<bool> yoqlar() const {
        std::vector<bool> r;
        for (const auto& c : host.chaqiruvlar)
            if (c.usul == "yoq") r.push_back(c.argumentlar["qulf"].mantiqiyYoki(false));
        return r;
    }

    QString jurnalYoli() const { return faylYoli(dir.path(), QStringLiteral("qulf-jurnal.json")); }
    std::optional<KutilayotganYiqilish> jurnalda() const {
        const QJsonDocument doc = QJsonDocument::fromJson(oqiFayl(jurnalYoli()));
        return KutilayotganYiqilish::fromJson(doc.object());
    }

    QTemporaryDir dir;
    std::shared_ptr<sinov::VirtualVaqt> v;
    sinov::SinovHost host{PlatformaQulfKanali::kanalNomi};
    std::shared_ptr<PlatformaQulfKanali> kanal;
    std::shared_ptr<QulfJurnali> jurnal;
    std::unique_ptr<ExamQulfi> qulf;
    std::vector<std::pair<QString, QString>> yuborilgan;
    int yiqilsin = 0;
    int xabarlar = 0;
};

TEST_F(ExamQulfiTest, BoshlaRadEtilsaQulfXatoVaHostQoyibYuboriladi) {
    using J = sinov::SinovHost::JavobFn;
    struct Hol {
        const char* nom;
        J javob;
    } hollar[] = {
        {"false", [](auto&, auto& j) { j.natija(false); }},
        {"null", [](auto&, auto& j) { j.natija(); }},
        {"not implemented", [](auto&, auto& j) { j.amalgaOshirilmagan(); }},
        // The host's lock never answers with an error; if it does, the start still ends.
        {"error reply", [](auto& c, auto& j) {
             if (c.argumentlar["qulf"].mantiqiyYoki(false)) j.xato("ichki_xato");
             else j.natija(true);
         }},
    };
    for (auto& h : hollar) {
        host.chaqiruvlar.clear();
        host.javob = h.javob;
        EXPECT_EQ(boshla("A"), "QulfXato: Windows qulfi yoqilmadi") << h.nom;
        EXPECT_EQ(yoqlar(), (std::vector<bool>{true, false})) << h.nom;
        EXPECT_EQ(qulf->holat(), QulfHolati::ochiq) << h.nom;
        EXPECT_FALSE(qulf->examId()) << h.nom;
    }

    host.chaqiruvlar.clear();
    host.uzil();  // a platform without the lock service
    EXPECT_EQ(boshla("A"), "QulfXato: Windows qulfi yoqilmadi");
    EXPECT_EQ(boshla(""), "QulfXato: examId bo'sh");
    EXPECT_TRUE(host.chaqiruvlar.empty());
}

// Hazard: the lock call had no time limit, so a host that never answered held the exam start
// at "1" for good.
TEST_F(ExamQulfiTest, JavobBermaganHostQulfniMuddatdaRadEtadi) {
    // Replies kept unanswered: a dropped one would read as "no service".
    std::vector<kanal::UsulJavobi> jim;
    host.javob = [&jim](const kanal::UsulChaqiruvi& c, kanal::UsulJavobi& j) {
        if (c.argumentlar["qulf"].mantiqiyYoki(false))
            jim.push_back(j);
        else
            j.natija(true);
    };
    auto b = kuzat(qulf->boshla(QStringLiteral("A"), yuboruvchi()));
    v->oldinga(PlatformaQulfKanali::javobMuddatiMs - 1);
    EXPECT_FALSE(b->tugadimi());
    v->oldinga(1);
    EXPECT_EQ(b->xatoMatni(), "QulfXato: Windows qulfi yoqilmadi");
    EXPECT_EQ(yoqlar(), (std::vector<bool>{true, false})) << "a late \"on\" is released";
    EXPECT_EQ(qulf->holat(), QulfHolati::ochiq);

    // Turning it off against a host that says nothing ends too, and is off on our side.
    host.javob = [](const kanal::UsulChaqiruvi&, kanal::UsulJavobi& j) { j.natija(true); };
    ASSERT_EQ(boshla("A"), "");
    host.javob = [&jim](const kanal::UsulChaqiruvi&, kanal::UsulJavobi& j) { jim.push_back(j); };
    auto t = kuzat(qulf->tugat());
    v->oldinga(PlatformaQulfKanali::javobMuddatiMs);
    EXPECT_TRUE(t->tugadimi());
    EXPECT_NE(t->xatoMatni().find("javob bermadi"), std::string::npos) << t->xatoMatni();
    EXPECT_EQ(qulf->holat(), QulfHolati::ochiq);
}

TEST_F(ExamQulfiTest, BoshqaUrinishRadEtiladiXuddiShunisiQaytaQulflanadi) {
    EXPECT_EQ(boshla("A"), "");
    EXPECT_EQ(qulf->holat(), QulfHolati::qulflangan);
    EXPECT_EQ(xabarlar, 1);

    EXPECT_EQ(boshla("B"), "QulfXato: boshqa exam (A) tugatilmagan");
    EXPECT_EQ(qulf->examId(), QStringLiteral("A"));
    EXPECT_EQ(qulf->holat(), QulfHolati::qulflangan);

    EXPECT_EQ(boshla("A"), "");
    EXPECT_EQ(qulf->holat(), QulfHolati::qulflangan);
    EXPECT_EQ(yoqlar(), (std::vector<bool>{true, true}));

    auto t = kuzat(qulf->tugat());
    v->oldinga(0);
    EXPECT_TRUE(t->natija);
    EXPECT_EQ(qulf->holat(), QulfHolati::ochiq);
    EXPECT_FALSE(qulf->examId());
    EXPECT_FALSE(qulf->bandmi());
    EXPECT_EQ(boshla("B"), "");
}

// A screen closed during the countdown: the lock must not stay "on" after the host let go.
TEST_F(ExamQulfiTest, BoshlaKutilayotgandaTugatBoshlashniBekorQiladi) {
    auto b = kuzat(qulf->boshla(QStringLiteral("A"), yuboruvchi()));
    auto t = kuzat(qulf->tugat());
    v->oldinga(0);
    EXPECT_EQ(b->xatoMatni(), "QulfXato: Windows qulfi yoqilmadi");
    EXPECT_TRUE(t->natija);
    EXPECT_EQ(qulf->holat(), QulfHolati::ochiq);
    EXPECT_EQ(yoqlar(), (std::vector<bool>{true, false}));
}

TEST_F(ExamQulfiTest, ChiqishJurnalgaYoziladiVaTugatdanKeyinHamYetkaziladi) {
    ASSERT_EQ(boshla("A"), "");
    yiqilsin = 1;
    host.hodisa("chiqildi");  // no arguments: the reason is "fokus"
    v->oldinga(0);
    EXPECT_EQ(qulf->holat(), QulfHolati::chiqildi);
    EXPECT_EQ(xabarlar, 2);
    ASSERT_EQ(yuborilgan.size(), 1u);
    EXPECT_EQ(yuborilgan[0], std::pair(QStringLiteral("A"), QStringLiteral("oyna")));
    const auto y = jurnalda();
    ASSERT_TRUE(y);
    EXPECT_EQ(y->examId, QStringLiteral("A"));
    EXPECT_EQ(y->tafsil, QStringLiteral("fokus"));
    EXPECT_EQ(y->vaqt, v->hozir());

    auto t = kuzat(qulf->tugat());
    v->oldinga(0);
    EXPECT_EQ(qulf->holat(), QulfHolati::ochiq);
    EXPECT_TRUE(qulf->yuborilmoqdami());

    v->oldinga(2999);
    EXPECT_EQ(yuborilgan.size(), 1u);
    auto kut = kuzat(qulf->yuborishniKut());
    v->oldinga(1);
    EXPECT_EQ(yuborilgan.size(), 2u);
    EXPECT_EQ(kut->natija, true);
    EXPECT_FALSE(QFile::exists(jurnalYoli()));
}

TEST_F(ExamQulfiTest, QulfOchiqBolsaChiqishEtiborsiz) {
    host.hodisa("chiqildi", kanal::Qiymat::map({{"sabab", "sessiya"}}));
    v->oldinga(10000);
    EXPECT_EQ(qulf->holat(), QulfHolati::ochiq);
    EXPECT_TRUE(yuborilgan.empty());
    EXPECT_FALSE(QFile::exists(jurnalYoli()));
    EXPECT_EQ(xabarlar, 0);
}

TEST_F(ExamQulfiTest, BeshUrinishUchSoniyaOraliqBilanKeyinJurnaldaQoladi) {
    ASSERT_EQ(boshla("A"), "");
    yiqilsin = 100;
    host.hodisa("chiqildi", kanal::Qiymat::map({{"sabab", "sessiya"}}));
    v->oldinga(0);
    auto kut = kuzat(qulf->yuborishniKut());
    std::vector<std::size_t> soni{yuborilgan.size()};
    for (int i = 1; i < 5; ++i) {
        v->oldinga(2999);
        soni.push_back(yuborilgan.size());
        v->oldinga(1);
        soni.push_back(yuborilgan.size());
    }
    EXPECT_EQ(soni, (std::vector<std::size_t>{1, 1, 2, 2, 3, 3, 4, 4, 5}));
    EXPECT_EQ(kut->natija, false);
    v->oldinga(60000);
    EXPECT_EQ(yuborilgan.size(), 5u);
    ASSERT_TRUE(jurnalda());
    EXPECT_EQ(jurnalda()->tafsil, QStringLiteral("sessiya"));
}

// Closed during the pause between attempts: the next start must send the old verdict first.
TEST_F(ExamQulfiTest, JurnalQaytaIshgaTushgandaKeyingiBoshlashdanOldinYetkaziladi) {
    ASSERT_EQ(boshla("A"), "");
    yiqilsin = 100;
    host.hodisa("chiqildi");
    v->oldinga(1000);
    ASSERT_EQ(yuborilgan.size(), 1u);

    yarat();  // the program is gone; its delivery with it
    v->oldinga(60000);
    yuborilgan.clear();

    auto r = kuzat(qulf->qoldiqniYubor(yuboruvchi()));
    v->oldinga(0);
    EXPECT_EQ(r->natija, false);
    EXPECT_TRUE(QFile::exists(jurnalYoli()));

    yiqilsin = 0;
    r = kuzat(qulf->qoldiqniYubor(yuboruvchi()));
    v->oldinga(0);
    EXPECT_EQ(r->natija, true);
    ASSERT_EQ(yuborilgan.size(), 2u);
    EXPECT_EQ(yuborilgan[1], std::pair(QStringLiteral("A"), QStringLiteral("oyna")));
    EXPECT_FALSE(QFile::exists(jurnalYoli()));

    r = kuzat(qulf->qoldiqniYubor(yuboruvchi()));
    v->oldinga(0);
    EXPECT_EQ(r->natija, true);
    EXPECT_EQ(yuborilgan.size(), 2u);  // nothing left to send
}

TEST(ExamQulfiProviderTest, XizmatsizStandartQulfYoqilmaydi) {
    auto v = sinov::VirtualVaqt::ornat();
    {
        Reyestr r;
        auto q = r.oqi(examQulfiProvider);
        ASSERT_TRUE(q);
        auto k = kuzat(q->boshla(QStringLiteral("A"), [](QString, QString) -> QCoro::Task<> {
            co_return;
        }));
        v->oldinga(0);
        EXPECT_EQ(k->xatoMatni(), "QulfXato: Windows qulfi yoqilmadi");
    }
    VaqtManbai::ornat(nullptr);
}

// The registry's own lock, speech and voice clients talk to the host on the messenger the
// registry is given, not on one the entry routine left somewhere.
TEST(PlatformaMijozlari, StandartlarReyestrdagiMessengerdaGaplashadi) {
    auto v = sinov::VirtualVaqt::ornat();
    {
        sinov::SinovHost qulfHost(PlatformaQulfKanali::kanalNomi);
        kanal::UsulKanali nutqKanali(qulfHost.messenger->host(), KanalNutq::kanalNomi);
        kanal::UsulKanali ovozKanali(qulfHost.messenger->host(), KanalOvoz::kanalNomi);
        std::vector<std::string> kelgan;
        for (kanal::UsulKanali* k : {&nutqKanali, &ovozKanali})
            k->setMethodHandler([&kelgan, k](const kanal::UsulChaqiruvi& c, kanal::UsulJavobi j) {
                kelgan.push_back(k->nom() + " " + c.usul);
                j.natija();
            });
        Reyestr r;
        r.almashtir(platformaMessengerProvider, qulfHost.messenger);
        auto qulf = kuzat(r.oqi(examQulfiProvider)->boshla(
            QStringLiteral("A"), [](QString, QString) -> QCoro::Task<> { co_return; }));
        auto nutq = kuzat(r.oqi(nutqProvider)->tingla({QStringLiteral("yes")}, std::chrono::seconds(1)));
        auto ovoz = kuzat(r.oqi(ovozProvider)->oqi(QStringLiteral("Hi"), QStringLiteral("en-US")));
        v->oldinga(0);
        EXPECT_EQ(qulfHost.usullar(), (std::vector<std::string>{"yoq", "yoq"}));
        EXPECT_EQ(kelgan, (std::vector<std::string>{"uz.zumrak/exam/nutq tingla",
                                                    "uz.zumrak/exam/ovoz oqi"}));
        v->oldinga(10000);
    }
    VaqtManbai::ornat(nullptr);
}

}  // namespace
}  // namespace zumrak
