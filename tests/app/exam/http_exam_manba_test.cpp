// The exam client against a real server on 127.0.0.1: the exact request of every operation,
// how answers are judged by status, the single resend after a refreshed token, and replies of
// the wrong shape.
#include "app/exam/http_exam_manba.h"

#include "app/core/http_auth_tarmoq.h"
#include "app/core/stansiya_sessiyasi.h"
#include "ortaq/kirgan_sessiya.h"
#include "ortaq/kutib_ol.h"
#include "ortaq/sinov_server.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <functional>

namespace zumrak {
namespace {

using sinov::KelganSorov;
using sinov::SinovJavob;
using sinov::SinovServer;
using sinov::kirganSessiya;
using sinov::stansiya;

QJsonObject urinish(const QString& id = QStringLiteral("at-1")) {
    return QJsonObject{{"attemptId", id},       {"status", "JARAYONDA"}, {"totalQuestions", 10},
                       {"answeredCount", 0},    {"questionState", "BERILMAGAN"},
                       {"serverNow", "2024-05-01T10:00:00Z"}};
}

QJsonObject hukm() { return QJsonObject{{"isCorrect", true}, {"serverNow", "2024-05-01T10:00:00Z"}}; }


// The outcome of an operation as one text: "ok", or the error's text form.
template <class T>
std::string natija(QCoro::Task<T> t) {
    try {
        sinov::kutibOl(std::move(t), 15000);
        return "ok";
    } catch (const AloqaXatosi& e) {
        return e.matn().toStdString();
    } catch (const ExamRad& e) {
        return e.matn().toStdString();
    } catch (const std::exception& e) {
        return std::string("boshqa: ") + e.what();
    }
}

TEST(HttpExamManba, FormsAddressesUnderTheExamBase) {
    for (const char* asos : {"https://m.example/api", "https://m.example/api/", "https://m.example/api//"}) {
        const HttpExamManba m(stansiya(QUrl(QString::fromUtf8(asos))));
        EXPECT_EQ(m.manzil(QStringLiteral("start")).toEncoded(), "https://m.example/api/exams/start") << asos;
    }
    EXPECT_EQ(HttpExamManba::segment(QStringLiteral("a/b c?#%")), "a%2Fb%20c%3F%23%25");
    EXPECT_EQ(HttpExamManba::segment(QStringLiteral("at-1.x_~")), "at-1.x_~");
    for (const char* yomon : {"", ".", ".."})
        EXPECT_THROW(HttpExamManba::segment(QString::fromUtf8(yomon)), std::invalid_argument) << yomon;
}

TEST(HttpExamManba, SendsTheExactRequestOfEveryOperation) {
    SinovServer server;
    auto sessiya = kirganSessiya(server);
    server.ishlovchi = [](const KelganSorov& k) -> std::optional<SinovJavob> {
        if (k.yol.endsWith(u"/answer")) return SinovJavob::json(200, hukm());
        if (k.yol.endsWith(u"/finish"))
            return SinovJavob::json(200, QJsonObject{{"result", QJsonObject{{"status", "OTDI"}}}});
        if (k.yol.endsWith(u"/reopen")) return SinovJavob::matn(204, "");
        return SinovJavob::json(200, urinish());
    };
    HttpExamManba m(stansiya(server.asos(QStringLiteral("/api//")), sessiya));
    const QString id = QStringLiteral("at 1/2");
    struct Holat {
        std::function<std::string()> amal;
        const char* usul;
        const char* yol;
        const char* tana;  // nullptr: no body at all
    };
    const Holat jadval[] = {
        {[&] { return natija(m.boshla(QStringLiteral("s-1"))); }, "POST", "/api/exams/start",
         R"({"studentId":"s-1","deferQuestion":true})"},
        {[&] { return natija(m.savol(id)); }, "POST", "/api/exams/at%201%2F2/question", nullptr},
        {[&] { return natija(m.javob(id, QStringLiteral("q-1"), 2)); }, "POST", "/api/exams/at%201%2F2/answer",
         R"({"questionId":"q-1","optionIndex":2,"deferQuestion":true})"},
        {[&] { return natija(m.nutqJavob(id, QStringLiteral("q-1"), QStringLiteral("I'm \"fine\""))); }, "POST",
         "/api/exams/at%201%2F2/answer", R"({"questionId":"q-1","givenAnswer":"I'm \"fine\"","deferQuestion":true})"},
        {[&] { return natija(m.tugat(id, QStringLiteral("vaqt"))); }, "POST", "/api/exams/at%201%2F2/finish",
         R"({"reason":"vaqt"})"},
        {[&] { return natija(m.tugat(id)); }, "POST", "/api/exams/at%201%2F2/finish", "{}"},
        {[&] { return natija(m.holat(id)); }, "GET", "/api/exams/at%201%2F2", nullptr},
        {[&] { return natija(m.qaytaOch(QStringLiteral("s-1"))); }, "POST", "/api/exams/reopen",
         R"({"studentId":"s-1"})"},
    };
    for (const Holat& h : jadval) {
        SCOPED_TRACE(std::string(h.usul) + " " + h.yol);
        const qsizetype oldin = server.sorovlar().size();
        EXPECT_EQ(h.amal(), "ok");
        ASSERT_EQ(server.sorovlar().size(), oldin + 1);
        const KelganSorov& k = server.sorovlar().last();
        EXPECT_EQ(k.usul, h.usul);
        EXPECT_EQ(k.yol.toStdString(), h.yol);
        EXPECT_TRUE(k.sorov.isEmpty());
        EXPECT_EQ(k.sarlavha("accept"), "application/json");
        EXPECT_EQ(k.sarlavha("authorization"), "Bearer a1");
        if (h.tana) {
            EXPECT_EQ(k.tana.toStdString(), h.tana);
            EXPECT_EQ(k.sarlavha("content-type"), "application/json; charset=utf-8");
        } else {
            EXPECT_TRUE(k.tana.isEmpty());
            EXPECT_EQ(k.sarlavhaSoni("content-type"), 0);
        }
    }
}

TEST(HttpExamManba, ReturnsTheRecordsOfTheAnswers) {
    SinovServer server;
    HttpExamManba m(stansiya(server.asos()));
    server.navbat(QStringLiteral("/api/exams/start"), SinovJavob::json(200, urinish(QStringLiteral("at-9"))));
    const ExamUrinishi u = sinov::kutibOl(m.boshla(QStringLiteral("s-1")));
    EXPECT_EQ(u.attemptId, "at-9");
    EXPECT_EQ(u.questionState, SavolHolati::berilmagan);

    server.navbat(QStringLiteral("/api/exams/at-9/answer"), SinovJavob::json(200, hukm()));
    EXPECT_TRUE(sinov::kutibOl(m.javob(QStringLiteral("at-9"), QStringLiteral("q"), 0)).isCorrect);

    const QString finish = QStringLiteral("/api/exams/at-9/finish");
    server.navbat(finish, SinovJavob::json(200, QJsonObject{{"result", QJsonObject{{"status", "OTDI"},
                                                                                 {"correctCount", 10}}}}));
    const auto n = sinov::kutibOl(m.tugat(QStringLiteral("at-9"), QStringLiteral("vaqt")));
    ASSERT_TRUE(n);
    EXPECT_EQ(n->correctCount, 10);
    // Not an object, no result, an empty body: the finish went through, without a result.
    for (const SinovJavob& j : {SinovJavob::json(200, QJsonArray{1}), SinovJavob::json(200, QJsonObject{}),
                                SinovJavob::matn(200, ""), SinovJavob::matn(200, "\"tamom\"")}) {
        server.navbat(finish, j);
        EXPECT_EQ(sinov::kutibOl(m.tugat(QStringLiteral("at-9"))), std::nullopt);
    }
}

TEST(HttpExamManba, JudgesAnswersByStatus) {
    SinovServer server;
    HttpExamManba m(stansiya(server.asos()));
    const QString start = QStringLiteral("/api/exams/start");
    struct Holat {
        SinovJavob javob;
        const char* boshla;   // outcome of `boshla`
        const char* qaytaOch; // outcome of `qaytaOch` with the same answer
    };
    const Holat jadval[] = {
        {SinovJavob::json(200, urinish()), "ok", "ok"},
        {SinovJavob::json(201, urinish()), "ok", "ok"},
        {SinovJavob::matn(200, ""), "AloqaXatosi(server: javob shakli noto'g'ri: javob obyekt emas)", "ok"},
        {SinovJavob::matn(200, "<html/>"), "AloqaXatosi(server: javob shakli noto'g'ri)",
         "AloqaXatosi(server: javob shakli noto'g'ri)"},
        {SinovJavob::matn(200, "null"), "AloqaXatosi(server: javob shakli noto'g'ri)",
         "AloqaXatosi(server: javob shakli noto'g'ri)"},
        {SinovJavob::json(401, QJsonObject{{"error", "X"}}), "AloqaXatosi(server: HTTP 401)", "AloqaXatosi(server: HTTP 401)"},
        {SinovJavob::json(408, QJsonObject{}), "AloqaXatosi(server: HTTP 408)", "AloqaXatosi(server: HTTP 408)"},
        {SinovJavob::json(429, QJsonObject{{"message", "sekin"}}), "AloqaXatosi(server: HTTP 429)",
         "AloqaXatosi(server: HTTP 429)"},
        {SinovJavob::json(500, QJsonObject{{"message", "x"}}), "AloqaXatosi(server: HTTP 500)", "AloqaXatosi(server: HTTP 500)"},
        {SinovJavob::matn(503, "band"), "AloqaXatosi(server: HTTP 503)", "AloqaXatosi(server: HTTP 503)"},
        {SinovJavob::json(400, QJsonObject{{"error", "BAD"}, {"message", "Talaba topilmadi"}}),
         "ExamRad(400 BAD: Talaba topilmadi)", "ExamRad(400 BAD: Talaba topilmadi)"},
        {SinovJavob::json(409, QJsonObject{{"error", "X"}, {"message", QJsonArray{"a", "b"}}}), "ExamRad(409 X: a; b)",
         "ExamRad(409 X: a; b)"},
        {SinovJavob::json(422, QJsonObject{{"message", QJsonArray{"a", 2, QJsonValue::Null}}}), "ExamRad(422 null: a; 2; null)",
         "ExamRad(422 null: a; 2; null)"},
        {SinovJavob::matn(404, "topilmadi"), "ExamRad(404 null: HTTP 404)", "ExamRad(404 null: HTTP 404)"},
        {SinovJavob::json(403, QJsonObject{{"error", 5}, {"message", 5}}), "ExamRad(403 null: HTTP 403)",
         "ExamRad(403 null: HTTP 403)"},
        {SinovJavob::json(410, QJsonArray{QJsonObject{{"message", "ichida"}}}), "ExamRad(410 null: HTTP 410)",
         "ExamRad(410 null: HTTP 410)"},
        {SinovJavob::json(499, QJsonObject{{"message", ""}}), "ExamRad(499 null: )", "ExamRad(499 null: )"},
    };
    for (const Holat& h : jadval) {
        SCOPED_TRACE(h.javob.holat);
        server.navbat(start, h.javob);
        EXPECT_EQ(natija(m.boshla(QStringLiteral("s"))), h.boshla);
        server.navbat(QStringLiteral("/api/exams/reopen"), h.javob);
        EXPECT_EQ(natija(m.qaytaOch(QStringLiteral("s"))), h.qaytaOch);
    }
}

TEST(HttpExamManba, ResendsOnceAfterARefreshedToken) {
    SinovServer server;
    auto sessiya = kirganSessiya(server);
    const QString answer = QStringLiteral("/api/exams/at-1/answer");
    const QString refresh = QStringLiteral("/api/auth/refresh");
    HttpExamManba m(stansiya(server.asos(), sessiya));

    server.navbat(answer, SinovJavob::json(401, QJsonObject{}));
    server.navbat(answer, SinovJavob::json(200, hukm()));
    server.navbat(refresh, SinovJavob::json(200, QJsonObject{{"accessToken", "a2"}, {"refreshToken", "r2"}}));
    EXPECT_EQ(natija(m.javob(QStringLiteral("at-1"), QStringLiteral("q"), 1)), "ok");
    QList<KelganSorov> kelgan = server.sorovlar(answer);
    ASSERT_EQ(kelgan.size(), 2);
    EXPECT_EQ(kelgan[0].sarlavha("authorization"), "Bearer a1");
    EXPECT_EQ(kelgan[1].sarlavha("authorization"), "Bearer a2");
    EXPECT_EQ(kelgan[1].tana, kelgan[0].tana);
    EXPECT_EQ(kelgan[1].usul, "POST");
    EXPECT_EQ(server.sorovlar(refresh).size(), 1);

    // The second 401 is final: no third send, the caller sees HTTP 401.
    server.navbat(answer, SinovJavob::json(401, QJsonObject{}));
    server.navbat(answer, SinovJavob::json(401, QJsonObject{}));
    server.navbat(refresh, SinovJavob::json(200, QJsonObject{{"accessToken", "a3"}, {"refreshToken", "r3"}}));
    EXPECT_EQ(natija(m.javob(QStringLiteral("at-1"), QStringLiteral("q"), 1)), "AloqaXatosi(server: HTTP 401)");
    EXPECT_EQ(server.sorovlar(answer).size(), 4);
    EXPECT_EQ(server.sorovlar(refresh).size(), 2);

    // A refresh the server refuses: no resend.
    server.navbat(answer, SinovJavob::json(401, QJsonObject{}));
    server.navbat(refresh, SinovJavob::json(500, QJsonObject{}));
    EXPECT_EQ(natija(m.javob(QStringLiteral("at-1"), QStringLiteral("q"), 1)), "AloqaXatosi(server: HTTP 401)");
    EXPECT_EQ(server.sorovlar(answer).size(), 5);
}

TEST(HttpExamManba, EveryBadShapeIsAServerError) {
    SinovServer server;
    HttpExamManba m(stansiya(server.asos()), HttpMuddatlar{2000, 2000, 2000});
    const QString holat = QStringLiteral("/api/exams/at-1");
    auto bilan = [](QJsonObject o, const char* k, QJsonValue v) {
        o.insert(QString::fromUtf8(k), v);
        return o;
    };
    QJsonObject savol{{"id", "q"},      {"number", 1},  {"total", 2},
                      {"type", "YANGI"}, {"issuedAt", "2024-05-01T10:00:00Z"},
                      {"deadlineAt", "2024-05-01T10:00:20Z"}, {"readMs", 1}, {"answerMs", 1}};
    const QByteArray katta = "{\"attemptId\":\"" + QByteArray(5 * 1024 * 1024, 'x') + "\"}";
    struct Holat {
        SinovJavob javob;
        const char* kutilgan;
    };
    const Holat jadval[] = {
        {SinovJavob::json(200, bilan(urinish(), "question", savol)),
         "AloqaXatosi(server: javob shakli noto'g'ri: noma'lum savol turi: YANGI)"},
        {SinovJavob::json(200, bilan(urinish(), "answeredCount", "0")),
         "AloqaXatosi(server: javob shakli noto'g'ri: \"answeredCount\" son emas: \"0\")"},
        {SinovJavob::json(200, bilan(urinish(), "totalQuestions", 1e100)),
         "AloqaXatosi(server: javob shakli noto'g'ri: \"totalQuestions\" son chegaradan tashqari: 1e+100)"},
        {SinovJavob::json(200, bilan(urinish(), "serverNow", QJsonValue::Null)),
         "AloqaXatosi(server: javob shakli noto'g'ri: \"serverNow\" ISO-8601 vaqt emas: null)"},
        {SinovJavob::json(200, bilan(urinish(), "attemptId", QJsonObject{{"id", QJsonValue::Null}})),
         "AloqaXatosi(server: javob shakli noto'g'ri: \"attemptId\" matn emas: {\"id\":null})"},
        {SinovJavob::json(200, QJsonArray{urinish()}), "AloqaXatosi(server: javob shakli noto'g'ri: javob obyekt emas)"},
        {SinovJavob::matn(200, "{\"attemptId\":Infinity}"), "AloqaXatosi(server: javob shakli noto'g'ri)"},
        {SinovJavob::matn(200, katta), "AloqaXatosi(server: javob shakli noto'g'ri: \"status\" yo'q)"},
        {SinovJavob::matn(200, "{\"attemptId\":\"\xC3\x28\"}"), "AloqaXatosi(server: noto'g'ri UTF-8 ketma-ketligi)"},
        {SinovJavob::qiliq(SinovJavob::Xulq::holatdanOldinJim), "AloqaXatosi(server: javob vaqti tugadi)"},
    };
    for (const Holat& h : jadval) {
        server.navbat(holat, h.javob);
        EXPECT_EQ(natija(m.holat(QStringLiteral("at-1"))), h.kutilgan);
    }
    // Hazard: a finish the server took, with a result of the wrong shape, was reported as a
    // failure, and the lock sent its done verdict again and again. It is taken, without a result.
    server.navbat(QStringLiteral("/api/exams/at-1/finish"),
                  SinovJavob::json(200, QJsonObject{{"result", QJsonObject{{"status", "OTDI"}, {"correctCount", "9"}}}}));
    EXPECT_EQ(sinov::kutibOl(m.tugat(QStringLiteral("at-1"), QStringLiteral("oyna"))), std::nullopt);
}

TEST(HttpExamManba, RefusesAnAttemptIdThatIsNotOnePathSegment) {
    SinovServer server;
    HttpExamManba m(stansiya(server.asos()));
    EXPECT_EQ(natija(m.savol(QStringLiteral(".."))), "boshqa: urinish raqami yo'l bo'lagi bo'la olmaydi");
    EXPECT_EQ(natija(m.holat(QString())), "boshqa: urinish raqami yo'l bo'lagi bo'la olmaydi");
    EXPECT_TRUE(server.sorovlar().isEmpty());
}

TEST(ExamManbaProvider, FailsUntilStartupGivesIt) {
    Reyestr r;
    try {
        r.oqi(examManbaProvider);
        ADD_FAILURE();
    } catch (const HolatXatosi& e) {
        EXPECT_STREQ(e.what(), "examManbaProvider berilmagan");
    }
    auto m = std::make_shared<HttpExamManba>(stansiya(QUrl(QStringLiteral("http://h/api"))));
    r.almashtir(examManbaProvider, std::shared_ptr<ExamManba>(m));
    EXPECT_EQ(r.oqi(examManbaProvider).get(), m.get());
}

}  // namespace
}  // namespace zumrak
