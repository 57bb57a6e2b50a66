#include "app/theme/belgi_shrifti.h"

#include "app/theme/matn_uslubi.h"
#include "app/theme/olcham.h"
#include "app/theme/shriftlar.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zumrak {
namespace {

int yaqinVazn(int vazn) { return vazn >= 550 ? 700 : 400; }

}  // namespace

int belgiOptigi(qreal olcham) {
    const qreal s = std::clamp<qreal>(std::isnan(olcham) ? olcham::belgiOptikMin : olcham,
                                      olcham::belgiOptikMin, olcham::belgiOptikMax);
    int eng = belgiOptiklari.front();
    for (int o : belgiOptiklari)
        if (std::abs(o - s) <= std::abs(eng - s))
            eng = o;
    return eng;
}

QString belgiOilasi(bool toldirilgan, int vazn, int optik) {
    return QStringLiteral("MaterialSymbolsRounded F%1 W%2 O%3")
        .arg(toldirilgan ? 1 : 0)
        .arg(yaqinVazn(vazn))
        .arg(optik);
}

QString belgiFayli(bool toldirilgan, int vazn, int optik) {
    return QStringLiteral(":/belgilar/MaterialSymbolsRounded-F%1-W%2-O%3.ttf")
        .arg(toldirilgan ? 1 : 0)
        .arg(yaqinVazn(vazn))
        .arg(optik);
}

QFont belgiShrifti(qreal olcham, bool toldirilgan, int vazn) {
    const int optik = belgiOptigi(olcham);
    // The cut is registered the first time an icon asks for it.
    static std::array<bool, 2 * belgiVaznlari.size() * belgiOptiklari.size()> yuklangan{};
    const std::size_t o = std::size_t(
        std::find(belgiOptiklari.begin(), belgiOptiklari.end(), optik) - belgiOptiklari.begin());
    bool& bor = yuklangan[(std::size_t(toldirilgan) * belgiVaznlari.size() +
                           std::size_t(yaqinVazn(vazn) == belgiVaznlari.back())) *
                              belgiOptiklari.size() +
                          o];
    if (!bor) {
        belgiNusxasiniYukla(toldirilgan, vazn, optik);
        bor = true;
    }
    QFont f(belgiOilasi(toldirilgan, vazn, optik));
    pikselOlchamQoy(f, olcham);
    // An icon is one glyph from one face: no fallback to another font, no synthetic styles.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferAntialias));
    return f;
}

}  // namespace zumrak
