// `zumrak_exam --tayyorlik` as a technician runs it: the real program with its own services, a
// private user folder, and the real demo centre on loopback. The microphone is a WAV file
// (there is no capture device here); the session watch of the lock has no D-Bus login session
// here, so the lock only warns, which does not change the exit code.
#include "markaz_jarayoni.h"
#include "ortaq/sinov_imzo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace zumrak {
namespace {

using sinov::MarkazJarayoni;

// Half a second of silence, 16 kHz mono 16-bit PCM.
QByteArray jimlikWav() {
    const quint32 namunalar = 8000;
    const quint32 hajm = namunalar * 2;
    QByteArray b;
    auto u32 = [&b](quint32 v) { for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&b](quint16 v) { b.append(char(v & 0xFF)); b.append(char(v >> 8)); };
    b.append("RIFF");
    u32(36 + hajm);
    b.append("WAVEfmt ");
    u32(16);
    u16(1);      // PCM
    u16(1);      // mono
    u32(16000);  // rate
    u32(32000);  // bytes a second
    u16(2);
    u16(16);
    b.append("data");
    u32(hajm);
    b.append(QByteArray(int(hajm), '\0'));
    return b;
}

bool yoz(const QString& yol, const QByteArray& baytlar) {
    QDir().mkpath(QFileInfo(yol).path());
    QFile f(yol);
    return f.open(QIODevice::WriteOnly) && f.write(baytlar) == baytlar.size();
}

struct Natija {
    int kod = -1;
    QStringList qatorlar;
    qint64 ms = 0;
};

class TayyorlikMarkaz : public ::testing::Test {
protected:
    QTemporaryDir ish;
    QString papka = ish.filePath(QStringLiteral("data/uz.zumrak/zumrak_exam"));
    QString staging = ish.filePath(QStringLiteral("cache/Zumrak/exam-yangilanish"));
    std::unique_ptr<MarkazJarayoni> markaz = std::make_unique<MarkazJarayoni>();

    void SetUp() override {
        ASSERT_TRUE(markaz->ishlayapti()) << markaz->xato().toStdString();
        ASSERT_TRUE(yoz(ish.filePath(QStringLiteral("mikrofon.wav")), jimlikWav()));
        stansiyaFayli(QStringLiteral("stansiya1-demo"));
    }

    void stansiyaFayli(const QString& parol) {
        ASSERT_TRUE(yoz(papka + "/stansiya.json",
                        QJsonDocument(QJsonObject{{"api", markaz->api()},
                                                  {"nom", "1-xona"},
                                                  {"telefon", "+998900000001"},
                                                  {"parol", parol}})
                            .toJson()));
    }

    Natija tekshir() {
        QProcessEnvironment muhit = QProcessEnvironment::systemEnvironment();
        muhit.insert(QStringLiteral("XDG_DATA_HOME"), ish.filePath(QStringLiteral("data")));
        muhit.insert(QStringLiteral("XDG_CACHE_HOME"), ish.filePath(QStringLiteral("cache")));
        muhit.insert(QStringLiteral("XDG_RUNTIME_DIR"), ish.filePath(QStringLiteral("run")));
        muhit.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        muhit.insert(QStringLiteral("ZUMRAK_MIKROFON_WAV"), ish.filePath(QStringLiteral("mikrofon.wav")));
        // No session bus, said outright (see the station's close test): libdbus would otherwise
        // fork from its own thread to start one, which can hang under AddressSanitizer.
        muhit.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                     QStringLiteral("unix:path=") + ish.filePath(QStringLiteral("shina-yoq")));
        QDir().mkpath(ish.filePath(QStringLiteral("run")));
        QFile::setPermissions(ish.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcess p;
        p.setProcessEnvironment(muhit);
        QElapsedTimer t;
        t.start();
        p.start(QStringLiteral(ZUMRAK_STANSIYA_DASTURI), {QStringLiteral("--tayyorlik")});
        Natija n;
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            return n;
        }
        n.ms = t.elapsed();
        n.kod = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        n.qatorlar = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        return n;
    }
};

QString qator(const Natija& n, const QString& boshi) {
    for (const QString& q : n.qatorlar)
        if (q.startsWith(boshi)) return q;
    return {};
}

