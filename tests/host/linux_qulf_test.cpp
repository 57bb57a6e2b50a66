// The lock on Linux: window flags and geometry, the key filter and close refusal (offscreen),
// the session watch over a private D-Bus, and the keyboard grab and focus loss under Xvfb.
#include "host/host_oynasi.h"
#include "host/xizmat/nutq_xizmati.h"
#include "host/xizmat/ovoz_xizmati.h"
#include "host/xizmat/qulf_xizmati.h"
#include "host/xizmatlar.h"
#include "kanal_yordam.h"

#include <QApplication>
#ifdef ZUMRAK_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#endif
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace zumrak::host {
namespace {

using kanal::Qiymat;
using sinov::IlovaTomoni;

#ifdef ZUMRAK_DBUS
// logind as far as the lock asks it: this process's session, whose properties the test changes.
class LogindOrinbosari : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    static constexpr const char* sessiya = "/org/freedesktop/login1/session/sinov";
public slots:
    QDBusObjectPath GetSessionByPID(uint) { return QDBusObjectPath(QString::fromLatin1(sessiya)); }
};

// The desktop's screen saver service: counts inhibitions and remembers the last one released.
class EkranSaqlovchiOrinbosari : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    std::atomic<uint> berilgan{0}, qoyilgan{0};
public slots:
    uint Inhibit(const QString&, const QString&) { return ++berilgan; }
    void UnInhibit(uint cookie) { qoyilgan = cookie; }
};

#else
struct EkranSaqlovchiOrinbosari {
    std::atomic<uint> berilgan{0}, qoyilgan{0};
};
#endif

struct OzelShinalar {
    bool bor = false;
    EkranSaqlovchiOrinbosari* ekranSaqlovchi = nullptr;
    // Kept for the whole run: the bus holds its objects only weakly.
    QObject* logind = nullptr;
};

// The buses and the stand-ins' thread, stopped with the application (a running QThread must
// never be destroyed, and a bus daemon should not outlive the tests).
struct ShinaEgasi : QObject {
    using QObject::QObject;
    ~ShinaEgasi() override {
        ip.quit();
        ip.wait();
        for (QProcess* p : findChildren<QProcess*>()) {
            p->kill();
            p->waitForFinished(3000);
        }
    }
    QByteArray shinaOch() {
        auto* p = new QProcess(this);
        p->start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        if (!p->waitForStarted(3000) || !p->waitForReadyRead(3000)) return {};
        return p->readLine().trimmed();
    }
    QThread ip;
};

// A session bus and a "system" bus of our own, started once before anything in this program
// asks Qt for either, with logind and the screen saver standing in on a thread of their own
// (the lock asks logind with a blocking call on this thread).
const OzelShinalar& ozelShinalar() {
    static const OzelShinalar shinalar = [] {
        OzelShinalar sh;
#ifdef ZUMRAK_DBUS
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) return sh;
        auto* egasi = new ShinaEgasi(qApp);
        const QByteArray sessiya = egasi->shinaOch(), tizim = egasi->shinaOch();
        if (sessiya.isEmpty() || tizim.isEmpty()) return sh;
        qputenv("DBUS_SESSION_BUS_ADDRESS", sessiya);
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", tizim);
        egasi->ip.start();
        auto* logind = new LogindOrinbosari;
        sh.logind = logind;
        sh.ekranSaqlovchi = new EkranSaqlovchiOrinbosari;
        logind->moveToThread(&egasi->ip);
        sh.ekranSaqlovchi->moveToThread(&egasi->ip);
        QDBusConnection l = QDBusConnection::connectToBus(QString::fromUtf8(tizim), "sinov-logind");
        QDBusConnection e = QDBusConnection::connectToBus(QString::fromUtf8(sessiya), "sinov-ekran");
        sh.bor = l.registerObject("/org/freedesktop/login1", logind, QDBusConnection::ExportAllSlots) &&
                 l.registerService("org.freedesktop.login1") &&
                 e.registerObject("/org/freedesktop/ScreenSaver", sh.ekranSaqlovchi,
                                  QDBusConnection::ExportAllSlots) &&
                 e.registerService("org.freedesktop.ScreenSaver");
#endif
        return sh;
    }();
    return shinalar;
}

