#include "app/platforma/nutq.h"

#include <array>
#include <utility>

namespace zumrak {

namespace {
constexpr std::array<std::pair<NutqXato, const char*>, 8> kodlar{{
    {NutqXato::mikrofonYoq, "mikrofon_yoq"},
    {NutqXato::tilPaketiYoq, "til_paketi_yoq"},
    {NutqXato::dvigatelYoq, "dvigatel_yoq"},
    {NutqXato::variantYoq, "variant_yoq"},
    {NutqXato::sozlanmadi, "sozlanmadi"},
    {NutqXato::eshitilmadi, "eshitilmadi"},
    {NutqXato::mikrofonOchirilgan, "mikrofon_ochirilgan"},
    {NutqXato::signalYoq, "signal_yoq"},
}};
}  // namespace

NutqXato nutqXatoOqi(const QString& kod) {
    for (const auto& [xato, matn] : kodlar)
        if (kod == QLatin1String(matn)) return xato;
    return NutqXato::dvigatelYoq;
}

QString nutqXatoKodi(NutqXato xato) {
    for (const auto& [x, matn] : kodlar)
        if (x == xato) return QString::fromLatin1(matn);
    return QStringLiteral("dvigatel_yoq");
}

}  // namespace zumrak
