// The Windows lock inside the real Qt window: messages posted to the window reach the lock's
// native filter from Qt's event dispatcher, not only from the window procedure.
#include "host/host_oynasi.h"
#include "host/xizmat/qulf_xizmati.h"
#include "host/xizmatlar.h"
#include "ilova_qulfi.h"
#include "kanal_yordam.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

#include <windows.h>

namespace zumrak::host {
namespace {

using kanal::Qiymat;
using sinov::IlovaTomoni;

// The window needs the real Windows platform, while the other tests run offscreen: this
// program runs the inner test again as a child.
TEST(WindowsQulf, YuborilganYopishQulfdaOynaniYopmaydi) {
    QProcess bola;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "windows");
    env.insert("ZUMRAK_QULF_ICHKI", "1");
    bola.setProcessEnvironment(env);
    bola.setProcessChannelMode(QProcess::MergedChannels);
    bola.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=WindowsQulfIchki.*"});
    const bool tugadi = bola.waitForFinished(60000);
    const QByteArray chiqish = bola.readAll();
    ASSERT_TRUE(tugadi) << chiqish.toStdString();
    EXPECT_EQ(bola.exitStatus(), QProcess::NormalExit) << chiqish.toStdString();
    EXPECT_EQ(bola.exitCode(), 0) << chiqish.toStdString();
    EXPECT_TRUE(chiqish.contains("[  PASSED  ] 2 tests")) << chiqish.toStdString();
}

// Hazard: Qt hands a posted message to native filters without a result to fill; the lock wrote
// through it and the host crashed on a taskbar "Close window" or taskkill without /F.
TEST(WindowsQulfIchki, YopishVaTizimYopishi) {
    if (qEnvironmentVariableIsEmpty("ZUMRAK_QULF_ICHKI") ||
        QGuiApplication::platformName() != "windows")
        GTEST_SKIP() << "run by WindowsQulf.YuborilganYopishQulfdaOynaniYopmaydi";
    std::unique_ptr<kanal::Messenger> m{sinov::yangiMessenger()};
    HostOynasi oyna;
    oyna.joylash(new QLabel("salom"));
    auto x = qulfXizmatiniUla(m->host(), oyna);
    IlovaTomoni ilova(*m, qulfKanali);
    const HWND h = reinterpret_cast<HWND>(oyna.winId());
    ilova.natija("yoq", Qiymat::map({{"qulf", true}}));
    ASSERT_EQ(ilova.natija("holat")["qulf"], Qiymat(true));

    EXPECT_TRUE(PostMessageW(h, WM_CLOSE, 0, 0));
    EXPECT_TRUE(PostMessageW(h, WM_SYSCOMMAND, SC_CLOSE, 0));
    IlovaTomoni::aylan([] { return false; }, 300);
    EXPECT_TRUE(IsWindow(h));
    EXPECT_TRUE(oyna.isVisible());
    EXPECT_EQ(ilova.natija("holat")["qulf"], Qiymat(true)) << "the service still answers";

    // Unlocked, the same close reaches the window.
    ilova.natija("yoq", Qiymat::map({{"qulf", false}}));
    PostMessageW(h, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IlovaTomoni::aylan([&] { return !oyna.isVisible(); }, 3000));
}

// Hazard: the session ended (a forced sign-out or shutdown) and the process with it before the
// verdict was on disk. The station's own lock and journal on the real window: once
// WM_ENDSESSION returns, Windows may end the process, so the journal must hold the verdict then.
TEST(WindowsQulfIchki, SessiyaTugasaHukmJurnalda) {
    if (qEnvironmentVariableIsEmpty("ZUMRAK_QULF_ICHKI") ||
        QGuiApplication::platformName() != "windows")
        GTEST_SKIP() << "run by WindowsQulf.YuborilganYopishQulfdaOynaniYopmaydi";
    QTemporaryDir papka;
    auto m = std::shared_ptr<kanal::Messenger>(sinov::yangiMessenger());
    HostOynasi oyna;
    oyna.joylash(new QLabel("salom"));
    auto x = qulfXizmatiniUla(m->host(), oyna);
    const auto qulf = sinov::qulflanganIlova(m, papka.path(), QStringLiteral("e-9"));
    ASSERT_TRUE(qulf);
    const HWND h = reinterpret_cast<HWND>(oyna.winId());

    EXPECT_EQ(SendMessageW(h, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), 0) << "refused while locked";
    SendMessageW(h, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    // Nothing more runs here before the check.
    QFile f(papka.filePath("qulf-jurnal.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "no verdict on disk when the session ended";
    const auto y = KutilayotganYiqilish::fromJson(QJsonDocument::fromJson(f.readAll()).object());
    ASSERT_TRUE(y);
    EXPECT_EQ(y->examId, QStringLiteral("e-9"));
    EXPECT_EQ(y->tafsil, QStringLiteral("sessiya"));
    EXPECT_EQ(qulf->holat(), QulfHolati::chiqildi);
}

}  // namespace
}  // namespace zumrak::host
