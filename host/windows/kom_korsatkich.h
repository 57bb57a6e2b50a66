#pragma once

#include <utility>

namespace zumrak::host {

// Owns one reference to a COM object and releases it once.
template <class T>
class KomKorsatkich {
public:
    KomKorsatkich() = default;
    KomKorsatkich(const KomKorsatkich&) = delete;
    KomKorsatkich& operator=(const KomKorsatkich&) = delete;
    KomKorsatkich(KomKorsatkich&& b) noexcept : _p(std::exchange(b._p, nullptr)) {}
    KomKorsatkich& operator=(KomKorsatkich&& b) noexcept {
        if (this != &b) {
            reset();
            _p = std::exchange(b._p, nullptr);
        }
        return *this;
    }
    ~KomKorsatkich() { reset(); }

    void reset() {
        if (_p) std::exchange(_p, nullptr)->Release();
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    explicit operator bool() const { return _p != nullptr; }
    // For calls that hand out a new reference; what was held is released first.
    T** put() {
        reset();
        return &_p;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }

private:
    T* _p = nullptr;
};

}  // namespace zumrak::host