// logind telling that the session became active or inactive (a virtual terminal switch).
void sessiyaFaol([[maybe_unused]] bool faol) {
#ifdef ZUMRAK_DBUS
    QDBusMessage m = QDBusMessage::createSignal(QString::fromLatin1(LogindOrinbosari::sessiya),
                                                "org.freedesktop.DBus.Properties", "PropertiesChanged");
    m << QString("org.freedesktop.login1.Session") << QVariantMap{{"Active", faol}} << QStringList{};
    QDBusConnection("sinov-logind").send(m);
#endif
}

// Remembers the keys that reach the application's widget.
struct TugmaYozuvchi : QObject {
    QStringList tugmalar;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Alt || k->key() == Qt::Key_Control ||
                k->key() == Qt::Key_Shift || k->key() == Qt::Key_Meta)
                return false;
            tugmalar << QKeySequence(k->key() | k->modifiers()).toString();
        }
        return false;
    }
};

class LinuxQulf : public ::testing::Test {
protected:
    void SetUp() override {
        sessiyaBor = ozelShinalar().bor;
        maydon = new QLineEdit;
        maydon->installEventFilter(&yozuvchi);
        oyna.joylash(maydon);
        maydon->setFocus();
        x = qulfXizmatiniUla(m->host(), oyna);
    }
    void TearDown() override { x.reset(); }
    Qiymat yoq(bool q) { return ilova.natija("yoq", Qiymat::map({{"qulf", q}})); }

    bool sessiyaBor = false;
    std::unique_ptr<kanal::Messenger> m{sinov::yangiMessenger()};
    HostOynasi oyna;
    QLineEdit* maydon = nullptr;
    TugmaYozuvchi yozuvchi;
    std::unique_ptr<Xizmat> x;
    IlovaTomoni ilova{*m, qulfKanali};
};

