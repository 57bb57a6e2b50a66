#include "app/core/vaqt_manbai.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <limits>
#include <unordered_map>
#include <utility>

namespace zumrak {

namespace {

class QtVaqtManbai final : public VaqtManbai {
public:
    QtVaqtManbai() { _soat.start(); }
    ~QtVaqtManbai() override {
        for (auto& [raqam, taymer] : _taymerlar) delete taymer;
    }

    QDateTime hozir() const override { return QDateTime::currentDateTimeUtc(); }
    qint64 monotonMs() const override { return _soat.elapsed(); }

    TaymerRaqami birMarta(qint64 ms, std::function<void()> ish) override {
        return qosh(ms, true, std::move(ish));
    }
    TaymerRaqami davriy(qint64 ms, std::function<void()> ish) override {
        return qosh(ms, false, std::move(ish));
    }

    void bekor(TaymerRaqami raqam) override {
        auto it = _taymerlar.find(raqam);
        if (it == _taymerlar.end()) return;
        QTimer* t = it->second;
        _taymerlar.erase(it);
        t->stop();
        // A timer cannot be deleted inside its own signal; any other goes at once, so none is
        // left waiting for a loop that may not turn again.
        if (t == _yonmoqda)
            t->deleteLater();
        else
            delete t;
    }

    bool faolmi(TaymerRaqami raqam) const override { return _taymerlar.contains(raqam); }

    void hammasiniBekor() override {
        // Taken out first: destroying a timer's work may cancel other timers.
        const auto taymerlar = std::exchange(_taymerlar, {});
        for (const auto& [raqam, taymer] : taymerlar) delete taymer;
    }

private:
    TaymerRaqami qosh(qint64 ms, bool birMartalik, std::function<void()> ish) {
        const TaymerRaqami raqam = yangiRaqam();
        auto* t = new QTimer;
        t->setTimerType(Qt::PreciseTimer);
        t->setSingleShot(birMartalik);
        // QTimer takes an int; a longer wait is clamped rather than overflowing into a negative one.
        t->setInterval(static_cast<int>(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max())));
        QObject::connect(t, &QTimer::timeout, t, [this, t, raqam, birMartalik, ish = std::move(ish)] {
            QTimer* const oldingi = std::exchange(_yonmoqda, t);
            const auto tiklash = qScopeGuard([this, oldingi] { _yonmoqda = oldingi; });
            if (birMartalik) {
                // Forget the timer before running the work, so the work may start a new one.
                auto nusxa = ish;
                bekor(raqam);
                nusxa();
            } else {
                ish();
            }
        });
        _taymerlar.emplace(raqam, t);
        t->start();
        return raqam;
    }

    QElapsedTimer _soat;
    std::unordered_map<TaymerRaqami, QTimer*> _taymerlar;
    QTimer* _yonmoqda = nullptr;  // the timer whose work runs now
};

std::shared_ptr<VaqtManbai>& joriyManba() {
    static std::shared_ptr<VaqtManbai> manba;
    return manba;
}

}  // namespace

std::shared_ptr<VaqtManbai> haqiqiyVaqtManbai() {
    static std::shared_ptr<VaqtManbai> haqiqiy = std::make_shared<QtVaqtManbai>();
    return haqiqiy;
}

VaqtManbai& VaqtManbai::joriy() {
    auto& m = joriyManba();
    if (!m) m = haqiqiyVaqtManbai();
    return *m;
}

void VaqtManbai::ornat(std::shared_ptr<VaqtManbai> manba) { joriyManba() = std::move(manba); }

TaymerRaqami VaqtManbai::yangiRaqam() {
    static std::atomic<TaymerRaqami> keyingi{1};
    return keyingi++;
}

Taymer& Taymer::operator=(Taymer&& b) noexcept {
    if (this != &b) {
        bekor();
        _raqam = b._raqam;
        b._raqam = 0;
    }
    return *this;
}

void Taymer::bekor() {
    if (_raqam != 0) VaqtManbai::joriy().bekor(_raqam);
    _raqam = 0;
}

bool Taymer::faol() const { return _raqam != 0 && VaqtManbai::joriy().faolmi(_raqam); }

Taymer keyin(qint64 ms, std::function<void()> ish) {
    return Taymer(VaqtManbai::joriy().birMarta(ms, std::move(ish)));
}

Taymer harSafar(qint64 ms, std::function<void()> ish) {
    return Taymer(VaqtManbai::joriy().davriy(ms, std::move(ish)));
}

void Kechikish::await_suspend(std::coroutine_handle<> h) {
    VaqtManbai::joriy().birMarta(_ms, [h] { h.resume(); });
}

}  // namespace zumrak
