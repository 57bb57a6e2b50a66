// The station's real clients against a running server: the session signs in, the waiting-list
// client reads pages, the exam client carries a whole exam to its pass.
#include "markaz_jarayoni.h"

#include "app/core/http_auth_tarmoq.h"
#include "app/core/stansiya.h"
#include "app/core/stansiya_sessiyasi.h"
#include "app/exam/http_exam_manba.h"
#include "app/royxat/http_tester_manba.h"
#include "ortaq/kutib_ol.h"

#include <QSet>

#include <algorithm>

#include <gtest/gtest.h>

namespace zumrak {
namespace {

using sinov::MarkazJarayoni;

// Signs in through the real session client and hands the session to the Stansiya that the list and
// exam clients read their address and token from.
class MarkazStansiya : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m.ishlayapti()) << m.xato().toStdString();
        const QUrl api(m.api());
        sessiya = std::make_shared<StansiyaSessiyasi>(std::nullopt, std::make_shared<HttpAuthTarmoq>(api),
                                                      QStringLiteral("+998900000001"));
        // kutibOl blocks up to 15 s on the asynchronous sign-in; after it a token must be present.
        sinov::kutibOl(sessiya->kir(QStringLiteral("stansiya1-demo")), 15000);
        ASSERT_TRUE(sessiya->joriyToken().has_value());
        stansiya.api = api;
        stansiya.sessiya = sessiya;
    }

    MarkazJarayoni m;
    std::shared_ptr<StansiyaSessiyasi> sessiya;
    Stansiya stansiya;
};

TEST_F(MarkazStansiya, RoyxatMijozi_SahifalarniKursorBilanOqiydi) {
    HttpTesterManba manba(stansiya);
    // All rows, page size 50, empty query, no cursor.
    const RoyxatSahifasi birinchi = sinov::kutibOl(manba.royxat(Filtr::hammasi, 50, QString()), 15000);
    EXPECT_EQ(birinchi.items.size(), 50);
    EXPECT_GE(birinchi.count(Filtr::hammasi), 120);
    EXPECT_EQ(birinchi.count(Filtr::hammasi), birinchi.count(Filtr::tayyor) + birinchi.count(Filtr::uzilgan) +
                                                  birinchi.count(Filtr::bugunEmas));
    EXPECT_EQ(birinchi.rules, (Qoidalar{1, 20}));
    ASSERT_TRUE(birinchi.nextCursor.has_value());

    const RoyxatSahifasi ikkinchi =
        sinov::kutibOl(manba.royxat(Filtr::hammasi, 50, QString(), birinchi.nextCursor), 15000);
    ASSERT_FALSE(ikkinchi.items.isEmpty());
    QSet<QString> idlar;
    for (const Oquvchi& o : birinchi.items + ikkinchi.items) idlar << o.studentId;
    EXPECT_EQ(idlar.size(), birinchi.items.size() + ikkinchi.items.size());

    // The query goes out as the station writes it and is matched the server's way.
    const RoyxatSahifasi topilgan = sinov::kutibOl(manba.royxat(Filtr::hammasi, 50, QStringLiteral("o'g'il")), 15000);
    ASSERT_FALSE(topilgan.items.isEmpty());
    EXPECT_EQ(topilgan.matched, topilgan.items.size());
    EXPECT_TRUE(topilgan.items.first().fullName.contains(QStringLiteral("Oʻgʻil")));
}

