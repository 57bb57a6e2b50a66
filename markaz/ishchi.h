#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace zumrak::markaz {

// The outcome of a job: its value, or the exception it ended with, thrown again by `ol`.
template <class T>
class Natija {
public:
    explicit Natija(T q) : _qiymat(std::move(q)) {}
    explicit Natija(std::exception_ptr x) : _xato(std::move(x)) {}
    T ol() {
        if (_xato) std::rethrow_exception(_xato);
        return std::move(*_qiymat);
    }

private:
    std::optional<T> _qiymat;
    std::exception_ptr _xato;
};

// A pool of threads for slow work (password digests, speech synthesis), so the thread that serves
// requests never waits for it. A job touches nothing but what it was given; its result comes back
// on the owner's thread. The owner holds the Ishchi, so it outlives every job (the destructor
// waits for them). At most `navbat` jobs wait or run at once, so a flood of slow requests is
// refused instead of queued without end.
class Ishchi {
public:
    Ishchi(QObject& egasi, int iplar, int navbat) : _egasi(egasi), _navbat(navbat) {
        _hovuz.setMaxThreadCount(iplar);
    }
    ~Ishchi() { _hovuz.waitForDone(); }
    Ishchi(const Ishchi&) = delete;
    Ishchi& operator=(const Ishchi&) = delete;

    bool toldimi() const { return _band >= _navbat; }
    int band() const { return _band; }

    // Call on the owner's thread; `tugadi` runs there.
    template <class T>
    void ishla(std::function<T()> ish, std::function<void(Natija<T>)> tugadi) {
        ++_band;
        _hovuz.start([this, ish = std::move(ish), tugadi = std::move(tugadi)]() mutable {
            std::optional<Natija<T>> n;
            try {
                n.emplace(ish());
            } catch (...) {
                n.emplace(std::current_exception());
            }
            QMetaObject::invokeMethod(
                &_egasi,
                [this, n = std::move(*n), tugadi = std::move(tugadi)]() mutable {
                    --_band;
                    tugadi(std::move(n));
                },
                Qt::QueuedConnection);
        });
    }

private:
    QObject& _egasi;
    QThreadPool _hovuz;
    int _navbat;
    int _band = 0;  // touched on the context's thread only
};

}  // namespace zumrak::markaz
