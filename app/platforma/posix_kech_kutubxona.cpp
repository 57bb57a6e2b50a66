#include "app/platforma/posix_kech_kutubxona.h"

#include <dlfcn.h>

namespace zumrak {

KechKutubxona::KechKutubxona(const char* nom) {
    // RTLD_LOCAL: its names serve only the tables that ask for them.
    _h = dlopen(nom, RTLD_NOW | RTLD_LOCAL);
    if (!_h) {
        const char* x = dlerror();
        _xato = x ? x : std::string(nom) + " ochilmadi";
    }
}

void* KechKutubxona::_belgi(const char* nom) {
    if (!_h) return nullptr;
    dlerror();
    void* f = dlsym(_h, nom);
    if (!f && _xato.empty()) {
        const char* x = dlerror();
        _xato = x ? x : std::string(nom) + " topilmadi";
    }
    return f;
}

}  // namespace zumrak