TEST_F(MarkazStansiya, ExamMijozi_ButunExamniIndeksBilanOtadi) {
    HttpTesterManba royxat(stansiya);
    const RoyxatSahifasi tayyorlar = sinov::kutibOl(royxat.royxat(Filtr::tayyor, 50, QString()), 15000);
    const Oquvchi* oquvchi = nullptr;
    // Keeps the last ready student whose next step is grammar.
    for (const Oquvchi& o : tayyorlar.items)
        if (o.step && o.step->type == QadamTuri::grammatika) oquvchi = &o;
    ASSERT_NE(oquvchi, nullptr);

    HttpExamManba manba(stansiya);
    // The client's start defers the first question, so the attempt arrives without one.
    const ExamUrinishi u = sinov::kutibOl(manba.boshla(oquvchi->studentId), 15000);
    EXPECT_EQ(u.status, "JARAYONDA");
    EXPECT_FALSE(u.resumed);
    EXPECT_EQ(u.questionState, SavolHolati::berilmagan);
    EXPECT_FALSE(u.question.has_value());  // the client defers the first question
    EXPECT_EQ(u.totalQuestions, oquvchi->step->questions);
    ASSERT_GT(u.totalQuestions, 1);

    std::optional<JavobNatijasi> oxirgi;
    for (int n = 1; n <= u.totalQuestions; ++n) {
        // Each savol call hands out the next question, numbered from 1 up to totalQuestions.
        const ExamUrinishi s = sinov::kutibOl(manba.savol(u.attemptId), 15000);
        ASSERT_TRUE(s.question.has_value()) << n;
        const ExamSavoli& q = *s.question;
        EXPECT_EQ(q.number, n);
        EXPECT_EQ(q.type, SavolTuri::boshJoy);
        EXPECT_EQ(q.options.size(), 4);
        EXPECT_EQ(q.answerMs, 20000);
        EXPECT_GT(q.deadlineAt, s.serverNow);
        // The test-mode route reveals the correct option; -1 when it is missing fails the next
        // assert.
        const int togri = m.sorov("GET", "/_sinov/urinish/" + u.attemptId).obj()["optionIndex"].toInt(-1);
        ASSERT_GE(togri, 0);
        oxirgi = sinov::kutibOl(manba.javob(u.attemptId, q.id, togri), 15000);
        EXPECT_TRUE(oxirgi->isCorrect) << n;
        EXPECT_FALSE(oxirgi->late);
        // Only the answer to the last question ends the exam.
        EXPECT_EQ(oxirgi->tugadi(), n == u.totalQuestions);
    }
    ASSERT_TRUE(oxirgi.has_value());
    EXPECT_EQ(oxirgi->status, "OTDI");
    ASSERT_TRUE(oxirgi->result.has_value());
    EXPECT_TRUE(oxirgi->result->otdi);
    EXPECT_EQ(oxirgi->result->correctCount, u.totalQuestions);
    EXPECT_EQ(oxirgi->result->totalQuestions, u.totalQuestions);
    EXPECT_FALSE(oxirgi->result->retakeNeedsTest);

    const ExamUrinishi yakun = sinov::kutibOl(manba.holat(u.attemptId), 15000);
    EXPECT_TRUE(yakun.tugagan());
    // Reading the state after the pass returns the same result the last answer carried.
    EXPECT_EQ(yakun.result, oxirgi->result);
    // A retried time-out after the pass leaves the result as it was.
    EXPECT_EQ(sinov::kutibOl(manba.tugat(u.attemptId, QStringLiteral("vaqt")), 15000), oxirgi->result);

    // A refusal reaches the station as the server's code and message.
    try {
        // Reopening a passed student must throw ExamRad; reaching the next line means no refusal
        // came.
        sinov::kutibOl(manba.qaytaOch(oquvchi->studentId), 15000);
        ADD_FAILURE() << "o'tgan o'quvchi qayta ochildi";
    } catch (const ExamRad& e) {
        EXPECT_EQ(e.kod, 409);
        EXPECT_TRUE(e.error.has_value());
        EXPECT_FALSE(e.message.isEmpty());
    }

    // The list shows the student's next step, or nothing left to test.
    const RoyxatSahifasi keyin = sinov::kutibOl(royxat.royxat(Filtr::hammasi, 50, oquvchi->fullName), 15000);
    // A name search may return other students, so the row is found by id.
    const auto qator = std::find_if(keyin.items.begin(), keyin.items.end(),
                                    [&](const Oquvchi& o) { return o.studentId == oquvchi->studentId; });
    ASSERT_NE(qator, keyin.items.end());
    // With a next step the row is ready at that step's number; without one the student has nothing
    // left to test.
    if (oxirgi->result->next) {
        EXPECT_EQ(qator->code, TesterKodi::tayyor);
        ASSERT_TRUE(qator->step.has_value());
        EXPECT_EQ(qator->step->number, oxirgi->result->next->number);
    } else {
        EXPECT_EQ(qator->code, TesterKodi::yoq);
    }
}

}  // namespace
}  // namespace zumrak
