// The lock on Linux: window flags and geometry, the key filter and close refusal (offscreen),
// the session watch over a private D-Bus, and the keyboard grab and focus loss under Xvfb.
#include "host/host_oynasi.h"
#include "host/linux/linux_qulf.h"
#include "host/xizmat/nutq_xizmati.h"
#include "host/xizmat/ovoz_xizmati.h"
#include "host/xizmat/qulf_xizmati.h"
#include "host/xizmatlar.h"
#include "ilova_qulfi.h"
#include "kanal_yordam.h"

#include <QApplication>
#ifdef ZUMRAK_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#endif
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProcess>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace zumrak::host {
namespace {

using kanal::Qiymat;
using sinov::IlovaTomoni;

#ifdef ZUMRAK_DBUS
// logind as far as the lock asks it: this process's session, whose properties the test changes,
// and delay inhibitors, each a pipe whose write end goes to the caller (its read end hangs up
// when the caller lets go).
class LogindOrinbosari : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    static constexpr const char* sessiya = "/org/freedesktop/login1/session/sinov";
    ~LogindOrinbosari() override {
        for (int fd : _oqishlar) ::close(fd);
    }
    // Inhibit calls so far, as "what|who|mode".
    QStringList taqiqlar() const {
        std::lock_guard l(_m);
        return _taqiqlar;
    }
    // The last inhibitor is still held by the caller.
    bool ushlanganmi() const {
        std::lock_guard l(_m);
        if (_oqishlar.empty()) return false;
        pollfd p{_oqishlar.back(), POLLIN, 0};
        return ::poll(&p, 1, 0) == 0;
    }
public slots:
    QDBusObjectPath GetSessionByPID(uint) { return QDBusObjectPath(QString::fromLatin1(sessiya)); }
    QDBusUnixFileDescriptor Inhibit(const QString& nima, const QString& kim, const QString&,
                                    const QString& tur) {
        int p[2];
        if (::pipe2(p, O_CLOEXEC) != 0) return {};
        QDBusUnixFileDescriptor fd(p[1]);  // a copy goes out with the reply
        ::close(p[1]);
        std::lock_guard l(_m);
        _taqiqlar << nima + u'|' + kim + u'|' + tur;
        _oqishlar.push_back(p[0]);
        return fd;
    }

private:
    mutable std::mutex _m;
    QStringList _taqiqlar;
    std::vector<int> _oqishlar;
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
struct LogindOrinbosari {
    QStringList taqiqlar() const { return {}; }
    bool ushlanganmi() const { return false; }
};
#endif

struct OzelShinalar {
    bool bor = false;
    EkranSaqlovchiOrinbosari* ekranSaqlovchi = nullptr;
    // Kept for the whole run: the bus holds its objects only weakly.
    LogindOrinbosari* logind = nullptr;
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

// logind announcing a shutdown (or, with `uyqu`, a sleep) about to begin.
void yopilmoqda([[maybe_unused]] bool uyqu = false) {
#ifdef ZUMRAK_DBUS
    QDBusMessage m = QDBusMessage::createSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                                uyqu ? "PrepareForSleep" : "PrepareForShutdown");
    m << true;
    QDBusConnection("sinov-logind").send(m);
#endif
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

// A window in front: no report. (One that never gets there is reported: under X11 below.)
TEST_F(LinuxQulf, OldingaChiqqanOynaHaqidaHechNarsaAytilmaydi) {
    yoq(true);
    EXPECT_FALSE(ilova.hodisaKut(1, fokusChegarasiMs + 300));
    yoq(false);
}

// Hazard: a shutdown, or the power button, ended the exam with no verdict.
TEST_F(LinuxQulf, YopilishQulfdaUshlanadiIlovaBilgachQoyiladi) {
    if (!sessiyaBor) GTEST_SKIP() << "dbus-daemon is not installed";
    const LogindOrinbosari& l = *ozelShinalar().logind;
    const auto oldin = l.taqiqlar().size();
    yopilmoqda();  // unlocked: nothing held, nothing reported
    EXPECT_FALSE(ilova.hodisaKut(1, 300));
    EXPECT_EQ(l.taqiqlar().size(), oldin);

    ilova.javobsiz = true;  // the application takes its time
    yoq(true);
    ASSERT_TRUE(IlovaTomoni::aylan([&] { return l.taqiqlar().size() == oldin + 1 && l.ushlanganmi(); }, 3000));
    EXPECT_EQ(l.taqiqlar().back(), QStringLiteral("shutdown:sleep|Zumrak Exam|delay"));
    yopilmoqda();
    ASSERT_TRUE(ilova.hodisaKut(1, 3000));
    EXPECT_EQ(ilova.hodisalar[0].argumentlar, Qiymat::map({{"sabab", "sessiya"}}));
    IlovaTomoni::aylan([] { return false; }, 300);
    EXPECT_TRUE(l.ushlanganmi()) << "held until the application has the report";
    ilova.ushlangan.clear();  // its answer
    EXPECT_TRUE(IlovaTomoni::aylan([&] { return !l.ushlanganmi(); }, 2000));

    // A sleep that is over holds the next one back again; one the application never answers
    // is let go after the bound.
    QDBusMessage uygondi = QDBusMessage::createSignal("/org/freedesktop/login1",
                                                      "org.freedesktop.login1.Manager", "PrepareForSleep");
    uygondi << false;
    QDBusConnection("sinov-logind").send(uygondi);
    ASSERT_TRUE(IlovaTomoni::aylan([&] { return l.taqiqlar().size() == oldin + 2 && l.ushlanganmi(); }, 3000));
    yoq(true);  // a new lock-on: the next exit is reported again
    QElapsedTimer t;
    t.start();
    yopilmoqda(true);
    ASSERT_TRUE(ilova.hodisaKut(2, 3000));
    EXPECT_EQ(ilova.hodisalar[1].argumentlar, Qiymat::map({{"sabab", "sessiya"}}));
    EXPECT_TRUE(IlovaTomoni::aylan([&] { return !l.ushlanganmi(); }, 6000));
    EXPECT_GE(t.elapsed(), LinuxQulfOynasi::yopilishKutishMs - 100);
    EXPECT_LT(t.elapsed(), LinuxQulfOynasi::yopilishKutishMs + 1500);
    ilova.ushlangan.clear();
    yoq(false);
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
// its platform once and the other tests run offscreen. The screen is wide and split into two
// RandR monitors, as two monitors side by side appear to X clients (the server is kept from
// resetting, which would drop the monitors when xrandr disconnects).
TEST(LinuxQulfX11, XvfbOstida) {
    const QString displey = bushDispley();
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || displey.isEmpty())
        GTEST_SKIP() << "no X server can be started here (Xvfb missing or no free display)";
    QProcess x;
    x.start("Xvfb", {displey, "-screen", "0", "3200x900x24", "-nolisten", "tcp", "-noreset"});
    const QString soket = "/tmp/.X11-unix/X" + displey.mid(1);
    if (!x.waitForStarted(3000) ||
        !IlovaTomoni::aylan([&] { return QFile::exists(soket); }, 5000))
        GTEST_SKIP() << "Xvfb did not start on " << displey.toStdString();
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", displey);
    if (!QStandardPaths::findExecutable("xrandr").isEmpty()) {
        QProcess r;
        r.setProcessEnvironment(env);
        for (const QStringList& a : {QStringList{"--setmonitor", "chap", "1600/300x900/200+0+0", "screen"},
                                     QStringList{"--setmonitor", "ong", "1600/300x900/200+1600+0", "none"}}) {
            r.start("xrandr", a);
            r.waitForFinished(5000);
        }
    }
    QProcess bola;
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("ZUMRAK_X11_ICHKI", "1");
    bola.setProcessEnvironment(env);
    bola.setProcessChannelMode(QProcess::MergedChannels);
    bola.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=QulfX11Ichki.*"});
    const bool tugadi = bola.waitForFinished(90000);
    const QByteArray chiqish = bola.readAll();
    x.terminate();
    x.waitForFinished(3000);
    ASSERT_TRUE(tugadi) << chiqish.toStdString();
    EXPECT_EQ(bola.exitCode(), 0) << chiqish.toStdString();
    EXPECT_TRUE(chiqish.contains("[  PASSED  ] 3 tests")) << chiqish.toStdString();
}

TEST(QulfX11Ichki, TutishTugmalarVaFokus) {
    if (qEnvironmentVariableIsEmpty("ZUMRAK_X11_ICHKI") || QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "run by LinuxQulfX11.XvfbOstida under Xvfb";
    ozelShinalar();  // before anything here asks Qt for a bus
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
    // Its own monitor, not the whole X screen.
    const QRect monitor = QGuiApplication::screenAt(QPoint(10, 10))->geometry();
    EXPECT_TRUE(IlovaTomoni::aylan([&] { return oyna.geometry() == monitor; }, 2000))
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

std::vector<QRect> qoplamalar() {
    std::vector<QRect> r;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"qulf-qoplamasi" && w->isVisible()) r.push_back(w->geometry());
    std::sort(r.begin(), r.end(), [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
    return r;
}

// Every pixel of a grid over the monitor as the X server shows it.
bool qorami(QScreen* ekran) {
    const QImage rasm = ekran->grabWindow(0).toImage();
    if (rasm.isNull()) return false;
    for (int y = 0; y < rasm.height(); y += rasm.height() / 10)
        for (int x = 0; x < rasm.width(); x += rasm.width() / 10)
            if (rasm.pixelColor(x, y) != Qt::black) return false;
    return true;
}

// Hazard: a second monitor stayed readable and usable during the exam, and a lock that never
// got the focus was never reported.
TEST(QulfX11Ichki, HarMonitorQoplanadiOldingaChiqmaganOynaAytiladi) {
    if (qEnvironmentVariableIsEmpty("ZUMRAK_X11_ICHKI") || QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "run by LinuxQulfX11.XvfbOstida under Xvfb";
    ozelShinalar();
    QScreen* chap = QGuiApplication::screenAt(QPoint(10, 10));
    QScreen* ong = QGuiApplication::screenAt(QPoint(1700, 10));
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "the X server should show two RandR monitors";
    ASSERT_TRUE(chap && ong && chap != ong);
    std::unique_ptr<kanal::Messenger> m{sinov::yangiMessenger()};
    HostOynasi oyna;
    oyna.joylash(new QLineEdit);
    auto x = qulfXizmatiniUla(m->host(), oyna);
    IlovaTomoni ilova(*m, qulfKanali);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&oyna));

    ilova.natija("yoq", Qiymat::map({{"qulf", true}}));
    EXPECT_TRUE(IlovaTomoni::aylan([&] { return qoplamalar() == std::vector<QRect>{ong->geometry()}; }, 3000));
    EXPECT_TRUE(IlovaTomoni::aylan([&] { return oyna.geometry() == chap->geometry(); }, 2000));
    // What the student sees there: nothing.
    EXPECT_TRUE(IlovaTomoni::aylan([&] { return qorami(ong); }, 3000));
    EXPECT_FALSE(qorami(chap)) << "the exam is on its own monitor";
    {  // the whole X screen, for a reviewer: ekranlar/qulf-ikki-monitor.png
        QImage butun(3200, 900, QImage::Format_RGB32);
        QPainter p(&butun);
        for (QScreen* e : {chap, ong}) p.drawPixmap(e->geometry().topLeft(), e->grabWindow(0));
        p.end();
        QDir().mkpath(QCoreApplication::applicationDirPath() + "/ekranlar");
        butun.save(QCoreApplication::applicationDirPath() + "/ekranlar/qulf-ikki-monitor.png");
    }

    // A monitor plugged in during the exam: "ong" gives way to two narrower ones.
    for (const QStringList& a : {QStringList{"--delmonitor", "ong"},
                                 QStringList{"--setmonitor", "ong2", "800/150x900/200+1600+0", "none"},
                                 QStringList{"--setmonitor", "uch", "800/150x900/200+2400+0", "none"}})
        QProcess::execute("xrandr", a);
    const std::vector<QRect> yangi{QRect(1600, 0, 800, 900), QRect(2400, 0, 800, 900)};
    EXPECT_TRUE(IlovaTomoni::aylan([&] { return qoplamalar() == yangi; }, 5000))
        << qoplamalar().size();
    EXPECT_FALSE(ilova.hodisaKut(1, 200)) << "the exam window kept the focus";

    ilova.natija("yoq", Qiymat::map({{"qulf", false}}));
    EXPECT_TRUE(IlovaTomoni::aylan([&] { return qoplamalar().empty(); }, 2000));

    // A window that is never given the input focus (as a window manager may refuse it).
    if (QWindow* w = oyna.windowHandle()) {
        oyna.overrideWindowFlags(oyna.windowFlags() | Qt::WindowDoesNotAcceptFocus);
        w->setFlags(oyna.windowFlags());
    }
    QProcess ikkinchi;
    ikkinchi.start("xmessage", {"-name", "ikkinchi", "salom"});
    ASSERT_TRUE(ikkinchi.waitForStarted(3000));
    QProcess::execute("xdotool", {"search", "--sync", "--classname", "ikkinchi", "windowfocus"});
    IlovaTomoni::aylan([&] { return QGuiApplication::focusWindow() == nullptr; }, 2000);
    QElapsedTimer t;
    t.start();
    ilova.natija("yoq", Qiymat::map({{"qulf", true}}));
    ASSERT_TRUE(ilova.hodisaKut(1, fokusChegarasiMs + 2000)) << "never in front, never reported";
    EXPECT_EQ(ilova.hodisalar[0].argumentlar, Qiymat::map({{"sabab", "fokus"}}));
    // Reported when the bound ran out, though Qt itself counts the keyboard grab as the focus.
    EXPECT_GE(t.elapsed(), fokusChegarasiMs - 100);
    ikkinchi.kill();
    ikkinchi.waitForFinished(2000);
    ilova.natija("yoq", Qiymat::map({{"qulf", false}}));
}

// The verdict is on disk before logind may go on: the application's lock and journal, as
// the station runs them (under X11, where the lock is in force with its keyboard grab).
TEST(QulfX11Ichki, YopilishdanOldinHukmJurnalda) {
    if (qEnvironmentVariableIsEmpty("ZUMRAK_X11_ICHKI") || QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "run by LinuxQulfX11.XvfbOstida under Xvfb";
    if (!ozelShinalar().bor) GTEST_SKIP() << "dbus-daemon is not installed";
    const LogindOrinbosari& l = *ozelShinalar().logind;
    QTemporaryDir papka;
    auto m = std::shared_ptr<kanal::Messenger>(sinov::yangiMessenger());
    HostOynasi oyna;
    oyna.joylash(new QLineEdit);
    auto x = qulfXizmatiniUla(m->host(), oyna);
    const auto qulf = sinov::qulflanganIlova(m, papka.path(), QStringLiteral("e-5"));
    ASSERT_TRUE(qulf);
    ASSERT_TRUE(IlovaTomoni::aylan([&] { return l.ushlanganmi(); }, 5000));

    const QString jurnal = papka.filePath("qulf-jurnal.json");
    std::optional<bool> qoyilgandaJurnalBor;
    yopilmoqda();
    ASSERT_TRUE(IlovaTomoni::aylan(
        [&] {
            if (l.ushlanganmi()) return false;
            qoyilgandaJurnalBor = QFile::exists(jurnal);
            return true;
        },
        5000));
    EXPECT_EQ(qoyilgandaJurnalBor, true);
    QFile f(jurnal);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto y = KutilayotganYiqilish::fromJson(QJsonDocument::fromJson(f.readAll()).object());
    ASSERT_TRUE(y);
    EXPECT_EQ(y->examId, QStringLiteral("e-5"));
    EXPECT_EQ(y->tafsil, QStringLiteral("sessiya"));
    EXPECT_EQ(qulf->holat(), QulfHolati::chiqildi);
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
