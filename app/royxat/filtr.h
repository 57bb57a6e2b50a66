#pragma once

#include <QJsonValue>
#include <QString>

#include <array>

namespace zumrak {

// The four list filters, in the order of the filter cards.
enum class Filtr { hammasi, tayyor, uzilgan, bugunEmas };

inline constexpr std::array<Filtr, 4> barchaFiltrlar{Filtr::hammasi, Filtr::tayyor,
                                                     Filtr::uzilgan, Filtr::bugunEmas};

// "all", "ready", "resume", "blocked": the "filter" query parameter, the keys of "counts" and
// a row's "filter".
QString wire(Filtr f);
// "Hammasi", "Tayyor", "Uzilgan", "Bugun emas".
QString label(Filtr f);
// The member with exactly this wire value; anything else is "noma'lum filtr: " + the value.
Filtr filtrOqi(const QJsonValue& qiymat);

}  // namespace zumrak
