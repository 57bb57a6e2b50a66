// The exam records read from the server's answers: every rule of the tables, defaults, strict
// timestamps, and the error texts.
#include "app/core/json_oquvchi.h"
#include "app/exam/exam_boshqaruvi.h"
#include "app/exam/exam_rad.h"
#include "app/exam/exam_urinishi.h"
#include "app/exam/javob_natijasi.h"
#include "ortaq/shakl_xatosi_matni.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace zumrak {
namespace {

QJsonObject savolJson() {
    return QJsonObject{
        {"id", "q-7"},
        {"number", 2},
        {"total", 10.9},
        {"type", "TARJIMA_TANLASH"},
        {"prompt", "kitob"},
        {"options", QJsonArray{QJsonObject{{"text", "book"}}, QJsonObject{{"text", "pen"}, {"id", 2}}}},
        {"speakText", "book"},
        {"speakLang", "en-GB"},
        {"issuedAt", "2024-05-01T10:00:00Z"},
        {"deadlineAt", "2024-05-01T15:00:20.250+05:00"},
        {"readMs", 3000},
        {"answerMs", 20000.7},
        {"hideText", true},
        {"sttOptions", QJsonArray{"book", 5, QJsonValue::Null, QJsonObject{{"a", 1}}}},
        {"shart", "Tarjimasini tanlang"},
        {"timed", false},
    };
}

QJsonObject urinishJson() {
    return QJsonObject{
        {"attemptId", "at-1"},      {"status", "JARAYONDA"},     {"totalQuestions", 10},
        {"answeredCount", 1.9},     {"maxMistakes", 2},          {"resumed", true},
        {"questionState", "JONLI"}, {"question", savolJson()},   {"serverNow", "2024-05-01T10:00:01Z"},
    };
}

QJsonObject ozgartir(QJsonObject o, const QString& k, const QJsonValue& v, bool ochir = false) {
    if (ochir)
        o.remove(k);
    else
        o.insert(k, v);
    return o;
}

using sinov::xatosi;

QDateTime utc(const char* m) { return QDateTime::fromString(QString::fromUtf8(m), Qt::ISODateWithMs); }

TEST(ExamEnumlari, WireValuesAndReaders) {
    const std::pair<SavolTuri, const char*> turlar[] = {{SavolTuri::boshJoy, "BOSH_JOY"},
                                                        {SavolTuri::tarjima, "TARJIMA_TANLASH"},
                                                        {SavolTuri::sozKartochka, "SOZ_KARTOCHKA"},
                                                        {SavolTuri::ayting, "AYTING"}};
    for (const auto& [t, s] : turlar) {
        EXPECT_EQ(wire(t), QString::fromUtf8(s));
        EXPECT_EQ(savolTuriOqi(QJsonValue(QString::fromUtf8(s))), t);
    }
    EXPECT_EQ(xatosi([] { savolTuriOqi(QJsonValue("ayting")); }), "noma'lum savol turi: ayting");
    EXPECT_EQ(xatosi([] { savolTuriOqi(QJsonValue(QJsonValue::Null)); }), "noma'lum savol turi: null");

    EXPECT_EQ(savolHolatiOqi(QJsonValue("JONLI")), SavolHolati::jonli);
    EXPECT_EQ(savolHolatiOqi(QJsonValue("BERILMAGAN")), SavolHolati::berilmagan);
    EXPECT_EQ(savolHolatiOqi(QJsonValue("UZILGAN")), SavolHolati::uzilgan);
    for (const QJsonValue& v : {QJsonValue("jonli"), QJsonValue("YOPIQ"), QJsonValue(1), QJsonValue(),
                                QJsonValue(QJsonValue::Undefined), QJsonValue(QJsonArray{"JONLI"})})
        EXPECT_EQ(savolHolatiOqi(v), std::nullopt);
}

TEST(ExamSavoli, ReadsEveryField) {
    const ExamSavoli s = ExamSavoli::oqi(savolJson());
    EXPECT_EQ(s.id, "q-7");
    EXPECT_EQ(s.number, 2);
    EXPECT_EQ(s.total, 10);
    EXPECT_EQ(s.type, SavolTuri::tarjima);
    EXPECT_EQ(s.prompt, QStringLiteral("kitob"));
    EXPECT_EQ(s.options, (QStringList{"book", "pen"}));
    EXPECT_EQ(s.speakText, "book");
    EXPECT_EQ(s.speakLang, "en-GB");
    EXPECT_EQ(s.deadlineAt, utc("2024-05-01T10:00:20.250Z"));
    EXPECT_EQ(s.deadlineAt.timeSpec(), Qt::UTC);
    EXPECT_EQ(s.readMs, 3000);
    EXPECT_EQ(s.answerMs, 20000);
    EXPECT_TRUE(s.hideText);
    // Phrases that are not texts are skipped: "5" or "null" would defeat the fallback to the
    // variants when nothing else is left.
    EXPECT_EQ(s.sttOptions, (QStringList{"book"}));
    EXPECT_EQ(s.shart, QStringLiteral("Tarjimasini tanlang"));
    EXPECT_TRUE(s.muddatsiz);
}

TEST(ExamSavoli, RulesOfTheTable) {
    const QJsonObject s = savolJson();
    struct Holat {
        const char* nom;
        QJsonObject json;
        std::function<void(const ExamSavoli&)> tekshir;
        const char* xato = nullptr;
    };
    QJsonObject oz = s;
    for (const char* k : {"prompt", "options", "speakText", "speakLang", "hideText", "sttOptions", "shart", "timed"})
        oz.remove(QString::fromUtf8(k));
    const Holat jadval[] = {
        {"optional keys absent", oz,
         [](const ExamSavoli& q) {
             EXPECT_FALSE(q.prompt);
             EXPECT_TRUE(q.options.isEmpty());
             EXPECT_EQ(q.speakText, QString());
             EXPECT_EQ(q.speakLang, "en-US");
             EXPECT_FALSE(q.hideText);
             EXPECT_TRUE(q.sttOptions.isEmpty());
             EXPECT_FALSE(q.shart);
             EXPECT_FALSE(q.muddatsiz);
         }},
        {"timed only when exactly false", ozgartir(s, "timed", 0),
         [](const ExamSavoli& q) { EXPECT_FALSE(q.muddatsiz); }},
        {"hideText only when exactly true", ozgartir(s, "hideText", "true"),
         [](const ExamSavoli& q) { EXPECT_FALSE(q.hideText); }},
        {"null options", ozgartir(s, "options", QJsonValue::Null),
         [](const ExamSavoli& q) { EXPECT_TRUE(q.options.isEmpty()); }},
        {"unknown type", ozgartir(s, "type", "YOZING"), {}, "noma'lum savol turi: YOZING"},
        {"option not an object", ozgartir(s, "options", QJsonArray{"book"}), {}, R"("options[0]" obyekt emas: "book")"},
        {"option without text", ozgartir(s, "options", QJsonArray{QJsonObject{}}), {}, R"("options[0].text" yo'q)"},
        {"options not a list", ozgartir(s, "options", "book"), {}, R"("options" ro'yxat emas: "book")"},
        {"sttOptions not a list", ozgartir(s, "sttOptions", 5), {}, R"("sttOptions" ro'yxat emas: 5)"},
        {"issuedAt checked though not kept", ozgartir(s, "issuedAt", "2024-05-01"), {},
         R"("issuedAt" ISO-8601 vaqt emas: "2024-05-01")"},
        {"deadlineAt missing", ozgartir(s, "deadlineAt", {}, true), {}, R"("deadlineAt" yo'q)"},
        {"deadlineAt as a number", ozgartir(s, "deadlineAt", 1714557620), {}, R"("deadlineAt" ISO-8601 vaqt emas: 1714557620)"},
        {"readMs as text", ozgartir(s, "readMs", "3000"), {}, R"("readMs" son emas: "3000")"},
        {"number missing", ozgartir(s, "number", {}, true), {}, R"("number" yo'q)"},
        {"id as number", ozgartir(s, "id", 7), {}, R"("id" matn emas: 7)"},
        {"speakLang null is the default", ozgartir(s, "speakLang", QJsonValue::Null),
         [](const ExamSavoli& q) { EXPECT_EQ(q.speakLang, "en-US"); }},
        {"speakLang as number", ozgartir(s, "speakLang", 1), {}, R"("speakLang" matn emas: 1)"},
    };
    for (const Holat& h : jadval) {
        SCOPED_TRACE(h.nom);
        if (h.xato)
            EXPECT_EQ(xatosi([&] { ExamSavoli::oqi(h.json); }), h.xato);
        else
            h.tekshir(ExamSavoli::oqi(h.json));
    }
}

// Hazard: a number among the recognition phrases became the phrase "5", so the station listened
// for "5" instead of falling back to the variants.
TEST(ExamSavoli, PhrasesThatAreNotTextsFallBackToTheVariants) {
    const QJsonArray stt{" ", 5, QJsonValue::Null, true};
    const ExamSavoli q = ExamSavoli::oqi(ozgartir(savolJson(), "sttOptions", stt));
    EXPECT_EQ(savolGrammatikasi(q), (QStringList{"book", "pen"}));
}

TEST(ExamUrinishi, RulesOfTheTable) {
    const QJsonObject u = urinishJson();
    {
        const ExamUrinishi a = ExamUrinishi::oqi(u);
        EXPECT_EQ(a.attemptId, "at-1");
        EXPECT_EQ(a.answeredCount, 1);
        EXPECT_EQ(a.maxMistakes, 2);
        EXPECT_TRUE(a.resumed);
        EXPECT_EQ(a.questionState, SavolHolati::jonli);
        ASSERT_TRUE(a.question);
        EXPECT_EQ(a.question->id, "q-7");
        EXPECT_EQ(a.serverNow, utc("2024-05-01T10:00:01Z"));
        EXPECT_FALSE(a.result);
        EXPECT_FALSE(a.tugagan());
        EXPECT_FALSE(a.correctCount);
    }
    struct Holat {
        const char* nom;
        QJsonValue json;
        std::function<void(const ExamUrinishi&)> tekshir;
        const char* xato = nullptr;
    };
    const Holat jadval[] = {
        {"maxMistakes absent gives 1", ozgartir(u, "maxMistakes", {}, true),
         [](const ExamUrinishi& a) { EXPECT_EQ(a.maxMistakes, 1); }},
        {"maxMistakes null gives 1", ozgartir(u, "maxMistakes", QJsonValue::Null),
         [](const ExamUrinishi& a) { EXPECT_EQ(a.maxMistakes, 1); }},
        {"correctCount when the server sends it", ozgartir(u, "correctCount", 1),
         [](const ExamUrinishi& a) { EXPECT_EQ(a.correctCount, 1); }},
        {"correctCount of another kind is not said", ozgartir(u, "correctCount", "1"),
         [](const ExamUrinishi& a) { EXPECT_FALSE(a.correctCount); }},
        {"resumed only when exactly true", ozgartir(u, "resumed", 1),
         [](const ExamUrinishi& a) { EXPECT_FALSE(a.resumed); }},
        {"unknown question state reads as none", ozgartir(u, "questionState", "YANGI"),
         [](const ExamUrinishi& a) { EXPECT_FALSE(a.questionState); }},
        {"a question that is not an object is none", ozgartir(u, "question", "q-7"),
         [](const ExamUrinishi& a) { EXPECT_FALSE(a.question); }},
        {"finished", ozgartir(ozgartir(u, "status", "YIQILDI"), "result", QJsonObject{{"status", "YIQILDI"}}),
         [](const ExamUrinishi& a) {
             EXPECT_TRUE(a.tugagan());
             ASSERT_TRUE(a.result);
             EXPECT_FALSE(a.result->otdi);
         }},
        {"a result of another status is none", ozgartir(u, "result", QJsonObject{{"status", "JARAYONDA"}}),
         [](const ExamUrinishi& a) { EXPECT_FALSE(a.result); }},
        {"not an object", QJsonArray{u}, {}, "javob obyekt emas"},
        {"null", QJsonValue(), {}, "javob obyekt emas"},
        {"a bad question fails the attempt", ozgartir(u, "question", ozgartir(savolJson(), "type", "X")), {},
         "noma'lum savol turi: X"},
        {"maxMistakes as text", ozgartir(u, "maxMistakes", "2"), {}, R"("maxMistakes" son emas: "2")"},
        {"totalQuestions as text", ozgartir(u, "totalQuestions", "10"), {}, R"("totalQuestions" son emas: "10")"},
        {"serverNow missing", ozgartir(u, "serverNow", {}, true), {}, R"("serverNow" yo'q)"},
        {"serverNow not ISO", ozgartir(u, "serverNow", "Wed, 01 May 2024 10:00:01 GMT"), {},
         R"("serverNow" ISO-8601 vaqt emas: "Wed, 01 May 2024 10:00:01 GMT")"},
        {"status null", ozgartir(u, "status", QJsonValue::Null), {}, R"("status" matn emas: null)"},
        // The id goes into request paths as one segment; these could not.
        {"attempt id ..", ozgartir(u, "attemptId", ".."), {}, R"("attemptId" yaroqsiz: "..")"},
        {"attempt id empty", ozgartir(u, "attemptId", ""), {}, R"("attemptId" yaroqsiz: "")"},
    };
    for (const Holat& h : jadval) {
        SCOPED_TRACE(h.nom);
        if (h.xato)
            EXPECT_EQ(xatosi([&] { ExamUrinishi::oqi(h.json); }), h.xato);
        else
            h.tekshir(ExamUrinishi::oqi(h.json));
    }
}

TEST(ExamNatijasi, RulesOfTheTable) {
    using N = std::optional<ExamNatijasi>;
    const QJsonObject otdi{{"status", "OTDI"}, {"next", QJsonObject{{"number", 3}}}};
    EXPECT_EQ(ExamNatijasi::oqi(otdi), (N{ExamNatijasi{true, std::nullopt, 0, 0, std::nullopt,
                                                       KeyingiQadam{3, "", ""}, true}}));
    EXPECT_EQ(ExamNatijasi::oqi(ozgartir(otdi, "status", "YIQILDI"))->next, std::nullopt);
    const QJsonObject toliq{{"status", "OTDI"},          {"reason", "xato"},     {"correctCount", 9.5},
                            {"totalQuestions", 10},      {"durationSec", 125.9}, {"retakeNeedsTest", false},
                            {"next", QJsonObject{{"number", 4.2}, {"type", "LUGAT"}, {"topic", "Oila"}}}};
    EXPECT_EQ(ExamNatijasi::oqi(toliq),
              (N{ExamNatijasi{true, QStringLiteral("xato"), 9, 10, 125, KeyingiQadam{4, "LUGAT", "Oila"}, false}}));

    for (const QJsonValue& v : {QJsonValue(), QJsonValue("OTDI"), QJsonValue(QJsonArray{}),
                                QJsonValue(QJsonObject{}), QJsonValue(QJsonObject{{"status", "otdi"}})})
        EXPECT_EQ(ExamNatijasi::oqi(v), std::nullopt);
    // "next" is kept only when its "number" is a number.
    EXPECT_EQ(ExamNatijasi::oqi(ozgartir(otdi, "next", QJsonObject{{"number", "3"}}))->next, std::nullopt);
    EXPECT_EQ(ExamNatijasi::oqi(ozgartir(otdi, "next", 3))->next, std::nullopt);
    EXPECT_TRUE(ExamNatijasi::oqi(ozgartir(otdi, "retakeNeedsTest", "false"))->retakeNeedsTest);
    EXPECT_TRUE(ExamNatijasi::oqi(ozgartir(otdi, "retakeNeedsTest", QJsonValue::Null))->retakeNeedsTest);
    EXPECT_EQ(xatosi([&] { ExamNatijasi::oqi(ozgartir(otdi, "correctCount", "9"), "result"); }),
              R"("result.correctCount" son emas: "9")");
    EXPECT_EQ(xatosi([&] { ExamNatijasi::oqi(ozgartir(otdi, "reason", false)); }), R"("reason" matn emas: false)");
    EXPECT_EQ(xatosi([&] { ExamNatijasi::oqi(ozgartir(otdi, "next", QJsonObject{{"number", 1e12}})); }),
              R"("next.number" son chegaradan tashqari: 1000000000000)");
}

TEST(JavobNatijasi, RulesOfTheTable) {
    const QJsonObject j{{"serverNow", "2024-05-01T10:00:01.5+00:00"}};
    const JavobNatijasi oz = JavobNatijasi::oqi(j);
    EXPECT_TRUE(oz.recognized);
    EXPECT_FALSE(oz.isCorrect);
    EXPECT_FALSE(oz.late);
    EXPECT_EQ(oz.status, "JARAYONDA");
    EXPECT_FALSE(oz.tugadi());
    EXPECT_EQ(oz.serverNow, utc("2024-05-01T10:00:01.500Z"));
    EXPECT_FALSE(oz.result);

    const JavobNatijasi toliq = JavobNatijasi::oqi(ozgartir(
        ozgartir(ozgartir(ozgartir(ozgartir(j, "recognized", false), "isCorrect", true), "late", true), "status",
                 "OTDI"),
        "result", QJsonObject{{"status", "OTDI"}, {"correctCount", 10}}));
    EXPECT_FALSE(toliq.recognized);
    EXPECT_TRUE(toliq.isCorrect);
    EXPECT_TRUE(toliq.late);
    EXPECT_TRUE(toliq.tugadi());
    ASSERT_TRUE(toliq.result);
    EXPECT_EQ(toliq.result->correctCount, 10);

    EXPECT_TRUE(JavobNatijasi::oqi(ozgartir(j, "recognized", 0)).recognized);
    EXPECT_TRUE(JavobNatijasi::oqi(ozgartir(j, "recognized", QJsonValue::Null)).recognized);
    EXPECT_FALSE(JavobNatijasi::oqi(ozgartir(j, "isCorrect", "true")).isCorrect);
    EXPECT_TRUE(JavobNatijasi::oqi(ozgartir(j, "status", "YIQILDI")).tugadi());
    EXPECT_EQ(JavobNatijasi::oqi(ozgartir(j, "status", QJsonValue::Null)).status, "JARAYONDA");
    EXPECT_EQ(xatosi([&] { JavobNatijasi::oqi(ozgartir(j, "answeredCount", "3")); }),
              R"("answeredCount" son emas: "3")");
    EXPECT_EQ(xatosi([&] { JavobNatijasi::oqi(QJsonObject{}); }), R"("serverNow" yo'q)");
    EXPECT_EQ(xatosi([&] { JavobNatijasi::oqi(QJsonValue("ok")); }), "javob obyekt emas");
}

TEST(ExamRad, TextForm) {
    EXPECT_EQ(ExamRad(409, QStringLiteral("X"), QStringLiteral("a; b")).matn(), "ExamRad(409 X: a; b)");
    const ExamRad r(404, std::nullopt, QStringLiteral("HTTP 404"));
    EXPECT_EQ(r.matn(), "ExamRad(404 null: HTTP 404)");
    EXPECT_STREQ(r.what(), "ExamRad(404 null: HTTP 404)");
}

}  // namespace
}  // namespace zumrak
