#include "host/xizmat/xizmat_yordam.h"

#include <cstdio>

namespace zumrak::host {

std::int64_t butunArg(const kanal::Qiymat& argumentlar, std::string_view kalit,
                      std::int64_t standart) {
    return argumentlar[kalit].butunYoki(standart);
}

double haqiqiyArg(const kanal::Qiymat& argumentlar, std::string_view kalit, double standart) {
    const kanal::Qiymat& q = argumentlar[kalit];
    return q.haqiqiymi() ? q.haqiqiy() : standart;
}

std::string matnArg(const kanal::Qiymat& argumentlar, std::string_view kalit) {
    return argumentlar[kalit].matnYoki({});
}

std::string hexKod(std::uint32_t kod) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%08lX", static_cast<unsigned long>(kod));
    return b;
}

kanal::Lugat okJavobi(bool ok, const std::string& xato) {
    kanal::Lugat l;
    l.qoy("ok", ok);
    if (!xato.empty()) l.qoy("xato", xato);
    return l;
}

}  // namespace zumrak::host
