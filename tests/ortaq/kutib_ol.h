#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>
#include <type_traits>

namespace zumrak::sinov {

// Runs the event loop until the task finishes or the real-time limit passes; a task still
// running at the limit is a test failure, reported as an exception. GoogleTest's ASSERT_*
// cannot be used inside coroutines, so tests await through this.
template <class T>
T kutibOl(QCoro::Task<T> vazifa, int chegaraMs = 5000) {
    bool tugadi = false;
    std::exception_ptr xato;
    std::optional<std::conditional_t<std::is_void_v<T>, int, T>> natija;
    auto qobiq = [&](QCoro::Task<T> t) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(t);
                natija = 0;
            } else {
                natija = co_await std::move(t);
            }
        } catch (...) {
            xato = std::current_exception();
        }
        tugadi = true;
    };
    auto q = qobiq(std::move(vazifa));
    QDeadlineTimer muddat(chegaraMs);
    while (!tugadi && !muddat.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    if (!tugadi) throw std::runtime_error("kutibOl: vazifa vaqtida tugamadi");
    if (xato) std::rethrow_exception(xato);
    if constexpr (!std::is_void_v<T>) return std::move(*natija);
}

}  // namespace zumrak::sinov
