#pragma once

#include "kanal/messenger.h"
#include "kanal/usul_kanali.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <optional>
#include <string>
#include <vector>

namespace zumrak::sinov {

// The application's side of one service channel over a messenger that delivers through the Qt
// event loop, as the host does: encoded calls out, decoded replies and events back.
class IlovaTomoni {
public:
    struct Hodisa {
        std::string usul;
        kanal::Qiymat argumentlar;
    };

    // Events are answered at once (null), unless `javobsiz`: an application that hangs.
    IlovaTomoni(kanal::Messenger& m, const std::string& kanal) : _k(m.ilova(), kanal) {
        _k.setMethodHandler([this](const kanal::UsulChaqiruvi& c, kanal::UsulJavobi j) {
            hodisalar.push_back({c.usul, c.argumentlar});
            if (javobsiz)
                ushlangan.push_back(std::move(j));
            else
                j.natija();
        });
    }

    // Calls and runs the event loop until the reply arrives (or `ms` pass: then nothing).
    std::optional<kanal::Konvert> chaqir(const std::string& usul, const kanal::Qiymat& a = {},
                                         int ms = 10000) {
        std::optional<kanal::Konvert> j;
        _k.chaqir(usul, a, [&j](kanal::Konvert k) { j = std::move(k); });
        aylan([&] { return j.has_value(); }, ms);
        return j;
    }
    // The reply's value; an empty map when it was not a success.
    kanal::Qiymat natija(const std::string& usul, const kanal::Qiymat& a = {}) {
        auto j = chaqir(usul, a);
        return j && j->okmi() ? j->natija : kanal::Qiymat();
    }
    // Runs the event loop until `n` events have come, or `ms` pass.
    bool hodisaKut(std::size_t n, int ms) {
        return aylan([&] { return hodisalar.size() >= n; }, ms);
    }

    template <class F>
    static bool aylan(F tayyor, int ms) {
        QDeadlineTimer muddat(ms);
        while (!tayyor() && !muddat.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        return tayyor();
    }

    std::vector<Hodisa> hodisalar;
    bool javobsiz = false;
    std::vector<kanal::UsulJavobi> ushlangan;

private:
    kanal::UsulKanali _k;
};

inline kanal::Messenger* yangiMessenger() {
    return new kanal::Messenger([](std::function<void()> ish) {
        QMetaObject::invokeMethod(qApp, std::move(ish), Qt::QueuedConnection);
    });
}

}  // namespace zumrak::sinov
