#pragma once

#include "app/core/vazifa.h"
#include "app/platforma/platforma_messengeri.h"

#include "kanal/messenger.h"
#include "kanal/usul_kanali.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zumrak::sinov {

// A scripted host service on an in-process messenger whose work runs on the Qt loop (and so
// under virtual time). It records every call; `javob` decides the answer (null by default).
struct SinovHost {
    using JavobFn = std::function<void(const kanal::UsulChaqiruvi&, kanal::UsulJavobi&)>;

    explicit SinovHost(const char* kanalNomi)
        : messenger(std::make_shared<kanal::Messenger>(qtIjrochisi())),
          kanal(messenger->host(), kanalNomi) {
        ulan();
    }

    // Answers again after `uzil`.
    void ulan() {
        kanal.setMethodHandler([this](const kanal::UsulChaqiruvi& c, kanal::UsulJavobi j) {
            chaqiruvlar.push_back(c);
            if (javob)
                javob(c, j);
            else
                j.natija();
        });
    }
    // The platform without the service: no handler on the channel.
    void uzil() { kanal.setMethodHandler(nullptr); }

    std::vector<std::string> usullar() const {
        std::vector<std::string> u;
        for (const auto& c : chaqiruvlar) u.push_back(c.usul);
        return u;
    }

    void hodisa(const char* usul, const kanal::Qiymat& args = {}) { kanal.hodisaYubor(usul, args); }

    std::shared_ptr<kanal::Messenger> messenger;
    kanal::UsulKanali kanal;
    std::vector<kanal::UsulChaqiruvi> chaqiruvlar;
    JavobFn javob;
};

// A task started now whose outcome the test reads after moving virtual time on.
template <class T>
struct Kuzatuv {
    std::optional<T> natija;
    std::exception_ptr xato;
    bool tugadimi() const { return natija.has_value() || xato != nullptr; }
    // The exception's text, empty when it did not fail.
    std::string xatoMatni() const {
        if (!xato) return {};
        try {
            std::rethrow_exception(xato);
        } catch (const std::exception& e) {
            return e.what();
        } catch (...) {
            return "?";
        }
    }
};

template <class T>
std::shared_ptr<Kuzatuv<T>> kuzat(QCoro::Task<T> vazifa) {
    auto k = std::make_shared<Kuzatuv<T>>();
    auto qobiq = [](QCoro::Task<T> t, std::shared_ptr<Kuzatuv<T>> k) -> QCoro::Task<> {
        try {
            k->natija = co_await std::move(t);
        } catch (...) {
            k->xato = std::current_exception();
        }
    };
    yolgaQoy(qobiq(std::move(vazifa), k), "sinov");
    return k;
}

inline std::shared_ptr<Kuzatuv<std::monostate>> kuzat(QCoro::Task<> vazifa) {
    auto k = std::make_shared<Kuzatuv<std::monostate>>();
    auto qobiq = [](QCoro::Task<> t, std::shared_ptr<Kuzatuv<std::monostate>> k) -> QCoro::Task<> {
        try {
            co_await std::move(t);
            k->natija = std::monostate{};
        } catch (...) {
            k->xato = std::current_exception();
        }
    };
    yolgaQoy(qobiq(std::move(vazifa), k), "sinov");
    return k;
}

}  // namespace zumrak::sinov