TEST_F(TayyorlikMarkaz, AReadyStationSignsInReachesTheServerAndExitsWithZero) {
    // A verdict left by an earlier run and an update staged for the next start only warn.
    ASSERT_TRUE(yoz(papka + "/qulf-jurnal.json",
                    R"({"examId":"e-1","tafsil":"fokus","vaqt":"2025-03-04T06:30:00.000Z"})"));
    QDir().mkpath(staging + "/pending-99.0.0");
    ASSERT_TRUE(yoz(staging + "/pending-99.0.0.royxat", ""));
    const ExamManifest m = sinov::imzola(
        ExamManifest{"99.0.0", "zumrak-exam-99.0.0.zip", QString(64, u'a'), 10, QJsonValue::Undefined, QJsonValue::Undefined}, sinov::sinovKaliti());
    ASSERT_TRUE(yoz(staging + "/pending.json",
                    QJsonDocument(QJsonObject{{"version", "99.0.0"}, {"dir", staging + "/pending-99.0.0"},
                                              {"manifest", m.toJson()}})
                        .toJson()));

    const Natija n = tekshir();
    const QString hammasi = n.qatorlar.join(u'\n');
    EXPECT_EQ(n.kod, 0) << hammasi.toStdString();
    EXPECT_EQ(n.qatorlar.size(), 12) << hammasi.toStdString();
    EXPECT_EQ(qator(n, "✓ Stansiya fayli"), QStringLiteral("✓ Stansiya fayli: \"1-xona\", server ") + markaz->api());
    EXPECT_EQ(qator(n, "✓ Kirish"), QStringLiteral("✓ Kirish: stansiya hisobi bilan kirildi"));
    EXPECT_TRUE(qator(n, "✓ Server: javob berdi").endsWith("(" + markaz->api() + ")")) << hammasi.toStdString();
    EXPECT_FALSE(qator(n, "✓ Soat: server bilan farq").isEmpty()) << hammasi.toStdString();
    for (const char* b : {"✓ Mikrofon", "✓ Nutqni tanish", "✓ Ovoz", "✓ Disk"})
        EXPECT_FALSE(qator(n, QString::fromUtf8(b)).isEmpty()) << b << "\n" << hammasi.toStdString();
    EXPECT_FALSE(qator(n, "✗ Qulf").size()) << hammasi.toStdString();
    EXPECT_TRUE(qator(n, "! Jurnal: exam e-1").endsWith("keyingi exam oldidan serverga yuboriladi"))
        << hammasi.toStdString();
    EXPECT_TRUE(qator(n, "! Yangilanish: 99.0.0 versiya yuklangan").size()) << hammasi.toStdString();
    EXPECT_EQ(n.qatorlar.last(), QStringLiteral("Stansiya examga tayyor."));
    // The check only looks: the journal and the staged update are where they were.
    EXPECT_TRUE(QFile::exists(papka + "/qulf-jurnal.json"));
    EXPECT_TRUE(QFile::exists(staging + "/pending.json"));
}

TEST_F(TayyorlikMarkaz, TheServersClockAheadOfTheStationWarnsOnly) {
    markaz->soatniSur(10 * 60'000);
    const Natija n = tekshir();
    EXPECT_EQ(n.kod, 0) << n.qatorlar.join(u'\n').toStdString();
    EXPECT_TRUE(qator(n, "! Soat: stansiya soati serverdan ").contains(QStringLiteral("daqiqa orqada")))
        << n.qatorlar.join(u'\n').toStdString();
}

TEST_F(TayyorlikMarkaz, AWrongPasswordFailsTheSignInLine) {
    stansiyaFayli(QStringLiteral("notogri-parol"));
    const Natija n = tekshir();
    EXPECT_EQ(n.kod, 1);
    EXPECT_TRUE(qator(n, "✗ Kirish: Parol noto'g'ri.").contains(QStringLiteral("telefon va parolni")))
        << n.qatorlar.join(u'\n').toStdString();
    EXPECT_FALSE(qator(n, "✓ Server").isEmpty()) << "the server answered, only the password is wrong";
    EXPECT_EQ(n.qatorlar.last(), QStringLiteral("Stansiya examga tayyor emas: 1 ta muammo."));
}

TEST_F(TayyorlikMarkaz, AStoppedServerFailsTheServerLineWithinTheTimeLimit) {
    markaz->toxtat();
    const Natija n = tekshir();
    EXPECT_EQ(n.kod, 1);
    EXPECT_TRUE(qator(n, "✗ Server: ulanib bo'lmadi (" + markaz->api() + ")").size())
        << n.qatorlar.join(u'\n').toStdString();
    EXPECT_FALSE(qator(n, "✗ Kirish").isEmpty());
    EXPECT_EQ(qator(n, "! Soat"), QStringLiteral("! Soat: server bilan solishtirilmadi"));
    EXPECT_LT(n.ms, 15000);
}

}  // namespace
}  // namespace zumrak