TEST_F(LinuxQulf, OynaEkranniQoplaydiVaQaytadi) {
    const QRect oldin = oyna.geometry();
    const auto bayroqlar = oyna.windowFlags();
    // Offscreen has no keyboard grab: the lock holds, the reply says the keys are not held.
    EXPECT_EQ(yoq(true), Qiymat(false));
    EXPECT_TRUE(oyna.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(oyna.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(oyna.geometry(), oyna.screen()->geometry()) << "the full screen, not the work area";
    // Above panels and docks too: only a full-screen window is put there by window managers.
    EXPECT_EQ(oyna.windowState(), Qt::WindowFullScreen);
    yoq(true);
    EXPECT_EQ(yoq(false), Qiymat(true));
    EXPECT_EQ(oyna.windowFlags(), bayroqlar);
    EXPECT_EQ(oyna.windowState(), Qt::WindowNoState);
    EXPECT_EQ(oyna.geometry(), oldin);
    EXPECT_TRUE(oyna.isVisible());
}

TEST_F(LinuxQulf, TugmalarVaYopish) {
    yoq(true);
    for (auto [tugma, mod] : {std::pair{Qt::Key_Tab, Qt::AltModifier},
                              {Qt::Key_F4, Qt::AltModifier},
                              {Qt::Key_Escape, Qt::ControlModifier},
                              {Qt::Key_Super_L, Qt::NoModifier},
                              {Qt::Key_Menu, Qt::NoModifier},
                              {Qt::Key_Escape, Qt::NoModifier},
                              {Qt::Key_F4, Qt::NoModifier},
                              {Qt::Key_A, Qt::NoModifier}})
        QTest::keyClick(maydon, tugma, mod);
    EXPECT_EQ(yozuvchi.tugmalar, QStringList({"Esc", "F4", "A"}));
    EXPECT_FALSE(oyna.close()) << "closing is refused while locked";
    EXPECT_TRUE(oyna.isVisible());
    yoq(false);
    yozuvchi.tugmalar.clear();
    QTest::keyClick(maydon, Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(yozuvchi.tugmalar, QStringList({"Alt+F4"}));
    EXPECT_TRUE(oyna.close());
}

TEST_F(LinuxQulf, SessiyaQulflansaBirMartaAytiladi) {
    if (!sessiyaBor) GTEST_SKIP() << "dbus-daemon is not installed";
    EXPECT_EQ(ilova.natija("holat"),
              Qiymat::map({{"qulf", false}, {"hook", false}, {"sessiya", true}}));
    auto ekranSaqlovchi = [] {
        QProcess::execute("dbus-send", {"--session", "--type=signal", "/org/freedesktop/ScreenSaver",
                                        "org.freedesktop.ScreenSaver.ActiveChanged", "boolean:true"});
    };
    ekranSaqlovchi();  // unlocked: nothing
    EXPECT_FALSE(ilova.hodisaKut(1, 300));
    yoq(true);
    ekranSaqlovchi();
    ASSERT_TRUE(ilova.hodisaKut(1, 3000));
    EXPECT_EQ(ilova.hodisalar[0].usul, "chiqildi");
    EXPECT_EQ(ilova.hodisalar[0].argumentlar, Qiymat::map({{"sabab", "sessiya"}}));
    ekranSaqlovchi();
    EXPECT_FALSE(ilova.hodisaKut(2, 500));
}

// Hazard: Ctrl+Alt+F-keys switch to another virtual terminal past any keyboard grab.
TEST_F(LinuxQulf, BoshqaTerminalgaOtishSessiyaDebAytiladi) {
    if (!sessiyaBor) GTEST_SKIP() << "dbus-daemon is not installed";
    sessiyaFaol(false);  // unlocked: nothing
    EXPECT_FALSE(ilova.hodisaKut(1, 300));
    yoq(true);
    sessiyaFaol(true);  // active again is no exit
    EXPECT_FALSE(ilova.hodisaKut(1, 300));
    sessiyaFaol(false);
    ASSERT_TRUE(ilova.hodisaKut(1, 3000));
    EXPECT_EQ(ilova.hodisalar[0].argumentlar, Qiymat::map({{"sabab", "sessiya"}}));
}

// Hazard: an untimed question left idle ends with the screen saver locking the student out.
TEST_F(LinuxQulf, QulfdaEkranSaqlovchiTaqiqlanadi) {
    if (!sessiyaBor) GTEST_SKIP() << "dbus-daemon is not installed";
    EkranSaqlovchiOrinbosari& e = *ozelShinalar().ekranSaqlovchi;
    const uint oldin = e.berilgan;
    yoq(true);
    ASSERT_TRUE(IlovaTomoni::aylan([&] { return e.berilgan == oldin + 1; }, 3000));
    yoq(true);
    IlovaTomoni::aylan([] { return false; }, 200);
    EXPECT_EQ(e.berilgan, oldin + 1) << "a second lock holds the same inhibition";
    yoq(false);
    EXPECT_TRUE(IlovaTomoni::aylan([&] { return e.qoyilgan == oldin + 1; }, 3000))
        << "unlocking releases the inhibition it got";
}

// ---- X11 ----

QString bushDispley() {
    for (int n = 90; n < 120; ++n)
        if (!QFile::exists(QString("/tmp/.X11-unix/X%1").arg(n)) &&
            !QFile::exists(QString("/tmp/.X%1-lock").arg(n)))
            return QString(":%1").arg(n);
    return {};
}

// Runs the X11 part in a child of this program under a private Xvfb, since a Qt program picks
// its platform once and the other tests run offscreen.
TEST(LinuxQulfX11, XvfbOstida) {
    const QString displey = bushDispley();
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || displey.isEmpty())
        GTEST_SKIP() << "no X server can be started here (Xvfb missing or no free display)";
    QProcess x;
    x.start("Xvfb", {displey, "-screen", "0", "1600x900x24", "-nolisten", "tcp"});
    const QString soket = "/tmp/.X11-unix/X" + displey.mid(1);
    if (!x.waitForStarted(3000) ||
        !IlovaTomoni::aylan([&] { return QFile::exists(soket); }, 5000))
        GTEST_SKIP() << "Xvfb did not start on " << displey.toStdString();
    QProcess bola;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", displey);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("ZUMRAK_X11_ICHKI", "1");
    bola.setProcessEnvironment(env);
    bola.setProcessChannelMode(QProcess::MergedChannels);
    bola.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=QulfX11Ichki.*"});
    const bool tugadi = bola.waitForFinished(60000);
    const QByteArray chiqish = bola.readAll();
    x.terminate();
    x.waitForFinished(3000);
    ASSERT_TRUE(tugadi) << chiqish.toStdString();
    EXPECT_EQ(bola.exitCode(), 0) << chiqish.toStdString();
    EXPECT_TRUE(chiqish.contains("[  PASSED  ] 1 test")) << chiqish.toStdString();
}

TEST(QulfX11Ichki, TutishTugmalarVaFokus) {
    if (qEnvironmentVariableIsEmpty("ZUMRAK_X11_ICHKI") || QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "run by LinuxQulfX11.XvfbOstida under Xvfb";
    std::unique_ptr<kanal::Messenger> m{sinov::yangiMessenger()};
    HostOynasi oyna;
    auto* maydon = new QLineEdit;
    TugmaYozuvchi yozuvchi;
    maydon->installEventFilter(&yozuvchi);
    oyna.joylash(maydon);
    auto x = qulfXizmatiniUla(m->host(), oyna);
    IlovaTomoni ilova(*m, qulfKanali);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&oyna));

    EXPECT_EQ(ilova.natija("yoq", Qiymat::map({{"qulf", true}})), Qiymat(true))
        << "the keyboard grab must be in force";
    EXPECT_EQ(ilova.natija("holat")["hook"], Qiymat(true));
    ASSERT_TRUE(IlovaTomoni::aylan([&] { return QApplication::activeWindow() == &oyna; }, 3000));
    maydon->setFocus();
    EXPECT_TRUE(IlovaTomoni::aylan([&] { return oyna.geometry() == QRect(0, 0, 1600, 900); }, 2000))
        << oyna.geometry().x() << "," << oyna.geometry().width();

    // Real key events from the X server (XTEST), through the grab.
    QProcess::execute("xdotool", {"key", "alt+Tab", "Tab", "alt+F4", "Escape", "ctrl+Escape",
                                  "super", "Menu", "F4"});
    IlovaTomoni::aylan([&] { return yozuvchi.tugmalar.size() >= 3; }, 3000);
    IlovaTomoni::aylan([] { return false; }, 200);
    EXPECT_EQ(yozuvchi.tugmalar, QStringList({"Tab", "Esc", "F4"}));

    // A second X client takes the focus.
    QProcess ikkinchi;
    ikkinchi.start("xmessage", {"-name", "ikkinchi", "salom"});
    ASSERT_TRUE(ikkinchi.waitForStarted(3000));
    QProcess::execute("xdotool", {"search", "--sync", "--classname", "ikkinchi", "windowfocus"});
    ASSERT_TRUE(ilova.hodisaKut(1, 5000)) << "focus loss not reported";
    EXPECT_EQ(ilova.hodisalar[0].argumentlar, Qiymat::map({{"sabab", "fokus"}}));
    oyna.activateWindow();
    IlovaTomoni::aylan([&] { return QApplication::activeWindow() == &oyna; }, 2000);
    QProcess::execute("xdotool", {"search", "--classname", "ikkinchi", "windowfocus"});
    EXPECT_FALSE(ilova.hodisaKut(2, 1000)) << "at most one report per lock";
    ikkinchi.kill();
    ikkinchi.waitForFinished(2000);

    EXPECT_EQ(ilova.natija("yoq", Qiymat::map({{"qulf", false}})), Qiymat(true));
    EXPECT_EQ(ilova.natija("holat")["hook"], Qiymat(false));
    EXPECT_FALSE(oyna.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

}  // namespace
}  // namespace zumrak::host

namespace zumrak::host {
namespace {

TEST(Xizmatlar, UchalaKanalJavobBeradi) {
    std::unique_ptr<kanal::Messenger> m{sinov::yangiMessenger()};
    HostOynasi oyna;
    Xizmatlar x = xizmatlarniRoyxatla(m->host(), oyna);
    EXPECT_EQ(x.size(), 3u);
    for (const char* k : {ovozKanali, nutqKanali, qulfKanali}) {
        IlovaTomoni ilova(*m, k);
        const auto j = ilova.chaqir("holat");
        ASSERT_TRUE(j) << k;
        EXPECT_TRUE(j->okmi() && j->natija.lugatmi()) << k;
    }
}

}  // namespace
}  // namespace zumrak::host

#include "linux_qulf_test.moc"
