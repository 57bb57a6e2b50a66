// Exams against a running server: whole attempts, judging, lateness, interruption, reopening.
#include "markaz_jarayoni.h"
#include "shakl.h"

#include "app/exam/exam_natijasi.h"
#include "app/exam/exam_urinishi.h"
#include "app/exam/javob_natijasi.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>

#include <gmock/gmock.h>

using ::testing::IsEmpty;
using zumrak::ExamNatijasi;
using zumrak::ExamUrinishi;
using zumrak::JavobNatijasi;
using zumrak::sinov::MarkazJarayoni;
using zumrak::sinov::shakl::oqilmadi;
namespace shakl = zumrak::sinov::shakl;

namespace {

// A reply's ISO-8601 time in ms since the epoch.
qint64 vaqtMs(const QJsonValue& v) {
    return QDateTime::fromString(v.toString(), Qt::ISODateWithMs).toMSecsSinceEpoch();
}

class MarkazExam : public ::testing::Test {
protected:
    explicit MarkazExam(const QStringList& qoshimcha = {}) : m(qoshimcha) {}

    void SetUp() override {
        ASSERT_TRUE(m.ishlayapti()) << m.xato().toStdString();
        token = m.kir();
        ASSERT_FALSE(token.isEmpty());
    }

    MarkazJarayoni::Javob post(const QString& yol, const QJsonObject& tana = {}, const QString& t = {}) {
        return m.sorov("POST", yol, tana, t.isEmpty() ? token : t);
    }

    QList<QJsonObject> qatorlar(const QString& filtr = "all") {
        const auto j = m.sorov("GET", "/exams/waiting?v=2&limit=200&filter=" + filtr, std::nullopt, token);
        QList<QJsonObject> r;
        for (const QJsonValue& e : j.obj()["items"].toArray()) r << e.toObject();
        return r;
    }
    QJsonObject qator(const QString& studentId) {
        for (const QJsonObject& o : qatorlar())
            if (o["studentId"].toString() == studentId) return o;
        return {};
    }
    // A ready student whose step is of the kind.
    QString tayyor(const QString& turi) {
        for (const QJsonObject& o : qatorlar("ready"))
            if (o["step"].toObject()["type"].toString() == turi) return o["studentId"].toString();
        return {};
    }

    // An attempt reply: the station's reader takes it, and so do the checks it leaves open.
    static void urinishShakli(const QJsonValue& v) {
        EXPECT_EQ(oqilmadi([&] { ExamUrinishi::oqi(v); }), "");
        EXPECT_THAT(shakl::examUrinishi(v), IsEmpty());
    }
    static void natijaShakli(const QJsonValue& v) {
        EXPECT_TRUE(ExamNatijasi::oqi(v).has_value());
        EXPECT_THAT(shakl::examNatijasi(v), IsEmpty());
    }

    QJsonObject boshla(const QString& studentId) {
        const auto j = post("/exams/start", {{"studentId", studentId}, {"deferQuestion", true}});
        EXPECT_EQ(j.holat, 200) << j.tana.toStdString();
        urinishShakli(j.json);
        return j.obj();
    }
    QJsonObject savol(const QString& id) {
        const auto j = post("/exams/" + id + "/question");
        EXPECT_EQ(j.holat, 200) << j.tana.toStdString();
        urinishShakli(j.json);
        EXPECT_EQ(j.obj()["questionState"].toString(), "JONLI");
        EXPECT_TRUE(j.obj()["question"].isObject());
        return j.obj()["question"].toObject();
    }
    QJsonObject kalit(const QString& id) {
        return m.sorov("GET", "/_sinov/urinish/" + id).obj();
    }
    QJsonObject holat(const QString& id) { return m.sorov("GET", "/exams/" + id, std::nullopt, token).obj(); }
    // A wrong answer to the live question.
    QJsonObject xatoJavob(const QString& id, const QJsonObject& q) {
        const QJsonObject k = kalit(id);
        QJsonObject b{{"questionId", q["id"]}, {"deferQuestion", true}};
        if (k.contains("wrongOptionIndex")) b["optionIndex"] = k["wrongOptionIndex"];
        else b["givenAnswer"] = k["wrongAnswer"];
        return b;
    }
    // The right answer to the live question, by index for clicked questions, spoken otherwise.
    QJsonObject togriJavob(const QString& id, const QJsonObject& q) {
        const QJsonObject k = kalit(id);
        QJsonObject b{{"questionId", q["id"]}, {"deferQuestion", true}};
        if (k.contains("optionIndex")) b["optionIndex"] = k["optionIndex"];
        else b["givenAnswer"] = k["givenAnswer"];
        return b;
    }
    MarkazJarayoni::Javob javob(const QString& id, const QJsonObject& tana) {
        const auto j = post("/exams/" + id + "/answer", tana);
        if (j.holat == 200) {
            EXPECT_EQ(oqilmadi([&] { JavobNatijasi::oqi(j.json); }), "");
            EXPECT_THAT(shakl::javobNatijasi(j.json), IsEmpty());
        }
        return j;
    }

