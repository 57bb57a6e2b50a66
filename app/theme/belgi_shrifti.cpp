#include "app/theme/belgi_shrifti.h"

#include "app/theme/matn_uslubi.h"
#include "app/theme/olcham.h"

#include <algorithm>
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
    QFont f(belgiOilasi(toldirilgan, vazn, belgiOptigi(olcham)));
    pikselOlchamQoy(f, olcham);
    // An icon is one glyph from one face: no fallback to another font, no synthetic styles.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferAntialias));
    return f;
}

}  // namespace zumrak
