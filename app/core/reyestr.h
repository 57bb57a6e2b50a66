#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace zumrak {

class Reyestr;

// An error of the program's own state, such as an entry read before it was given.
class HolatXatosi : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A named entry: its name and the default that builds the value when no override is given.
// An entry's value is a shared pointer; null means "nothing".
template <class T>
struct Provider {
    QString nom;
    std::function<std::shared_ptr<T>(Reyestr&)> standart;
};

// The dependency registry: entries built lazily on first read, overrides installed before the
// UI starts, change notification for entries that are replaced, and disposal actions run (last
// registered first) when the registry goes away.
class Reyestr {
public:
    Reyestr() = default;
    Reyestr(const Reyestr&) = delete;
    Reyestr& operator=(const Reyestr&) = delete;
    ~Reyestr();

    template <class T>
    std::shared_ptr<T> oqi(const Provider<T>& p) {
        Yozuv& y = _yozuvlar[&p];
        if (!y.qurilgan) {
            if (y.qurilmoqda) throw HolatXatosi(("aylanma bog'liqlik: " + p.nom).toStdString());
            y.qurilmoqda = true;
            std::shared_ptr<T> q;
            try {
                q = y.yasovchi ? std::static_pointer_cast<T>(y.yasovchi(*this)) : p.standart(*this);
            } catch (...) {
                y.qurilmoqda = false;
                throw;
            }
            y.qurilmoqda = false;
            y.qiymat = q;
            y.qurilgan = true;
        }
        return std::static_pointer_cast<T>(y.qiymat);
    }

    // Override with a ready value.
    template <class T>
    void almashtir(const Provider<T>& p, std::shared_ptr<T> qiymat) {
        Yozuv& y = _yozuvlar[&p];
        y.yasovchi = nullptr;
        y.qiymat = std::move(qiymat);
        y.qurilgan = true;
    }

    // Override with a builder, run on first read.
    template <class T>
    void almashtir(const Provider<T>& p, std::function<std::shared_ptr<T>(Reyestr&)> yasovchi) {
        Yozuv& y = _yozuvlar[&p];
        y.yasovchi = [yasovchi = std::move(yasovchi)](Reyestr& r) -> std::shared_ptr<void> {
            return yasovchi(r);
        };
        y.qiymat.reset();
        y.qurilgan = false;
    }

    // Replaces the value and tells the entry's listeners.
    template <class T>
    void yangila(const Provider<T>& p, std::shared_ptr<T> qiymat) {
        almashtir(p, qiymat);
        auto tinglovchilar = _yozuvlar[&p].tinglovchilar;  // a listener may unsubscribe itself
        for (auto& [raqam, t] : tinglovchilar) t(std::shared_ptr<void>(qiymat));
    }

    template <class T>
    int kuzat(const Provider<T>& p, std::function<void(const std::shared_ptr<T>&)> tinglovchi) {
        const int raqam = ++_oxirgiTinglovchi;
        _yozuvlar[&p].tinglovchilar.emplace(
            raqam, [t = std::move(tinglovchi)](const std::shared_ptr<void>& v) {
                t(std::static_pointer_cast<T>(v));
            });
        return raqam;
    }

    void kuzatmaslik(int raqam);

    // Runs when the registry goes away.
    void yoqotilganda(std::function<void()> ish) { _yoqotishlar.push_back(std::move(ish)); }

    // The process-wide registry; tests install their own.
    static Reyestr& joriy();
    static void ornat(std::shared_ptr<Reyestr> r);

private:
    struct Yozuv {
        std::function<std::shared_ptr<void>(Reyestr&)> yasovchi;
        std::shared_ptr<void> qiymat;
        bool qurilgan = false;
        bool qurilmoqda = false;
        std::map<int, std::function<void(const std::shared_ptr<void>&)>> tinglovchilar;
    };
    std::map<const void*, Yozuv> _yozuvlar;
    std::vector<std::function<void()>> _yoqotishlar;
    int _oxirgiTinglovchi = 0;
};

}  // namespace zumrak
