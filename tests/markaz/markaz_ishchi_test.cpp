// Slow work off the serving thread: a long synthesis or password digest must not hold another
// station's request, least of all an answer racing its deadline.
#include "markaz_jarayoni.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>

#include <gmock/gmock.h>

using zumrak::sinov::MarkazJarayoni;

namespace {

void faylYoz(const QString& yol, const QByteArray& matn) {
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(matn);
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Runs the event loop until the condition holds or the time is up.
template <class F>
bool kut(F&& shart, int ms) {
    QElapsedTimer t;
    t.start();
    while (!shart() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return shart();
}

QNetworkReply* postJonat(QNetworkAccessManager& tarmoq, const QString& url, const QJsonObject& tana,
                         const QString& token = {}) {
    QNetworkRequest r{QUrl(url)};
    r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json; charset=utf-8"));
    if (!token.isEmpty()) r.setRawHeader("authorization", "Bearer " + token.toUtf8());
    return tarmoq.post(r, QJsonDocument(tana).toJson(QJsonDocument::Compact));
}

TEST(MarkazIshchi, UzunSintezPaytidaJavobVaqtidaBaholanadi) {
    // Stand-ins for the synthesiser and the encoder: the first says it started, then takes 5 s.
    QTemporaryDir soxta;
    faylYoz(soxta.filePath("espeak-ng"),
            "#!/bin/sh\n"
            "touch \"$(dirname \"$0\")/boshlandi\"\n"
            "while [ $# -gt 0 ]; do [ \"$1\" = -w ] && wav=\"$2\"; shift; done\n"
            "cat >/dev/null\n"
            "sleep 5\n"
            "printf RIFF >\"$wav\"\n");
    faylYoz(soxta.filePath("lame"), "#!/bin/sh\nprintf 'ID3\\003\\000\\000\\000\\000\\000\\000sekin'\n");
    MarkazJarayoni::Sozlama s;
    s.muhit.insert("PATH", soxta.path() + ":" + s.muhit.value("PATH"));
    MarkazJarayoni m(s);
    ASSERT_TRUE(m.ishlayapti()) << m.xato().toStdString();
    const QString token = m.kir();
    ASSERT_FALSE(token.isEmpty());

    QString oquvchi;
    for (const QJsonValue& e :
         m.sorov("GET", "/exams/waiting?v=2&limit=200&filter=ready", std::nullopt, token).obj()["items"].toArray())
        if (e["step"]["type"].toString() == "LUGAT") oquvchi = e["studentId"].toString();
    ASSERT_FALSE(oquvchi.isEmpty());
    const QString id = m.sorov("POST", "/exams/start", QJsonObject{{"studentId", oquvchi}, {"deferQuestion", true}},
                               token)
                           .obj()["attemptId"]
                           .toString();
    const QJsonObject q = m.sorov("POST", "/exams/" + id + "/question", QJsonObject{}, token).obj()["question"].toObject();
    ASSERT_FALSE(q.isEmpty());
    // 1.5 s to the deadline and 1.5 s of grace after it: far less than the synthesis takes.
    m.soatniSur(q["readMs"].toInt() + q["answerMs"].toInt() - 1500);

    QNetworkAccessManager tarmoq;
    QNetworkReply* ovoz = postJonat(tarmoq, m.api() + "/ovoz", {{"matn", "A text that takes long to say"}}, token);
    ASSERT_TRUE(kut([&] { return QFile::exists(soxta.filePath("boshlandi")); }, 15000)) << "sintez boshlanmadi";

    const QJsonObject kalit = m.sorov("GET", "/_sinov/urinish/" + id).obj();
    const auto j = m.sorov("POST", "/exams/" + id + "/answer",
                           QJsonObject{{"questionId", q["id"]}, {"optionIndex", kalit["optionIndex"]}, {"deferQuestion", true}},
                           token);
    EXPECT_FALSE(ovoz->isFinished()) << "sintez javobdan oldin tugadi — sinov hech narsani ko'rsatmaydi";
    ASSERT_EQ(j.holat, 200) << j.tana.toStdString();
    EXPECT_FALSE(j.obj()["late"].toBool());
    EXPECT_TRUE(j.obj()["isCorrect"].toBool());

    // The synthesis still finishes and is delivered.
    ASSERT_TRUE(kut([&] { return ovoz->isFinished(); }, 20000));
    EXPECT_EQ(ovoz->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_TRUE(ovoz->readAll().startsWith("ID3"));
    delete ovoz;
}

TEST(MarkazIshchi, UzunParolXeshiPaytidaBoshqaSorovKutmaydi) {
    // A token from a fast server, then the same centre with a costly digest.
    MarkazJarayoni tez;
    ASSERT_TRUE(tez.ishlayapti()) << tez.xato().toStdString();
    const QString token = tez.kir();
    ASSERT_FALSE(token.isEmpty());
    tez.toxtat();

    QTemporaryDir jurnalPapka;
    MarkazJarayoni::Sozlama s;
    s.baza = tez.baza();
    s.qoshimcha = QStringList{"--parol-takrori", "4000000"};
    s.jurnal = jurnalPapka.filePath("markaz.log");
    MarkazJarayoni m(s);
    ASSERT_TRUE(m.ishlayapti()) << m.xato().toStdString();

    // An unknown telephone still costs a digest at the current count (seconds here).
    QNetworkAccessManager tarmoq;
    QNetworkReply* kirish = postJonat(tarmoq, m.api() + "/auth/login",
                                      {{"phone", "+998901234567"}, {"password", "taxmin"}, {"deviceLabel", "x"}});
    kut([] { return false; }, 300);
    const auto royxat = m.sorov("GET", "/exams/waiting?v=2&limit=1", std::nullopt, token);
    EXPECT_EQ(royxat.holat, 200);
    EXPECT_FALSE(kirish->isFinished()) << "ro'yxat parol xeshini kutib qoldi";
    // The sign-in still being worked on is in the log already: logged when it arrived.
    QFile f(s.jurnal);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString jurnal = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(jurnal.contains(" POST /api/auth/login keldi\n")) << jurnal.toStdString();
    EXPECT_FALSE(jurnal.contains(" POST /api/auth/login 4")) << jurnal.toStdString();
    EXPECT_TRUE(jurnal.contains(" GET /api/exams/waiting keldi\n")) << jurnal.toStdString();
    EXPECT_TRUE(jurnal.contains(" GET /api/exams/waiting 200 ")) << jurnal.toStdString();

    ASSERT_TRUE(kut([&] { return kirish->isFinished(); }, 60000));
    EXPECT_EQ(kirish->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401);
    delete kirish;
}

}  // namespace
