#include "host/xizmat/xizmat_yordam.h"

#include "kanal/kodek.h"

#include <cmath>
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

std::string togriUtf8(std::string matn) {
    std::size_t i = kanal::utf8Buzilishi(matn);
    if (i == std::string::npos) return matn;
    std::string natija;
    std::string_view qolgan = matn;
    for (; i != std::string::npos; i = kanal::utf8Buzilishi(qolgan)) {
        natija.append(qolgan.substr(0, i)).append("\xEF\xBF\xBD");
        qolgan.remove_prefix(i + 1);
    }
    return natija.append(qolgan);
}

std::optional<int> tezlikDarajasi(double tezlik) noexcept {
    const double daraja = std::trunc((tezlik - 1.0) * 10.0);
    // Compared as a double first: converting NaN or a huge value to int is undefined.
    if (!(daraja >= -10.0 && daraja <= 10.0)) return std::nullopt;
    return static_cast<int>(daraja);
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
