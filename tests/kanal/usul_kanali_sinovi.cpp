/*
 * Tests for UsulKanali, the method layer over Messenger. The app-side object sends a method name
 * and arguments on a named channel. The host-side object decodes the call into an UsulChaqiruvi
 * and hands its handler an UsulJavobi to answer with. The answer returns as a Konvert whose turi
 * is one of natija, xato, amalgaOshirilmagan, ishlovchiYoq or buzilgan. Events travel from host to
 * app as calls with no reply. Both objects share one Messenger on one channel name, and the host
 * object sits in a unique_ptr so tests can destroy and replace it.
 */
#include "kanal/usul_kanali.h"
#include "navbat.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace zumrak::kanal {
namespace {

constexpr const char* kanalNomi = "uz.zumrak/exam/sinov";

class UsulKanaliSinovi : public ::testing::Test {
protected:
    sinov::Navbat navbat;
    // m needs navbat, and both channel objects need m, so the declaration order fixes the
    // construction order.
    Messenger m{navbat.ijrochi()};
    UsulKanali ilova{m.ilova(), kanalNomi};
    std::unique_ptr<UsulKanali> host = std::make_unique<UsulKanali>(m.host(), kanalNomi);

    // Sends one call and checks that nothing is answered inside chaqir. It then drains the queue
    // and returns the answer, or a default Konvert if none came, so the test goes on and reports
    // the failed expectations.
    Konvert chaqir(const std::string& usul, const Qiymat& args = {}) {
        std::optional<Konvert> javob;
        ilova.chaqir(usul, args, [&](Konvert k) { javob = std::move(k); });
        EXPECT_FALSE(javob) << "answered inside the call";
        navbat.hammasi();
        EXPECT_TRUE(javob) << "never answered";
        return javob ? *javob : Konvert{};
    }
};

TEST_F(UsulKanaliSinovi, Call_ShouldReachTheHandler_AndBringBackItsAnswer) {
    std::vector<UsulChaqiruvi> kelgan;
    // Routes on the method name: yoq returns its qulf argument, band returns an error carrying
    // code, message and details, and any other name is explicitly not implemented.
    host->setMethodHandler([&](const UsulChaqiruvi& c, UsulJavobi j) {
        kelgan.push_back(c);
        if (c.usul == "yoq")
            j.natija(c.argumentlar["qulf"].mantiqiyYoki(false));
        else if (c.usul == "band")
            j.xato("band", std::string("Qurilma band"), Qiymat::map({{"n", 2}}));
        else
            j.amalgaOshirilmagan();
    });

    const Konvert ok = chaqir("yoq", Qiymat::map({{"qulf", true}}));
    EXPECT_EQ(ok.turi, KonvertTuri::natija);
    EXPECT_EQ(ok.natija, Qiymat(true));
    ASSERT_EQ(kelgan.size(), 1u);
    EXPECT_EQ(kelgan[0].usul, "yoq");
    EXPECT_EQ(kelgan[0].argumentlar, Qiymat::map({{"qulf", true}}));

    const Konvert xato = chaqir("band");
    EXPECT_EQ(xato.turi, KonvertTuri::xato);
    EXPECT_EQ(xato.kod, "band");
    EXPECT_EQ(xato.xabar, "Qurilma band");
    EXPECT_EQ(xato.tafsilot["n"].butun(), 2);

    // An explicit amalgaOshirilmagan arrives as its own kind rather than as an error.
    EXPECT_EQ(chaqir("boshqa").turi, KonvertTuri::amalgaOshirilmagan);
}

// A handler that discards its UsulJavobi gives the same result as an explicit amalgaOshirilmagan.
TEST_F(UsulKanaliSinovi, HandlerDroppingTheAnswer_ShouldMeanNotImplemented) {
    host->setMethodHandler([](const UsulChaqiruvi&, UsulJavobi) {});
    EXPECT_EQ(chaqir("holat").turi, KonvertTuri::amalgaOshirilmagan);
}

// With no method handler ever set, the reply is ishlovchiYoq and the message quotes the channel
// name.
TEST_F(UsulKanaliSinovi, MissingService_ShouldBeNoHandler) {
    const Konvert k = chaqir("holat");
    EXPECT_EQ(k.turi, KonvertTuri::ishlovchiYoq);
    EXPECT_EQ(k.xabar, "\"uz.zumrak/exam/sinov\" kanalida ishlovchi yo'q");

    host->setMethodHandler([](const UsulChaqiruvi&, UsulJavobi j) { j.natija(); });
    host->setMethodHandler(nullptr);
    // Setting a handler and then clearing it with nullptr counts as having none.
    EXPECT_EQ(chaqir("holat").turi, KonvertTuri::ishlovchiYoq);
}

// hodisaYubor delivers to the app side's method handler as an ordinary UsulChaqiruvi; the
// UsulJavobi is left unused.
TEST_F(UsulKanaliSinovi, HostEvents_ShouldReachTheAppHandler) {
    std::vector<UsulChaqiruvi> hodisalar;
    ilova.setMethodHandler([&](const UsulChaqiruvi& c, UsulJavobi) { hodisalar.push_back(c); });
    host->hodisaYubor("chiqildi", Qiymat::map({{"sabab", "fokus"}}));
    EXPECT_TRUE(hodisalar.empty());
    EXPECT_EQ(navbat.hammasi(), 1u);  // no reply travels back for an event
    ASSERT_EQ(hodisalar.size(), 1u);
    EXPECT_EQ(hodisalar[0].usul, "chiqildi");
    EXPECT_EQ(hodisalar[0].argumentlar["sabab"].matn(), "fokus");
}

// First case: raw bytes are sent through Messenger, bypassing UsulKanali. The host side cannot
// read a method call from them and answers with an encoded xato envelope coded xabar_buzilgan,
// read back here with decodeEnvelope.
TEST_F(UsulKanaliSinovi, BadBytesEitherWay_ShouldBecomeErrorsNotCrashes) {
    // A call that is not a method call.
    host->setMethodHandler([](const UsulChaqiruvi&, UsulJavobi j) { j.natija(); });
    std::optional<Javob> xom;
    m.ilova().send(kanalNomi, {3, 1}, [&](Javob j) { xom = std::move(j); });
    navbat.hammasi();
    ASSERT_TRUE(xom);
    const Konvert k = decodeEnvelope(xom->baytlar);
    EXPECT_EQ(k.turi, KonvertTuri::xato);
    EXPECT_EQ(k.kod, "xabar_buzilgan");
    EXPECT_NE(k.xabar.value_or("").find("usul nomi"), std::string::npos);

    // A reply that is not an envelope.
    m.host().setHandler(kanalNomi, [](const Baytlar&, JavobBer j) { j({0, 7, 9}); });
    // Second case: a raw Messenger handler has taken over the channel name and answers bytes that
    // are not an envelope, so the app side reports buzilgan instead of failing.
    const Konvert buzuq = chaqir("holat");
    EXPECT_EQ(buzuq.turi, KonvertTuri::buzilgan);
    EXPECT_NE(buzuq.xabar.value_or("").find("Xabarni o'qib bo'lmadi"), std::string::npos);
}

// An exception from the handler becomes an ichki_xato error carrying what(). A result that cannot
// be encoded becomes a kodlab_bolmadi error.
TEST_F(UsulKanaliSinovi, HandlerFailures_ShouldBeAnsweredAsErrors) {
    host->setMethodHandler([](const UsulChaqiruvi& c, UsulJavobi j) {
        if (c.usul == "otadi") throw std::runtime_error("dvigatel yiqildi");
        j.natija(Qiymat::map({{"tashxis", "\xFF"}}));  // not UTF-8
    });
    const Konvert otdi = chaqir("otadi");
    EXPECT_EQ(otdi.kod, "ichki_xato");
    EXPECT_EQ(otdi.xabar, "dvigatel yiqildi");

    const Konvert kodlanmadi = chaqir("holat");
    EXPECT_EQ(kodlanmadi.turi, KonvertTuri::xato);
    EXPECT_EQ(kodlanmadi.kod, "kodlab_bolmadi");
}

// A service that goes away must never have its handler (which captured it) called again.
TEST_F(UsulKanaliSinovi, DestroyedChannelObject_ShouldNotCallItsHandler) {
    int chaqirildi = 0;
    host->setMethodHandler([&](const UsulChaqiruvi&, UsulJavobi j) {
        ++chaqirildi;
        j.natija();
    });
    std::optional<Konvert> javob;
    ilova.chaqir("holat", {}, [&](Konvert k) { javob = std::move(k); });
    // The host object is destroyed while the call's delivery is still queued.
    host.reset();
    navbat.hammasi();
    EXPECT_EQ(chaqirildi, 0);
    ASSERT_TRUE(javob);
    // The caller still gets an answer, and it is amalgaOshirilmagan rather than ishlovchiYoq.
    EXPECT_EQ(javob->turi, KonvertTuri::amalgaOshirilmagan);

    // A new channel object on the same name takes over.
    host = std::make_unique<UsulKanali>(m.host(), kanalNomi);
    host->setMethodHandler([](const UsulChaqiruvi&, UsulJavobi j) { j.natija(1); });
    EXPECT_EQ(chaqir("holat").natija, Qiymat(1));
}

}  // namespace
}  // namespace zumrak::kanal
