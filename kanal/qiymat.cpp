/*
 * Implements the value type's checked getters and equality, and the text-keyed map that keeps
 * insertion order. Lugat stores its pairs in a vector, which fixes iteration and encoding order,
 * plus a sorted index from each key to its position; every change must keep the two in step. A
 * getter asked for the wrong kind goes to turXatosi, which throws QiymatXatosi naming the expected
 * and the actual kinds.
 */
#include "kanal/qiymat.h"

#include <cmath>

namespace zumrak::kanal {

const char* turiNomi(QiymatTuri turi) {
    switch (turi) {
    case QiymatTuri::bosh: return "null";
    case QiymatTuri::mantiqiy: return "mantiqiy";
    case QiymatTuri::butun32: return "butun32";
    case QiymatTuri::butun64: return "butun64";
    case QiymatTuri::haqiqiy: return "haqiqiy";
    case QiymatTuri::matn: return "matn";
    case QiymatTuri::baytlar: return "baytlar";
    case QiymatTuri::royxat: return "ro'yxat";
    case QiymatTuri::lugat: return "lug'at";
    }
    return "?";
}

// A key repeated in the list keeps its first position and takes the later value.
Lugat::Lugat(std::initializer_list<Juft> juftlar) {
    for (const auto& [kalit, qiymat] : juftlar) qoy(kalit, qiymat);
}

const Qiymat* Lugat::top(std::string_view kalit) const {
    auto it = _indeks.find(kalit);
    return it == _indeks.end() ? nullptr : &_juftlar[it->second].second;
}

Qiymat* Lugat::top(std::string_view kalit) {
    auto it = _indeks.find(kalit);
    return it == _indeks.end() ? nullptr : &_juftlar[it->second].second;
}

void Lugat::qoy(std::string kalit, Qiymat qiymat) {
    if (Qiymat* bor = top(kalit)) {
        *bor = std::move(qiymat);
        return;
    }
    // The key is copied into the index before it is moved into the vector, and the size before the
    // append is the new pair's position.
    _indeks.emplace(kalit, _juftlar.size());
    _juftlar.emplace_back(std::move(kalit), std::move(qiymat));
}

bool Lugat::olibTashla(std::string_view kalit) {
    auto it = _indeks.find(kalit);
    if (it == _indeks.end()) return false;
    const std::size_t i = it->second;
    _indeks.erase(it);
    // Erasing shifts later pairs down one place, so each index entry past i is decremented: with
    // a, b, c at 0, 1, 2, removing b leaves c at 1.
    _juftlar.erase(_juftlar.begin() + static_cast<std::ptrdiff_t>(i));
    for (auto& [k, joy] : _indeks)
        if (joy > i) --joy;
    return true;
}

// Keys are unique in each map, so equal sizes plus every key of a having an equal value in b means
// the same key set.
bool operator==(const Lugat& a, const Lugat& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [kalit, qiymat] : a) {
        const Qiymat* boshqa = b.top(kalit);
        if (!boshqa || !(*boshqa == qiymat)) return false;
    }
    return true;
}

void Qiymat::turXatosi(QiymatTuri kutilgan) const {
    throw QiymatXatosi(std::string(turiNomi(kutilgan)) + " kutilgan edi, " + turiNomi(turi()) +
                       " keldi");
}

bool Qiymat::mantiqiy() const {
    if (!mantiqiymi()) turXatosi(QiymatTuri::mantiqiy);
    return std::get<bool>(_v);
}

// A wrong kind is reported as expecting butun64.
std::int64_t Qiymat::butun() const {
    if (turi() == QiymatTuri::butun32) return std::get<std::int32_t>(_v);
    if (turi() != QiymatTuri::butun64) turXatosi(QiymatTuri::butun64);
    return std::get<std::int64_t>(_v);
}

double Qiymat::haqiqiy() const {
    if (!haqiqiymi()) turXatosi(QiymatTuri::haqiqiy);
    return std::get<double>(_v);
}

const std::string& Qiymat::matn() const {
    if (!matnmi()) turXatosi(QiymatTuri::matn);
    return std::get<std::string>(_v);
}

const Baytlar& Qiymat::baytlar() const {
    if (!baytlarmi()) turXatosi(QiymatTuri::baytlar);
    return std::get<Baytlar>(_v);
}

const Qiymat::Royxat& Qiymat::royxat() const {
    if (!royxatmi()) turXatosi(QiymatTuri::royxat);
    return std::get<Royxat>(_v);
}

Qiymat::Royxat& Qiymat::royxat() {
    if (!royxatmi()) turXatosi(QiymatTuri::royxat);
    return std::get<Royxat>(_v);
}

const Lugat& Qiymat::lugat() const {
    if (!lugatmi()) turXatosi(QiymatTuri::lugat);
    return std::get<Lugat>(_v);
}

Lugat& Qiymat::lugat() {
    if (!lugatmi()) turXatosi(QiymatTuri::lugat);
    return std::get<Lugat>(_v);
}

// Every miss returns the same function-local null, so lookups like v["a"]["b"] stay valid on
// missing keys and on non-maps.
const Qiymat& Qiymat::operator[](std::string_view kalit) const {
    static const Qiymat bosh;
    if (!lugatmi()) return bosh;
    const Qiymat* q = std::get<Lugat>(_v).top(kalit);
    return q ? *q : bosh;
}

bool operator==(const Qiymat& a, const Qiymat& b) {
    // Integers are compared before the kind check, so 5 held as int32 equals 5 held as int64.
    if (a.butunmi() && b.butunmi()) return a.butun() == b.butun();
    if (a.turi() != b.turi()) return false;
    if (a.haqiqiymi()) {
        const double x = a.haqiqiy(), y = b.haqiqiy();
        // x == y already treats 0.0 and -0.0 as equal; the isnan test also makes any two NaNs
        // equal.
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    // The remaining kinds compare through the variant, which for lists and maps calls these same
    // operators on each element.
    return a._v == b._v;
}

}  // namespace zumrak::kanal
