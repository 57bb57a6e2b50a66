#pragma once

// A small assertion harness for the Win32 test program, which runs under Wine without the
// project's test libraries.

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace sinov {

struct Holat {
    int xatolar = 0;
    std::string joriy;
};
inline Holat& holat() {
    static Holat h;
    return h;
}

inline void xato(const char* fayl, int qator, const std::string& nima) {
    ++holat().xatolar;
    std::printf("  XATO %s:%d [%s] %s\n", fayl, qator, holat().joriy.c_str(), nima.c_str());
    std::fflush(stdout);
}

template <class T>
std::string matn(const T& v) {
    std::ostringstream s;
    if constexpr (std::is_enum_v<T>)
        s << static_cast<long long>(v);
    else
        s << v;
    return s.str();
}
inline std::string matn(const std::wstring& v) {
    std::string s;
    for (wchar_t c : v) s += c < 128 ? static_cast<char>(c) : '?';
    return s;
}

struct Sinov {
    const char* nom;
    std::function<void()> ish;
};
inline std::vector<Sinov>& sinovlar() {
    static std::vector<Sinov> s;
    return s;
}
struct Qayd {
    Qayd(const char* nom, std::function<void()> ish) { sinovlar().push_back({nom, std::move(ish)}); }
};

}  // namespace sinov

#define SINOV_ULA(a, b) a##b
#define SINOV_NOM(a, b) SINOV_ULA(a, b)
#define SINOV(nom)                                                          \
    static void nom();                                                      \
    static const sinov::Qayd SINOV_NOM(qayd_, nom){#nom, nom};              \
    static void nom()
#define TEKSHIR(shart)                                                      \
    do {                                                                    \
        if (!(shart)) sinov::xato(__FILE__, __LINE__, #shart);              \
    } while (0)
#define TENG(a, b)                                                                       \
    do {                                                                                 \
        const auto& sinov_a = (a);                                                       \
        const auto& sinov_b = (b);                                                       \
        if (!(sinov_a == sinov_b))                                                       \
            sinov::xato(__FILE__, __LINE__,                                              \
                        std::string(#a " == " #b ": ") + sinov::matn(sinov_a) + " != " + \
                            sinov::matn(sinov_b));                                       \
    } while (0)
