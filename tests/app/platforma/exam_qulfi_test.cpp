#include "app/core/aloqa_xatosi.h"
#include "app/core/fayl.h"
#include "app/platforma/exam_qulfi.h"
#include "app/platforma/kanal_nutq.h"
#include "app/platforma/kanal_ovoz.h"
#include "app/platforma/platforma_qulf_kanali.h"
#include "ortaq/virtual_vaqt.h"
#include "sinov_fayl.h"
#include "sinov_host.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zumrak {
namespace {

using sinov::kuzat;
using sinov::oqiFayl;
using sinov::yozFayl;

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
            if (t->otish) t->otish();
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
    std::function<void()> otish;  // what a failing send throws (a plain error when empty)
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
    // Locked, left, and the failed first attempt (the operator's screen shows why it waits).
    EXPECT_EQ(xabarlar, 3);
    EXPECT_FALSE(qulf->qoldiqXatosi().isEmpty());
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

// Only a refusal that no retry can change settles a verdict; one that depends on who asks or on
// the server's state keeps it (hazard: a student moved to another station erased the failure).
TEST_F(ExamQulfiTest, FaqatQaytaUrinishOzgartirmaydiganRadYetkazilganHisoblanadi) {
    const struct {
        const char* nom;
        std::function<void()> ot;
        bool yetkazildi;
    } hollar[] = {
        {"409 ended", [] { throw HukmRadEtildi(409, QStringLiteral("Urinish tugagan")); }, true},
        {"404 unknown", [] { throw HukmRadEtildi(404, QStringLiteral("Topilmadi")); }, true},
        {"410 gone", [] { throw HukmRadEtildi(410, QStringLiteral("O'chirilgan")); }, true},
        {"401", [] { throw HukmRadEtildi(401, QStringLiteral("Token eskirgan")); }, false},
        {"403 another station", [] { throw HukmRadEtildi(403, QStringLiteral("Boshqa stansiya")); }, false},
        {"500", [] { throw HukmRadEtildi(500, QStringLiteral("Ichki xato")); }, false},
        {"503", [] { throw HukmRadEtildi(503, QStringLiteral("Band")); }, false},
        {"time-out", [] { throw AloqaXatosi(AloqaXatoTuri::server, QStringLiteral("javob kelmadi")); }, false},
        {"offline", [] { throw AloqaXatosi(AloqaXatoTuri::oflayn, QStringLiteral("ulanmadi")); }, false},
    };
    for (const auto& h : hollar) {
        QFile::remove(jurnalYoli());
        yarat();
        yuborilgan.clear();
        ASSERT_EQ(boshla("A"), "") << h.nom;
        otish = h.ot;
        yiqilsin = 100;
        host.hodisa("chiqildi");
        v->oldinga(20000);
        EXPECT_EQ(yuborilgan.size(), h.yetkazildi ? 1u : 5u) << h.nom;
        EXPECT_EQ(QFile::exists(jurnalYoli()), !h.yetkazildi) << h.nom;
        EXPECT_EQ(qulf->qoldiqXatosi().isEmpty(), h.yetkazildi) << h.nom;
        // The next start tries again, and refuses while the refusal lasts.
        auto r = kuzat(qulf->qoldiqniYubor(yuboruvchi()));
        v->oldinga(0);
        EXPECT_EQ(r->natija, h.yetkazildi) << h.nom;
        if (!h.yetkazildi) {
            EXPECT_TRUE(qulf->qoldiqXatosi().startsWith(QStringLiteral("Exam A natijasi (\"oyna\") serverga yetmadi: ")))
                << h.nom << " " << qulf->qoldiqXatosi().toStdString();
        }
    }
    EXPECT_EQ(qulf->qoldiqXatosi(),
              QStringLiteral("Exam A natijasi (\"oyna\") serverga yetmadi: internet yo'q"));
    otish = [] { throw HukmRadEtildi(403, QStringLiteral("Boshqa stansiya")); };
    yiqilsin = 1;
    auto r = kuzat(qulf->qoldiqniYubor(yuboruvchi()));
    v->oldinga(0);
    EXPECT_EQ(qulf->qoldiqXatosi(),
              QStringLiteral("Exam A natijasi (\"oyna\") serverga yetmadi: server rad etdi (403): Boshqa stansiya"));
    r = kuzat(qulf->qoldiqniYubor(yuboruvchi()));  // the refusal is over
    v->oldinga(0);
    EXPECT_EQ(r->natija, true);
    EXPECT_TRUE(qulf->qoldiqXatosi().isEmpty());
    EXPECT_FALSE(QFile::exists(jurnalYoli()));
}

// A time-out is kept until the centre has it, like a window exit, and only one verdict goes
// per attempt.
TEST_F(ExamQulfiTest, VaqtHukmiOynaKabiJurnalgaYoziladi) {
    ASSERT_EQ(boshla("A"), "");
    yiqilsin = 100;
    qulf->yiqildi(QStringLiteral("vaqt"));
    v->oldinga(0);
    EXPECT_EQ(qulf->holat(), QulfHolati::qulflangan);
    EXPECT_TRUE(qulf->yuborilmoqdami());
    ASSERT_TRUE(jurnalda());
    EXPECT_EQ(jurnalda()->sabab, QStringLiteral("vaqt"));
    host.hodisa("chiqildi");  // the student leaves during the failure display
    qulf->yiqildi(QStringLiteral("vaqt"));
    v->oldinga(60000);
    EXPECT_EQ(qulf->holat(), QulfHolati::chiqildi);
    EXPECT_EQ(yuborilgan, (std::vector<std::pair<QString, QString>>(5, {QStringLiteral("A"), QStringLiteral("vaqt")})));
    EXPECT_EQ(jurnalda()->sabab, QStringLiteral("vaqt"));

    yarat();  // the next run on this station
    yiqilsin = 0;
    yuborilgan.clear();
    auto r = kuzat(qulf->qoldiqniYubor(yuboruvchi()));
    v->oldinga(0);
    EXPECT_EQ(r->natija, true);
    EXPECT_EQ(yuborilgan, (std::vector<std::pair<QString, QString>>{{QStringLiteral("A"), QStringLiteral("vaqt")}}));
    EXPECT_FALSE(QFile::exists(jurnalYoli()));

    // Unlocked there is no attempt to fail.
    qulf->yiqildi(QStringLiteral("vaqt"));
    v->oldinga(10000);
    EXPECT_EQ(yuborilgan.size(), 1u);
}

// Hazard: the host waits for this answer before the session ends; the verdict must be on disk
// by the time it arrives.
TEST_F(ExamQulfiTest, ChiqishgaJavobJurnalYozilgachKeladi) {
    ASSERT_EQ(boshla("A"), "");
    yiqilsin = 100;
    std::optional<bool> jurnalBor;
    host.kanal.chaqir("chiqildi", kanal::Qiymat::map({{"sabab", "sessiya"}}), [&](kanal::Konvert k) {
        EXPECT_TRUE(k.okmi());
        jurnalBor = QFile::exists(jurnalYoli());
    });
    v->oldinga(0);
    EXPECT_EQ(jurnalBor, true);
    ASSERT_TRUE(jurnalda());
    EXPECT_EQ(jurnalda()->tafsil, QStringLiteral("sessiya"));
    v->oldinga(60000);  // the delivery runs out its retries, so no coroutine outlives the test
}

// A journal that cannot take a verdict stops the exam before the student is locked in, and
// says why.
TEST_F(ExamQulfiTest, JurnalYozilmasaQulfYoqilmaydiSababiAytiladi) {
    yozFayl(dir.filePath("fayl"), "papka emas");
    qulf.reset();
    qulf = std::make_unique<ExamQulfi>(kanal, std::make_shared<FaylQulfJurnali>(dir.filePath("fayl/papka")));
    auto k = kuzat(qulf->boshla(QStringLiteral("A"), yuboruvchi()));
    v->oldinga(0);
    ASSERT_TRUE(k->xato);
    try {
        std::rethrow_exception(k->xato);
    } catch (const QulfXato& e) {
        EXPECT_EQ(e.turi(), QulfXato::Turi::jurnal);
        EXPECT_TRUE(e.xabar().startsWith(QStringLiteral("Natijalar jurnali yozilmaydi: papka yaratilmadi ")))
            << e.xabar().toStdString();
    }
    EXPECT_TRUE(host.chaqiruvlar.empty()) << "the host is not asked";
    EXPECT_EQ(qulf->holat(), QulfHolati::ochiq);
}

// The journal became unwritable during the exam (the disk filled up): the verdict stays in
// memory and the next start delivers it first.
TEST_F(ExamQulfiTest, JurnalgaSigmaganHukmXotiradaQoladi) {
    struct SigmaydiganJurnal final : QulfJurnali {
        XotiraQulfJurnali ichki;
        bool sigmaydi = false;
        QCoro::Task<std::optional<KutilayotganYiqilish>> oqi() override { return ichki.oqi(); }
        QCoro::Task<> yoz(KutilayotganYiqilish y) override {
            if (sigmaydi) throw FaylXatosi("disk to'la");
            co_await ichki.yoz(std::move(y));
        }
        QCoro::Task<> ochir() override { return ichki.ochir(); }
    };
    auto j = std::make_shared<SigmaydiganJurnal>();
    qulf.reset();  // the old one lets go of the channel's handler first
    qulf = std::make_unique<ExamQulfi>(kanal, j);
    ASSERT_EQ(boshla("A"), "");
    j->sigmaydi = true;
    yiqilsin = 100;
    host.hodisa("chiqildi");
    v->oldinga(60000);
    EXPECT_EQ(yuborilgan.size(), 5u);
    auto r = kuzat(qulf->qoldiqniYubor(yuboruvchi()));
    v->oldinga(0);
    EXPECT_EQ(r->natija, false);
    yiqilsin = 0;
    r = kuzat(qulf->qoldiqniYubor(yuboruvchi()));
    v->oldinga(0);
    EXPECT_EQ(r->natija, true);
    EXPECT_EQ(yuborilgan.back(), std::pair(QStringLiteral("A"), QStringLiteral("oyna")));
    r = kuzat(qulf->qoldiqniYubor(yuboruvchi()));
    v->oldinga(0);
    EXPECT_EQ(yuborilgan.size(), 7u) << "delivered once";
}

TEST_F(ExamQulfiTest, OqilmaydiganJurnalBoshlashniToxtatadiBuzuqChetgaOlinadi) {
    ASSERT_TRUE(QDir().mkpath(jurnalYoli()));  // there, but no file that can be read
    auto r = kuzat(qulf->qoldiqniYubor(yuboruvchi()));
    v->oldinga(0);
    EXPECT_EQ(r->natija, false);
    EXPECT_TRUE(qulf->qoldiqXatosi().startsWith(QStringLiteral("qulf-jurnal.json o'qilmadi: ")))
        << qulf->qoldiqXatosi().toStdString();
    EXPECT_EQ(xabarlar, 1);

    ASSERT_TRUE(QDir().rmdir(jurnalYoli()));
    yozFayl(jurnalYoli(), "{\"examId\": \"A\", kesilgan");
    r = kuzat(qulf->qoldiqniYubor(yuboruvchi()));
    v->oldinga(0);
    EXPECT_EQ(r->natija, true) << "nothing can be sent from it; it is kept for a technician";
    ASSERT_TRUE(qulf->chetgaOlinganJurnal());
    EXPECT_EQ(oqiFayl(*qulf->chetgaOlinganJurnal()), QByteArray("{\"examId\": \"A\", kesilgan"));
    EXPECT_TRUE(qulf->qoldiqXatosi().isEmpty());
    EXPECT_EQ(xabarlar, 3) << "the operator's screen hears of both";
    EXPECT_TRUE(yuborilgan.empty());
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
