// The Qt-facing glue of the Windows process start; every Win32 call is in jarayon_windows.cpp.
#include "host/host_oynasi.h"
#include "host/platforma_boshi.h"
#include "host/windows/jarayon_windows.h"
#include "host/windows/siyosat_windows.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace zumrak::host {

namespace {

class WindowsBoshi final : public PlatformaBoshi, public QAbstractNativeEventFilter {
public:
    ~WindowsBoshi() override {
        if (_oyna != nullptr && QCoreApplication::instance() != nullptr)
            QCoreApplication::instance()->removeNativeEventFilter(this);
        if (_com) comniYop();
    }
    // Qt logs through the C streams, which follow the console once they are reopened.
    void konsolniUla() override { zumrak::host::konsolniUla({}); }
    QStringList argumentlar(int, char**) const override {
        // From the wide command line: argv holds the ANSI code page's lossy copy.
        QStringList natija;
        for (const std::string& a : collectArguments()) natija << QString::fromStdString(a);
        return natija;
    }
    // The Ctrl+Alt+Del screen's policies, when the last run died while locked.
    void qulfQoldiginiTikla() override { ctrlAltDelniTikla(); }
    void comniOch() override { _com = SUCCEEDED(zumrak::host::comniOch()); }
    void uiOldidan() override {
        // Text through FreeType, as on Linux: GDI knows a static family only by its per-weight
        // legacy names ("Onest Medium", ...) and gives the wrong face for most weights; FreeType
        // also keeps glyph metrics the same on both systems. An explicit choice is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
    }
    void chiqar(const QString& matn) const override { konsolgaYoz(matn.toStdString()); }
    // The installer's entry in the user's "Apps" list, when it is for the folder we run from.
    void ornatishniQaydEt() override {
        QSettings yozuv(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\"
                                       "Uninstall\\ZumrakExam"),
                        QSettings::NativeFormat);
        const QString joy = yozuv.value(QStringLiteral("InstallLocation")).toString();
        if (joy.isEmpty() || QDir::cleanPath(joy).compare(QDir::cleanPath(QCoreApplication::applicationDirPath()),
                                                          Qt::CaseInsensitive) != 0)
            return;
        const QString versiya = QCoreApplication::applicationVersion();
        if (yozuv.value(QStringLiteral("DisplayVersion")).toString() != versiya)
            yozuv.setValue(QStringLiteral("DisplayVersion"), versiya);
    }
    void oynaYaratildi(HostOynasi& oyna) override {
        _oyna = reinterpret_cast<HWND>(oyna.winId());
        applyTitleBarTheme(_oyna);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    bool nativeEventFilter(const QByteArray&, void* xabar, qintptr*) override {
        const MSG* m = static_cast<const MSG*>(xabar);
        if (m->hwnd == _oyna && m->message == WM_DWMCOLORIZATIONCOLORCHANGED)
            applyTitleBarTheme(_oyna);
        return false;
    }

private:
    bool _com = false;
    HWND _oyna = nullptr;
};

}  // namespace

std::unique_ptr<PlatformaBoshi> platformaBoshi() { return std::make_unique<WindowsBoshi>(); }

}  // namespace zumrak::host
