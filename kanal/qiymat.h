#pragma once

#include "kanal/baytlar.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace zumrak::kanal {

class Qiymat;

// The kinds of value a channel message carries.
enum class QiymatTuri { bosh, mantiqiy, butun32, butun64, haqiqiy, matn, baytlar, royxat, lugat };

// The kind's name for error texts ("matn", "lug'at", ...).
const char* turiNomi(QiymatTuri turi);

// Asking a value for a kind it does not hold (`matn()` of a number, ...).
class QiymatXatosi : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A map with text keys that keeps its keys in the order they were first put in, so the same
// map always encodes to the same bytes. Putting an existing key replaces its value in place.
class Lugat {
public:
    using Juft = std::pair<std::string, Qiymat>;

    Lugat() = default;
    Lugat(std::initializer_list<Juft> juftlar);

    // The value under the key, or null when the key is missing.
    const Qiymat* top(std::string_view kalit) const;
    Qiymat* top(std::string_view kalit);
    bool bormi(std::string_view kalit) const { return _indeks.find(kalit) != _indeks.end(); }
    void qoy(std::string kalit, Qiymat qiymat);
    bool olibTashla(std::string_view kalit);

    std::size_t size() const;
    bool empty() const;
    std::vector<Juft>::const_iterator begin() const;
    std::vector<Juft>::const_iterator end() const;

    // Same keys with equal values; the order of the keys does not matter.
    friend bool operator==(const Lugat& a, const Lugat& b);

private:
    std::vector<Juft> _juftlar;
    std::map<std::string, std::size_t, std::less<>> _indeks;
};

// One value of a channel message: null, bool, 32- or 64-bit integer, double, UTF-8 text,
// byte list, list, or map with text keys.
class Qiymat {
public:
    using Royxat = std::vector<Qiymat>;

    Qiymat() = default;
    Qiymat(std::nullptr_t) {}
    Qiymat(bool b) : _v(b) {}
    // Integers keep their width when it fits 32 bits, else they are 64-bit; an unsigned value
    // past the 64-bit range throws `QiymatXatosi`.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    Qiymat(T n) : _v(butunQiymat(n)) {}
    Qiymat(double d) : _v(d) {}
    Qiymat(std::string s) : _v(std::move(s)) {}
    Qiymat(std::string_view s) : _v(std::string(s)) {}
    Qiymat(const char* s) : _v(std::string(s)) {}
    Qiymat(Baytlar b) : _v(std::move(b)) {}
    Qiymat(Royxat r) : _v(std::move(r)) {}
    Qiymat(Lugat l) : _v(std::move(l)) {}
    // Without this a pointer would quietly become a bool.
    Qiymat(const void*) = delete;

    static Qiymat list(std::initializer_list<Qiymat> elementlar) { return Royxat(elementlar); }
    static Qiymat map(std::initializer_list<Lugat::Juft> juftlar) { return Lugat(juftlar); }

    QiymatTuri turi() const { return static_cast<QiymatTuri>(_v.index()); }
    bool boshmi() const { return turi() == QiymatTuri::bosh; }
    bool mantiqiymi() const { return turi() == QiymatTuri::mantiqiy; }
    // Either width.
    bool butunmi() const { return turi() == QiymatTuri::butun32 || turi() == QiymatTuri::butun64; }
    bool haqiqiymi() const { return turi() == QiymatTuri::haqiqiy; }
    bool matnmi() const { return turi() == QiymatTuri::matn; }
    bool baytlarmi() const { return turi() == QiymatTuri::baytlar; }
    bool royxatmi() const { return turi() == QiymatTuri::royxat; }
    bool lugatmi() const { return turi() == QiymatTuri::lugat; }

    // The held value; any other kind throws `QiymatXatosi`.
    bool mantiqiy() const;
    // A 32- or a 64-bit integer.
    std::int64_t butun() const;
    double haqiqiy() const;
    const std::string& matn() const;
    const Baytlar& baytlar() const;
    const Royxat& royxat() const;
    Royxat& royxat();
    const Lugat& lugat() const;
    Lugat& lugat();

    // The held value, or the fallback when the kind differs (a missing key is null).
    bool mantiqiyYoki(bool standart) const { return mantiqiymi() ? mantiqiy() : standart; }
    std::int64_t butunYoki(std::int64_t standart) const { return butunmi() ? butun() : standart; }
    std::string matnYoki(std::string standart) const {
        return matnmi() ? matn() : std::move(standart);
    }

    // The map's entry, or null when this is not a map or the key is missing.
    const Qiymat& operator[](std::string_view kalit) const;

    // Integers are equal by value whatever their width; doubles by value, and NaN equals NaN,
    // so a decoded message equals the value it was encoded from.
    friend bool operator==(const Qiymat& a, const Qiymat& b);

private:
    using Ichki = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double,
                               std::string, Baytlar, Royxat, Lugat>;

    template <class T>
    static Ichki butunQiymat(T n) {
        if constexpr (std::numeric_limits<T>::digits <= 31) {
            return static_cast<std::int32_t>(n);
        } else if constexpr (std::is_signed_v<T> || std::numeric_limits<T>::digits <= 63) {
            return static_cast<std::int64_t>(n);
        } else {
            if (n > static_cast<T>(std::numeric_limits<std::int64_t>::max()))
                throw QiymatXatosi("butun son 64 bitga sig'maydi");
            return static_cast<std::int64_t>(n);
        }
    }

    [[noreturn]] void turXatosi(QiymatTuri kutilgan) const;

    Ichki _v;
};

// Out of line: these need `Qiymat` complete, which clang checks already inside `Lugat`.
inline std::size_t Lugat::size() const { return _juftlar.size(); }
inline bool Lugat::empty() const { return _juftlar.empty(); }
inline std::vector<Lugat::Juft>::const_iterator Lugat::begin() const { return _juftlar.begin(); }
inline std::vector<Lugat::Juft>::const_iterator Lugat::end() const { return _juftlar.end(); }

}  // namespace zumrak::kanal
