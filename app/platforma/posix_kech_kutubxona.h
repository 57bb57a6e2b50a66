#pragma once

#include <initializer_list>
#include <string>

namespace zumrak {

// A shared library opened the first time the program needs it rather than when it starts: the
// speech engines and the update's unpacker are large, and a station that never uses them
// should not load and relocate them. Opened libraries stay loaded for good.
class KechKutubxona {
public:
    // `nom`: the library's file name as the loader finds it (its soname).
    explicit KechKutubxona(const char* nom);
    KechKutubxona(const KechKutubxona&) = delete;
    KechKutubxona& operator=(const KechKutubxona&) = delete;

    bool ochiq() const { return _h != nullptr; }
    // The named function, or false with the reason in xato().
    template <class F>
    bool ol(F*& f, const char* nom) {
        f = reinterpret_cast<F*>(_belgi(nom));
        return f != nullptr;
    }
    const std::string& xato() const { return _xato; }

private:
    void* _belgi(const char* nom);
    void* _h = nullptr;
    std::string _xato;
};

// A table of a library's functions, filled all or nothing:
//   #define ZIP(X) X(zip_open) X(zip_discard)
//   struct Zip { ZIP(ZUMRAK_KECH_MAYDON) };
//   static const auto zip = kechYukla<Zip>("libzip.so.4", ZUMRAK_KECH_TOLDIR(Zip, ZIP));
#define ZUMRAK_KECH_MAYDON(f) decltype(&::f) f = nullptr;
#define ZUMRAK_KECH_OL(f) ok = ok && k.ol(j.f, #f);
#define ZUMRAK_KECH_TOLDIR(J, ROYXAT) \
    [](KechKutubxona& k, J& j) { \
        bool ok = true; \
        ROYXAT(ZUMRAK_KECH_OL) \
        return ok; \
    }

template <class J>
struct KechJadval {
    J j;
    bool ok = false;
    std::string xato;  // why it is not ok
};

template <class J, class Toldir>
KechJadval<J> kechYukla(const char* nom, Toldir toldir) {
    KechJadval<J> y;
    KechKutubxona k(nom);
    y.ok = k.ochiq() && toldir(k, y.j);
    y.xato = k.xato();
    return y;
}

}  // namespace zumrak
