#pragma once

#include "app/core/vaqt_manbai.h"

#include <map>
#include <memory>

namespace zumrak::sinov {

// Virtual time for tests: nothing moves until `oldinga` is called, which fires due timers in
// time order (ties in the order they were set) and drains the event queue after each.
class VirtualVaqt final : public VaqtManbai {
public:
    explicit VirtualVaqt(QDateTime boshi = QDateTime(QDate(2026, 12, 15), QTime(5, 0), Qt::UTC));

    QDateTime hozir() const override { return _boshi.addMSecs(_ms); }
    qint64 monotonMs() const override { return _ms; }
    TaymerRaqami birMarta(qint64 ms, std::function<void()> ish) override;
    TaymerRaqami davriy(qint64 ms, std::function<void()> ish) override;
    void bekor(TaymerRaqami raqam) override;
    bool faolmi(TaymerRaqami raqam) const override;
    void hammasiniBekor() override;

    void oldinga(qint64 ms);
    // For the end of a test: what repeats is dropped, and what waits once runs, time moving on
    // to each, so no coroutine is left suspended on a delay (a leak to the sanitizers). What
    // runs may set more; at most `chegara` of them run. True when any ran.
    bool qolganlariniYurgiz(int chegara = 1000);
    // Moves the wall clock alone (the machine's clock was changed); timers keep their schedule.
    void soatniSur(qint64 ms) { _boshi = _boshi.addMSecs(ms); }
    std::size_t faolTaymerlar() const { return _taymerlar.size(); }

    // Runs posted events until none is left.
    static void hodisalarniYurgiz();

    // Installs a fresh virtual time for the current scope and puts the real one back after.
    static std::shared_ptr<VirtualVaqt> ornat();

private:
    struct T {
        qint64 qachon;
        qint64 oraliq;  // 0 for one-shot
        std::function<void()> ish;
    };
    TaymerRaqami qosh(qint64 ms, qint64 oraliq, std::function<void()> ish);

    QDateTime _boshi;
    qint64 _ms = 0;
    std::map<TaymerRaqami, T> _taymerlar;
};

}  // namespace zumrak::sinov
