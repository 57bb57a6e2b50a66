#pragma once

#include <QDateTime>

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace zumrak {

using TaymerRaqami = std::uint64_t;

// The one process-wide source of "now" and of timers. Production runs on QDateTime/QTimer;
// tests install a virtual source and move time forward themselves.
class VaqtManbai {
public:
    virtual ~VaqtManbai() = default;

    // Wall clock, UTC.
    virtual QDateTime hozir() const = 0;
    // Milliseconds on a clock that never jumps; only differences mean anything.
    virtual qint64 monotonMs() const = 0;

    virtual TaymerRaqami birMarta(qint64 ms, std::function<void()> ish) = 0;
    virtual TaymerRaqami davriy(qint64 ms, std::function<void()> ish) = 0;
    // Cancelling an unknown, fired or already cancelled timer does nothing.
    virtual void bekor(TaymerRaqami raqam) = 0;
    virtual bool faolmi(TaymerRaqami raqam) const = 0;
    // Drops every timer still set, without running it: the program is closing and whoever set
    // them is gone. The timers' work is destroyed here, while the event loop's objects live.
    virtual void hammasiniBekor() = 0;

    static VaqtManbai& joriy();
    // Installs a source; null puts the production one back.
    static void ornat(std::shared_ptr<VaqtManbai> manba);

protected:
    // Timer numbers are unique across every source of the process, so a handle that outlives
    // a source can never cancel a stranger's timer.
    static TaymerRaqami yangiRaqam();
};

std::shared_ptr<VaqtManbai> haqiqiyVaqtManbai();

// A timer owned by its holder: cancelled when the handle goes away.
class Taymer {
public:
    Taymer() = default;
    explicit Taymer(TaymerRaqami raqam) : _raqam(raqam) {}
    Taymer(Taymer&& b) noexcept : _raqam(b._raqam) { b._raqam = 0; }
    Taymer& operator=(Taymer&& b) noexcept;
    Taymer(const Taymer&) = delete;
    Taymer& operator=(const Taymer&) = delete;
    ~Taymer() { bekor(); }

    void bekor();
    bool faol() const;

private:
    TaymerRaqami _raqam = 0;
};

// One-shot and periodic timers on the current time source.
[[nodiscard]] Taymer keyin(qint64 ms, std::function<void()> ish);
[[nodiscard]] Taymer harSafar(qint64 ms, std::function<void()> ish);

// `co_await kut(ms)` — an awaitable delay on the current time source.
class Kechikish {
public:
    explicit Kechikish(qint64 ms) : _ms(ms) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}

private:
    qint64 _ms;
};

inline Kechikish kut(qint64 ms) { return Kechikish(ms); }

}  // namespace zumrak
