#pragma once

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace zumrak {

// Runs work on the event loop, after the current call returns.
void navbatga(std::function<void()> ish);

// Runs what waits on the event loop, and what that queues in turn, until nothing is left (at
// most `chegara` rounds). Used while closing, after the loop itself has ended.
void navbatniBoshat(int chegara = 10000);

// Starts a task nobody awaits. An exception that escapes it is reported on stderr and goes no
// further: a stray failure in background work must never end the station.
void yolgaQoy(QCoro::Task<> vazifa, const char* nom = "vazifa");

// Alive-guard: an owner keeps a `Tirik`; a coroutine holds a `Qorovul` across each await and
// checks it before touching the owner again.
class Qorovul {
public:
    Qorovul() = default;
    explicit Qorovul(std::shared_ptr<const bool> b) : _b(std::move(b)) {}
    bool tirik() const { return _b && *_b; }
    explicit operator bool() const { return tirik(); }

private:
    std::shared_ptr<const bool> _b;
};

class Tirik {
public:
    Tirik() : _b(std::make_shared<bool>(true)) {}
    Tirik(const Tirik&) = delete;
    Tirik& operator=(const Tirik&) = delete;
    ~Tirik() { *_b = false; }
    Qorovul qorovul() const { return Qorovul(_b); }

private:
    std::shared_ptr<bool> _b;
};

// Runs `ish` when the scope is left by an exception, a coroutine's body included; a normal exit
// runs nothing. For state that only an error path could leave stuck.
template <class F>
class XatodaBajar {
public:
    explicit XatodaBajar(F ish) : _ish(std::move(ish)), _boshida(std::uncaught_exceptions()) {}
    XatodaBajar(const XatodaBajar&) = delete;
    XatodaBajar& operator=(const XatodaBajar&) = delete;
    ~XatodaBajar() {
        if (std::uncaught_exceptions() <= _boshida) return;
        try {
            _ish();
        } catch (...) {
            // A second failure while one unwinds would end the program.
        }
    }

private:
    F _ish;
    int _boshida;
};

// A result that is given exactly once: the first `tugat`/`xatoBilanTugat` wins, later ones are
// ignored and report false. Awaiting it suspends until it is given; waiters are resumed through
// the event loop, never inside the call that completed it.
template <class T = std::monostate>
class Tamomlovchi {
    struct Holat {
        std::optional<T> qiymat;
        std::exception_ptr xato;
        bool tugagan = false;
        std::vector<std::coroutine_handle<>> kutuvchilar;
    };

public:
    Tamomlovchi() : _h(std::make_shared<Holat>()) {}

    bool tugat(T qiymat = T{}) {
        if (_h->tugagan) return false;
        _h->qiymat = std::move(qiymat);
        return yakunla();
    }

    bool xatoBilanTugat(std::exception_ptr xato) {
        if (_h->tugagan) return false;
        _h->xato = std::move(xato);
        return yakunla();
    }

    bool tugaganmi() const { return _h->tugagan; }

    struct Kutuvchi {
        std::shared_ptr<Holat> h;
        bool await_ready() const noexcept { return h->tugagan; }
        void await_suspend(std::coroutine_handle<> c) { h->kutuvchilar.push_back(c); }
        T await_resume() const {
            if (h->xato) std::rethrow_exception(h->xato);
            return *h->qiymat;
        }
    };

    Kutuvchi operator co_await() const { return Kutuvchi{_h}; }

private:
    bool yakunla() {
        _h->tugagan = true;
        auto kutuvchilar = std::exchange(_h->kutuvchilar, {});
        for (auto c : kutuvchilar) navbatga([c] { c.resume(); });
        return true;
    }

    std::shared_ptr<Holat> _h;
};

}  // namespace zumrak
