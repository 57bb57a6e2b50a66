/*
 * Tests for Messenger driven by the hand-run Navbat queue, so each test can stop between the steps
 * of an exchange. A message sent from one end reaches the other end's handler only when the queue
 * runs the posted delivery. The reply reaches the sender's callback only on a later step. The
 * fixture keeps the Messenger in a unique_ptr so a test can destroy it while work is still queued.
 * Each test either steps the queue with bittasi or drains it with hammasi, then checks what has
 * arrived.
 */
#include "kanal/messenger.h"
#include "navbat.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace zumrak::kanal {
namespace {

// navbat is declared before m, so m is destroyed first and the executor it was built from still
// exists during its teardown.
class MessengerSinovi : public ::testing::Test {
protected:
    sinov::Navbat navbat;
    std::unique_ptr<Messenger> m = std::make_unique<Messenger>(navbat.ijrochi());
};

// The exchange takes exactly two pieces of work: the delivery, which runs the handler and posts
// the reply, and then the reply itself.
TEST_F(MessengerSinovi, MessageAndReply_ShouldEachArriveThroughTheExecutor) {
    std::vector<Baytlar> kelgan;
    m->host().setHandler("k", [&](const Baytlar& xabar, JavobBer javobBer) {
        kelgan.push_back(xabar);
        javobBer({9, 8});
    });
    std::optional<Javob> javob;
    m->ilova().send("k", {1, 2}, [&](Javob j) { javob = std::move(j); });

    EXPECT_TRUE(kelgan.empty()) << "delivered inside send";
    // First step: runs the delivery, so the handler is called and javobBer posts the reply.
    ASSERT_TRUE(navbat.bittasi());
    EXPECT_EQ(kelgan, (std::vector<Baytlar>{{1, 2}}));
    EXPECT_FALSE(javob) << "reply delivered inside the handler's call";
    // Second step: runs the posted reply into the send callback.
    ASSERT_TRUE(navbat.bittasi());
    ASSERT_TRUE(javob);
    EXPECT_EQ(javob->turi, JavobTuri::javob);
    EXPECT_EQ(javob->baytlar, (Baytlar{9, 8}));
    // Nothing else was posted, so bittasi returns false.
    EXPECT_FALSE(navbat.bittasi());
}

// The handler keeps its JavobBer past its own call and answers later. Only the first answer
// reaches the sender.
TEST_F(MessengerSinovi, LaterReply_ShouldCountOnce) {
    JavobBer saqlangan;
    m->host().setHandler("k", [&](const Baytlar&, JavobBer j) { saqlangan = std::move(j); });
    std::vector<Javob> javoblar;
    m->ilova().send("k", {}, [&](Javob j) { javoblar.push_back(std::move(j)); });
    // Only the delivery runs here; the handler stores the responder without answering.
    navbat.hammasi();
    EXPECT_TRUE(javoblar.empty());

    saqlangan({1});
    saqlangan({2});
    saqlangan = nullptr;  // dropping it after the answer must not add "not implemented"
    navbat.hammasi();
    ASSERT_EQ(javoblar.size(), 1u);
    EXPECT_EQ(javoblar[0].baytlar, Baytlar{1});
}

// A handler that drops its responder unanswered and one that answers with no bytes look the same
// to the sender: a javob reply with empty bytes.
TEST_F(MessengerSinovi, DroppedOrEmptyReply_ShouldMeanNotImplemented) {
    m->host().setHandler("tashla", [](const Baytlar&, JavobBer) {});
    m->host().setHandler("bosh", [](const Baytlar&, JavobBer j) { j({}); });
    for (const char* kanal : {"tashla", "bosh"}) {
        SCOPED_TRACE(kanal);
        std::optional<Javob> javob;
        m->ilova().send(kanal, {1}, [&](Javob j) { javob = std::move(j); });
        navbat.hammasi();
        ASSERT_TRUE(javob);
        EXPECT_EQ(javob->turi, JavobTuri::javob);
        EXPECT_TRUE(javob->baytlar.empty());
    }
}

// Three ways to have no receiver, all reported as ishlovchiYoq: a handler only on the sender's own
// end, a handler cleared by setting nullptr, and a name never registered.
TEST_F(MessengerSinovi, NoHandlerOnTheOtherEnd_ShouldBeReportedAsSuch) {
    // A handler on the sender's own end does not hear its own messages.
    m->ilova().setHandler("k", [](const Baytlar&, JavobBer j) { j({1}); });
    m->host().setHandler("olinadi", [](const Baytlar&, JavobBer j) { j({1}); });
    m->host().setHandler("olinadi", nullptr);

    for (const char* kanal : {"k", "olinadi", "hech"}) {
        SCOPED_TRACE(kanal);
        std::optional<Javob> javob;
        m->ilova().send(kanal, {1}, [&](Javob j) { javob = std::move(j); });
        // Even this answer is posted rather than given inside send.
        EXPECT_FALSE(javob);
        navbat.hammasi();
        ASSERT_TRUE(javob);
        EXPECT_EQ(javob->turi, JavobTuri::ishlovchiYoq);
    }
}

// host().send takes no reply callback, so each message costs one queued delivery and nothing more.
TEST_F(MessengerSinovi, HostToApp_ShouldDeliverEventsWithoutReply) {
    std::vector<Baytlar> ilovada;
    m->ilova().setHandler("k", [&](const Baytlar& x, JavobBer) { ilovada.push_back(x); });
    m->host().send("k", {5});
    m->host().send("k", {6});
    EXPECT_TRUE(ilovada.empty());
    EXPECT_EQ(navbat.hammasi(), 2u);  // the two deliveries, and no reply work
    EXPECT_EQ(ilovada, (std::vector<Baytlar>{{5}, {6}}));
}

// First case: the Messenger is destroyed while the delivery is still queued, and the queued work
// then runs into nothing.
TEST_F(MessengerSinovi, NothingArrives_AfterTheMessengerIsGone) {
    int chaqirildi = 0;
    m->host().setHandler("k", [&](const Baytlar&, JavobBer j) {
        ++chaqirildi;
        j({1});
    });
    bool javobKeldi = false;
    m->ilova().send("k", {}, [&](Javob) { javobKeldi = true; });
    m.reset();
    navbat.hammasi();
    EXPECT_EQ(chaqirildi, 0);
    EXPECT_FALSE(javobKeldi);

    // Gone after the handler answered but before the reply ran: the reply is dropped too.
    m = std::make_unique<Messenger>(navbat.ijrochi());
    m->host().setHandler("k", [](const Baytlar&, JavobBer j) { j({1}); });
    m->ilova().send("k", {}, [&](Javob) { javobKeldi = true; });
    // This step runs the handler, which posts the reply; the Messenger is then destroyed before
    // that reply runs.
    ASSERT_TRUE(navbat.bittasi());
    m.reset();
    navbat.hammasi();
    EXPECT_FALSE(javobKeldi);
}

// An event loop that throws its queue away on shutdown must not be handed new work from inside
// that teardown, nor may the sender hear "not implemented" for a message that never arrived.
TEST_F(MessengerSinovi, WorkDroppedByTheExecutor_ShouldPostNothing) {
    m->host().setHandler("k", [](const Baytlar&, JavobBer j) { j({1}); });
    bool javobKeldi = false;
    m->ilova().send("k", {}, [&](Javob) { javobKeldi = true; });
    // The single queued item is the delivery.
    ASSERT_EQ(navbat.ishlar.size(), 1u);
    // clear destroys the queued function without calling it.
    navbat.ishlar.clear();
    // Destroying the unrun work must itself post nothing, such as a substitute reply.
    EXPECT_TRUE(navbat.ishlar.empty());
    navbat.hammasi();
    EXPECT_FALSE(javobKeldi);
}

}  // namespace
}  // namespace zumrak::kanal
