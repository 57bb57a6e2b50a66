// zumrak_almashtir: the station's install helper. The station copies it into its staging folder,
// starts it, and ends itself; the helper replaces the installation and starts the station again.
#include "almashtir/almashtirish.h"
#include "almashtir/tizim.h"

#include <sodium.h>

#include <cstdio>
#include <variant>

int main(int argc, char** argv) {
    using namespace zumrak::almashtir;
    if (sodium_init() < 0) return 5;
    const auto b = buyruqniOqi(argumentlar(argc, argv));
    if (const std::string* xato = std::get_if<std::string>(&b)) {
        std::fprintf(stderr, "zumrak_almashtir: %s\n%s", xato->c_str(), foydalanish().c_str());
        return 64;
    }
    return bajar(std::get<Buyruq>(b));
}
