#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zumrak::kanal {
class Messenger;
}

namespace zumrak {

class Reyestr;
class YangilanishTizimi;

// The root view: the application shell with the tester screen as its only page, which takes
// everything it shows from the registry.
class ExamIlova : public QWidget {
    Q_OBJECT
public:
    explicit ExamIlova(std::shared_ptr<Reyestr> reyestr, QWidget* ota = nullptr);

    static constexpr QRgb sahifaRangi = 0xFFF5F3FB;
    static constexpr QRgb matnRangi = 0xFF1B1530;
};

// What the host hands the application, and the seams tests replace.
struct IlovaSharoiti {
    QStringList argumentlar;
    std::shared_ptr<kanal::Messenger> messenger;
    // Places the root view in the host's window.
    std::function<void(QWidget*)> korsat;
    // Ends the process with the given exit code: the host closes in order once the current
    // step returns, so the caller stops right after asking.
    std::function<void(int)> chiq;
    // True once the host is closing: startup then stops at its next step and shows nothing.
    std::function<bool()> yopilmoqda;
    // The support folder; the platform's per-user folder when not given.
    std::optional<QString> papka;
    // The registry to fill; the process-wide one when not given.
    std::shared_ptr<Reyestr> reyestr;
    // How long startup waits for the automatic sign-in.
    std::chrono::milliseconds kirishKutish{6000};
    // The update server, the install step and the keys a manifest must be signed with; the
    // built-in ones when not given.
    std::optional<QUrl> yangilanishAsosi;
    std::shared_ptr<YangilanishTizimi> yangilanishTizimi;
    std::optional<QList<QByteArray>> yangilanishKalitlari;
    // Told the name of each startup step as it begins (for diagnostics and tests).
    std::function<void(const QString&)> qadam;
};

// The application's entry routine; the host runs it once.
QCoro::Task<> ilovaMain(IlovaSharoiti sharoit);

// Ends the application once the host's event loop has returned, while the UI toolkit's
// application object still lives, so nothing is left for static destruction: the root view
// first (the screens, and an exam in progress, which stops its voice and listening); then the
// network abandons every exchange in flight; then the process-wide registry is disposed (the
// list, the session and its timer, the server, voice and speech clients, whose open requests
// end); what was waiting runs to its end; the timers still set are dropped.
void ilovaniYop(std::unique_ptr<QWidget> ildiz);

}  // namespace zumrak