    MarkazJarayoni m;
    QString token;
};

TEST_F(MarkazExam, ButunExam_IndeksBilanOtadi) {
    const QString oquvchi = tayyor("GRAMMATIKA");
    ASSERT_FALSE(oquvchi.isEmpty());
    const QJsonObject u = boshla(oquvchi);
    EXPECT_EQ(u["status"].toString(), "JARAYONDA");
    EXPECT_EQ(u["questionState"].toString(), "BERILMAGAN");
    EXPECT_FALSE(u["resumed"].toBool());
    const QString id = u["attemptId"].toString();
    const int jami = u["totalQuestions"].toInt();
    ASSERT_GT(jami, 1);

    QJsonObject oxirgi;
    for (int n = 1; n <= jami; ++n) {
        const QJsonObject q = savol(id);
        EXPECT_EQ(q["number"].toInt(), n);
        EXPECT_EQ(q["total"].toInt(), jami);
        EXPECT_EQ(q["type"].toString(), "BOSH_JOY");
        EXPECT_TRUE(q["prompt"].toString().contains("___"));
        EXPECT_EQ(q["options"].toArray().size(), 4);
        EXPECT_EQ(q["answerMs"].toInt(), 20000);
        const qint64 oyna = QDateTime::fromString(q["deadlineAt"].toString(), Qt::ISODateWithMs).toMSecsSinceEpoch() -
                            QDateTime::fromString(q["issuedAt"].toString(), Qt::ISODateWithMs).toMSecsSinceEpoch();
        EXPECT_EQ(oyna, q["readMs"].toInt() + q["answerMs"].toInt());
        // Asking again delivers the same live question.
        EXPECT_EQ(savol(id)["id"], q["id"]);
        const auto j = javob(id, togriJavob(id, q));
        ASSERT_EQ(j.holat, 200);
        EXPECT_TRUE(j.obj()["isCorrect"].toBool());
        EXPECT_FALSE(j.obj()["late"].toBool());
        EXPECT_EQ(j.obj()["answeredCount"].toInt(), n);
        EXPECT_TRUE(j.obj().value("question").isUndefined());  // deferred
        oxirgi = j.obj();
    }
    EXPECT_EQ(oxirgi["status"].toString(), "OTDI");
    const QJsonObject natija = oxirgi["result"].toObject();
    natijaShakli(natija);
    EXPECT_EQ(natija["correctCount"].toInt(), jami);
    EXPECT_EQ(natija["totalQuestions"].toInt(), jami);
    EXPECT_FALSE(natija["retakeNeedsTest"].toBool());

    const auto holat = m.sorov("GET", "/exams/" + id, std::nullopt, token);
    urinishShakli(holat.json);
    EXPECT_EQ(holat.obj()["result"], oxirgi["result"]);
    // A late finish (a retried time-out) leaves the passed result alone.
    EXPECT_EQ(post("/exams/" + id + "/finish", {{"reason", "vaqt"}}).obj()["result"], oxirgi["result"]);

    const QJsonObject keyin = qator(oquvchi);
    if (natija["next"].isObject()) {
        EXPECT_EQ(keyin["code"].toString(), "TAYYOR");
        EXPECT_EQ(keyin["step"].toObject()["number"], natija["next"].toObject()["number"]);
    } else {
        EXPECT_EQ(keyin["code"].toString(), "YOQ");
    }
}

TEST_F(MarkazExam, KechikkanJavob_YiqitadiQaytaOchishTayyorQiladi) {
    const QString oquvchi = tayyor("LUGAT");
    ASSERT_FALSE(oquvchi.isEmpty());
    const QString id = boshla(oquvchi)["attemptId"].toString();

    // Within the grace after the deadline an answer still counts.
    QJsonObject q = savol(id);
    m.soatniSur(q["readMs"].toInt() + q["answerMs"].toInt() + 1000);
    auto j = javob(id, togriJavob(id, q));
    ASSERT_EQ(j.holat, 200);
    EXPECT_TRUE(j.obj()["isCorrect"].toBool());
    EXPECT_FALSE(j.obj()["late"].toBool());

    q = savol(id);
    m.soatniSur(q["readMs"].toInt() + q["answerMs"].toInt() + 1600);
    j = javob(id, togriJavob(id, q));
    ASSERT_EQ(j.holat, 200);
    EXPECT_TRUE(j.obj()["late"].toBool());
    EXPECT_FALSE(j.obj()["isCorrect"].toBool());
    EXPECT_EQ(j.obj()["status"].toString(), "YIQILDI");
    EXPECT_EQ(j.obj()["result"].toObject()["reason"].toString(), "vaqt");
    EXPECT_EQ(j.obj()["result"].toObject()["correctCount"].toInt(), 1);
    EXPECT_TRUE(j.obj()["result"].toObject()["retakeNeedsTest"].toBool());

    const QJsonObject r = qator(oquvchi);
    EXPECT_EQ(r["code"].toString(), "ERTAGA");
    EXPECT_EQ(r["filter"].toString(), "blocked");
    EXPECT_EQ(r["chip"].toObject()["text"].toString(), "YIQILDI");
    EXPECT_FALSE(r["canStart"].toBool());
    EXPECT_EQ(r["reason"].toObject()["step"], r["step"].toObject()["number"]);
    EXPECT_TRUE(QDate::fromString(r["reason"].toObject()["retakeOn"].toString(), Qt::ISODate).isValid());

    const auto rad = post("/exams/start", {{"studentId", oquvchi}});
    EXPECT_EQ(rad.holat, 409);
    EXPECT_THAT(shakl::rad(rad.json), IsEmpty());

    EXPECT_EQ(post("/exams/reopen", {{"studentId", oquvchi}}).holat, 200);
    EXPECT_EQ(qator(oquvchi)["code"].toString(), "TAYYOR");
    EXPECT_TRUE(qator(oquvchi)["canStart"].toBool());
    const auto ikkinchi = post("/exams/reopen", {{"studentId", oquvchi}});
    EXPECT_EQ(ikkinchi.holat, 409);
    EXPECT_THAT(shakl::rad(ikkinchi.json), IsEmpty());
}

TEST_F(MarkazExam, OvozliJavob_TinishBelgisigaBoqmaydi_NotanishTanilmaydi_YaqiniXato) {
    const QString oquvchi = tayyor("SHADOWING");
    ASSERT_FALSE(oquvchi.isEmpty());
    const QString id = boshla(oquvchi)["attemptId"].toString();
    QJsonObject q = savol(id);
    EXPECT_EQ(q["type"].toString(), "AYTING");
    EXPECT_TRUE(q["hideText"].toBool());
    EXPECT_GE(q["sttOptions"].toArray().size(), 2);
    const QJsonObject k = kalit(id);

    auto aytish = [&](const QString& matn) {
        return javob(id, {{"questionId", q["id"]}, {"givenAnswer", matn}, {"deferQuestion", true}});
    };
    auto j = aytish("qwerty zxcv");
    EXPECT_FALSE(j.obj()["recognized"].toBool());
    EXPECT_EQ(j.obj()["status"].toString(), "JARAYONDA");
    EXPECT_EQ(savol(id)["id"], q["id"]);  // the question stays live

    j = aytish("  " + k["givenAnswer"].toString().toUpper() + "!!  ");
    EXPECT_TRUE(j.obj()["recognized"].toBool());
    EXPECT_TRUE(j.obj()["isCorrect"].toBool());

    q = savol(id);
    j = aytish(kalit(id)["wrongAnswer"].toString());
    EXPECT_TRUE(j.obj()["recognized"].toBool());
    EXPECT_FALSE(j.obj()["isCorrect"].toBool());
    EXPECT_EQ(j.obj()["status"].toString(), "YIQILDI");
    EXPECT_EQ(j.obj()["result"].toObject()["reason"].toString(), "xato");
    // Listen-and-repeat steps have no tablet test to redo.
    EXPECT_FALSE(j.obj()["result"].toObject()["retakeNeedsTest"].toBool());
}

TEST_F(MarkazExam, AloqasizQolganExam_UziladiVaDavomEttiriladi) {
    const QString oquvchi = tayyor("GRAMMATIKA");
    const QString id = boshla(oquvchi)["attemptId"].toString();
    QJsonObject q = savol(id);
    ASSERT_EQ(javob(id, togriJavob(id, q)).holat, 200);
    q = savol(id);

    // A second station may neither take over nor touch a live attempt.
    const QString boshqa = m.kir("+998900000002", "stansiya2-demo");
    EXPECT_EQ(post("/exams/start", {{"studentId", oquvchi}}, boshqa).holat, 409);
    EXPECT_EQ(post("/exams/" + id + "/question", {}, boshqa).holat, 403);

    m.soatniSur(31'000);
    const auto holat = m.sorov("GET", "/exams/" + id, std::nullopt, token);
    EXPECT_EQ(holat.obj()["questionState"].toString(), "UZILGAN");
    EXPECT_EQ(holat.obj()["status"].toString(), "JARAYONDA");
    EXPECT_EQ(post("/exams/" + id + "/answer", {{"questionId", q["id"]}, {"optionIndex", 0}}).holat, 409);

    const QJsonObject r = qator(oquvchi);
    EXPECT_EQ(r["code"].toString(), "UZILGAN");
    EXPECT_TRUE(r["canStart"].toBool());
    EXPECT_EQ(r["resume"].toObject()["fromQuestion"].toInt(), 2);

    // Once interrupted, any station may continue it from the question that was cut off.
    const auto davom = post("/exams/start", {{"studentId", oquvchi}, {"deferQuestion", true}}, boshqa);
    ASSERT_EQ(davom.holat, 200);
    EXPECT_TRUE(davom.obj()["resumed"].toBool());
    EXPECT_EQ(davom.obj()["attemptId"].toString(), id);
    EXPECT_EQ(davom.obj()["answeredCount"].toInt(), 1);
    const auto yangi = post("/exams/" + id + "/question", {}, boshqa);
    EXPECT_EQ(yangi.obj()["question"].toObject()["number"].toInt(), 2);
    EXPECT_NE(yangi.obj()["question"].toObject()["id"], q["id"]);
    EXPECT_EQ(post("/exams/" + id + "/question", {}, token).holat, 403);
}

// Hazard: a student moved to another station erased a failure (the first station's late
// "oyna" was refused with 403) and got a fresh deadline for the question that was cut off.
TEST_F(MarkazExam, KochirilganOquvchi_OldingiStansiyaHukmiQabulQilinadi_QolganVaqtSaqlanadi) {
    const QString oquvchi = tayyor("GRAMMATIKA");
    const QString id = boshla(oquvchi)["attemptId"].toString();
    const QJsonObject q = savol(id);
    const int readMs = q["readMs"].toInt();
    // The student thinks 5 s into the answer window; the last word from the station is then.
    m.soatniSur(readMs + 5000);
    const QJsonObject oxirgi = holat(id);
    ASSERT_EQ(oxirgi["questionState"].toString(), "JONLI");
    // What the question had left at that word, on the centre's own clock (a request takes a
    // few real milliseconds too).
    const qint64 qolgan = vaqtMs(q["deadlineAt"]) - vaqtMs(oxirgi["serverNow"]);
    ASSERT_LE(qolgan, q["answerMs"].toInt() - 5000);
    ASSERT_GT(qolgan, 0);

    const QString ikkinchi = m.kir("+998900000002", "stansiya2-demo");
    // A station that never ran the attempt has no verdict to give.
    EXPECT_EQ(post("/exams/" + id + "/finish", {{"reason", "oyna"}}, ikkinchi).holat, 403);

    m.soatniSur(31'000);
    ASSERT_EQ(holat(id)["questionState"].toString(), "UZILGAN");
    const auto davom = post("/exams/start", {{"studentId", oquvchi}, {"deferQuestion", true}}, ikkinchi);
    ASSERT_EQ(davom.holat, 200);
    ASSERT_TRUE(davom.obj()["resumed"].toBool());
    const QJsonObject yangi = post("/exams/" + id + "/question", {}, ikkinchi).obj()["question"].toObject();
    EXPECT_EQ(yangi["number"].toInt(), 1);
    EXPECT_NE(yangi["id"], q["id"]);
    EXPECT_EQ(yangi["answerMs"].toInt(), qolgan) << "what was left, not a fresh window";
    EXPECT_EQ(vaqtMs(yangi["deadlineAt"]) - vaqtMs(yangi["issuedAt"]),
              yangi["readMs"].toInt() + yangi["answerMs"].toInt())
        << "read afresh";

    // The first station may still not run it, nor drop it without a mark...
    EXPECT_EQ(post("/exams/" + id + "/question", {}, token).holat, 403);
    EXPECT_EQ(post("/exams/" + id + "/finish", {}, token).holat, 403);
    // ...but the window exit it kept while it had no contact is recorded, and ends the attempt.
    const auto kech = post("/exams/" + id + "/finish", {{"reason", "oyna"}}, token);
    ASSERT_EQ(kech.holat, 200) << kech.tana.toStdString();
    EXPECT_EQ(kech.obj()["status"].toString(), "YIQILDI");
    EXPECT_EQ(kech.obj()["result"].toObject()["reason"].toString(), "oyna");
    const QJsonObject ikkinchidaHolat = m.sorov("GET", "/exams/" + id, std::nullopt, ikkinchi).obj();
    EXPECT_EQ(ikkinchidaHolat["status"].toString(), "YIQILDI");
    EXPECT_EQ(qator(oquvchi)["code"].toString(), "ERTAGA");
}

// A question cut off in its reading window keeps a whole answer window; one whose time ran out
// before the last contact comes back with none; cut off again, it keeps what it had left of that.
TEST_F(MarkazExam, UzilganSavol_QolganVaqtOxirgiAloqadanHisoblanadi) {
    const struct {
        const char* nom;
        qint64 oqishdanKeyin;  // when the last contact came, from the end of the reading window
        int kutilgan;
    } hollar[] = {{"o'qish paytida", -500, 20000}, {"vaqt tugagach", 20500, 0}, {"o'rtada", 12000, 8000}};
    const QString ikkinchi = m.kir("+998900000002", "stansiya2-demo");
    // The last contact `keyin` ms after the question was issued, then silence; the answer time
    // the question had left then, on the centre's own clock (requests take real time too).
    auto uzilsin = [&](const QString& id, const QJsonObject& savoli, const QString& t, qint64 keyin) {
        m.soatniSur(keyin);
        const QJsonObject o = m.sorov("GET", "/exams/" + id, std::nullopt, t).obj();
        m.soatniSur(31'000);
        return std::clamp<qint64>(vaqtMs(savoli["deadlineAt"]) - vaqtMs(o["serverNow"]), 0,
                                  savoli["answerMs"].toInt());
    };
    for (const auto& h : hollar) {
        const QString oquvchi = tayyor("GRAMMATIKA");
        ASSERT_FALSE(oquvchi.isEmpty()) << h.nom;
        const QString id = boshla(oquvchi)["attemptId"].toString();
        const QJsonObject birinchi = savol(id);
        const qint64 qolgan = uzilsin(id, birinchi, token, birinchi["readMs"].toInt() + h.oqishdanKeyin);
        EXPECT_LE(qolgan, h.kutilgan) << h.nom;
        EXPECT_GT(qolgan, h.kutilgan - 1000) << h.nom;
        ASSERT_EQ(post("/exams/start", {{"studentId", oquvchi}, {"deferQuestion", true}}, ikkinchi).holat, 200);
        const QJsonObject yangi = post("/exams/" + id + "/question", {}, ikkinchi).obj()["question"].toObject();
        EXPECT_EQ(yangi["answerMs"].toInt(), qolgan) << h.nom;

        const qint64 ikkinchiQolgan = uzilsin(id, yangi, ikkinchi, yangi["readMs"].toInt() + 1000);
        EXPECT_LE(ikkinchiQolgan, std::max<qint64>(0, qolgan - 1000)) << h.nom;
        ASSERT_EQ(post("/exams/start", {{"studentId", oquvchi}, {"deferQuestion", true}}).holat, 200);
        EXPECT_EQ(savol(id)["answerMs"].toInt(), ikkinchiQolgan) << h.nom;
        ASSERT_EQ(post("/exams/" + id + "/finish", {{"reason", "vaqt"}}).holat, 200);
    }
}

// Hazard: silence was measured on the wall clock, so the centre's clock stepping forward (as NTP
// may set it) interrupted exams that had been in touch all along. Only time that really passes
// without a word does; after a restart an attempt counts from the server's start.
TEST_F(MarkazExam, DevorSoatiSakrashiUzmaydi_JimlikUzadi) {
    const QString oquvchi = tayyor("GRAMMATIKA");
    const QString id = boshla(oquvchi)["attemptId"].toString();
    savol(id);
    for (const double ms : {31'000.0, -31'000.0, 600'000.0}) {
        ASSERT_EQ(m.sorov("POST", "/_sinov/soat", QJsonObject{{"sakrashMs", ms}}).holat, 200);
        EXPECT_EQ(holat(id)["questionState"].toString(), "JONLI") << ms;
        EXPECT_EQ(qator(oquvchi)["chip"].toObject()["text"].toString(), "EXAMDA") << ms;
    }
    EXPECT_EQ(m.sorov("POST", "/_sinov/soat", QJsonObject{{"sakrashMs", "1"}}).holat, 400);
    EXPECT_EQ(m.sorov("POST", "/_sinov/soat", QJsonObject{}).holat, 400);

    m.toxtat();
    MarkazJarayoni::Sozlama s;
    s.baza = m.baza();
    MarkazJarayoni qayta(s);
    ASSERT_TRUE(qayta.ishlayapti()) << qayta.xato().toStdString();
    const QString t = qayta.kir();
    const auto holatQayta = [&] { return qayta.sorov("GET", "/exams/" + id, std::nullopt, t).obj(); };
    EXPECT_EQ(holatQayta()["questionState"].toString(), "JONLI") << "a restart is no silence";
    qayta.soatniSur(31'000);
    EXPECT_EQ(holatQayta()["questionState"].toString(), "UZILGAN");
}

TEST_F(MarkazExam, Tugatish_SababsizYangiUrinishIzsizQoladi_OynaYiqitadi) {
    const QString birinchi = tayyor("GRAMMATIKA");
    QString id = boshla(birinchi)["attemptId"].toString();
    auto j = post("/exams/" + id + "/finish");
    EXPECT_EQ(j.holat, 200);
    EXPECT_TRUE(j.obj()["result"].isNull());
    EXPECT_EQ(qator(birinchi)["code"].toString(), "TAYYOR");

    // Without deferQuestion the first question comes with the start.
    const auto u = post("/exams/start", {{"studentId", birinchi}});
    urinishShakli(u.json);
    EXPECT_TRUE(u.obj()["question"].isObject());
    id = u.obj()["attemptId"].toString();
    j = post("/exams/" + id + "/finish", {{"reason", "oyna"}});
    EXPECT_EQ(j.obj()["result"].toObject()["reason"].toString(), "oyna");
    natijaShakli(j.obj()["result"]);
    EXPECT_EQ(qator(birinchi)["code"].toString(), "ERTAGA");

    EXPECT_EQ(post("/exams/" + id + "/finish", {{"reason", "boshqa"}}).holat, 400);
    EXPECT_EQ(post("/exams/yoq-urinish/finish", {{"reason", "oyna"}}).holat, 404);
}

TEST_F(MarkazExam, NotogriJavobSorovlari_400) {
    const QString id = boshla(tayyor("GRAMMATIKA"))["attemptId"].toString();
    const QJsonObject q = savol(id);
    const QList<QJsonObject> tanalar{
        {{"optionIndex", 0}},
        {{"questionId", q["id"]}},
        {{"questionId", q["id"]}, {"optionIndex", 0}, {"givenAnswer", "go"}},
        {{"questionId", q["id"]}, {"optionIndex", 9}},
        {{"questionId", q["id"]}, {"optionIndex", 1.5}},
    };
    for (const QJsonObject& t : tanalar) {
        const auto j = post("/exams/" + id + "/answer", t);
        EXPECT_EQ(j.holat, 400) << j.tana.toStdString();
        EXPECT_THAT(shakl::rad(j.json), IsEmpty());
    }
    EXPECT_EQ(post("/exams/" + id + "/answer", {{"questionId", "eski"}, {"optionIndex", 0}}).holat, 409);
    // None of these counted as an answer.
    EXPECT_EQ(m.sorov("GET", "/exams/" + id, std::nullopt, token).obj()["answeredCount"].toInt(), 0);
}

// The same centre with two wrong answers allowed.
class MarkazExamIkkiXato : public MarkazExam {
protected:
    MarkazExamIkkiXato() : MarkazExam({"--max-mistakes", "2"}) {}
};

// Hazard: the centre failed the attempt on the first wrong answer whatever its rules allowed.
TEST_F(MarkazExamIkkiXato, XatoQoidadagichaKechiriladi_ExamDavomEtadi) {
    const auto royxat = m.sorov("GET", "/exams/waiting?v=2&limit=1", std::nullopt, token);
    EXPECT_EQ(royxat.obj()["rules"].toObject()["maxMistakes"].toInt(), 2);
    QStringList oquvchilar;
    for (const QJsonObject& o : qatorlar("ready"))
        if (o["step"].toObject()["type"].toString() == "GRAMMATIKA") oquvchilar << o["studentId"].toString();
    ASSERT_GE(oquvchilar.size(), 2);

    // One mistake, then right to the end: the exam goes on, and passes.
    QString id = boshla(oquvchilar[0])["attemptId"].toString();
    QJsonObject q = savol(id);
    auto j = javob(id, xatoJavob(id, q));
    EXPECT_FALSE(j.obj()["isCorrect"].toBool());
    EXPECT_EQ(j.obj()["status"].toString(), "JARAYONDA");
    EXPECT_TRUE(j.obj()["result"].isNull());
    const QJsonObject u = holat(id);
    urinishShakli(u);
    EXPECT_EQ(u["answeredCount"].toInt(), 1);
    EXPECT_EQ(u["correctCount"].toInt(), 0);
    EXPECT_EQ(u["maxMistakes"].toInt(), 2);
    const int jami = u["totalQuestions"].toInt();
    for (int n = 2; n <= jami; ++n) {
        q = savol(id);
        EXPECT_EQ(q["number"].toInt(), n);
        j = javob(id, togriJavob(id, q));
        EXPECT_TRUE(j.obj()["isCorrect"].toBool());
    }
    EXPECT_EQ(j.obj()["status"].toString(), "OTDI");
    EXPECT_EQ(j.obj()["result"].toObject()["correctCount"].toInt(), jami - 1);

    // The second mistake fails it.
    id = boshla(oquvchilar[1])["attemptId"].toString();
    javob(id, xatoJavob(id, savol(id)));
    j = javob(id, xatoJavob(id, savol(id)));
    EXPECT_EQ(j.obj()["status"].toString(), "YIQILDI");
    EXPECT_EQ(j.obj()["result"].toObject()["reason"].toString(), "xato");
    EXPECT_EQ(j.obj()["result"].toObject()["correctCount"].toInt(), 0);
}

}  // namespace
