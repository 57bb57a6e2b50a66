#include "app/theme/matn_uslubi.h"

#include "app/theme/shriftlar.h"

#include <algorithm>
#include <cmath>

namespace zumrak {

QString matnOilasi(bool raqam, bool tekis) {
    if (raqam && tekis)
        return shriftOilasi() + QStringLiteral(" Raqam Tekis");
    if (raqam)
        return shriftOilasi() + QStringLiteral(" Raqam");
    if (tekis)
        return shriftOilasi() + QStringLiteral(" Tekis");
    return shriftOilasi();
}

void pikselOlchamQoy(QFont& shrift, qreal px) {
    // Qt 6.4 rounds a fractional pixel size when it matches the font anyway (a point size
    // included); rounding here keeps the result independent of the screen's DPI.
    shrift.setPixelSize(std::max(1, int(std::lround(px))));
}

QFont MatnUslubi::shrift() const {
    // Browsers turn ligatures and contextual alternates off under letter spacing; Qt keeps calt.
    // A variant's weight is registered the first time a style asks for it.
    static bool variantlar[2][2][shriftVaznlari.size()] = {};
    bool& bor = variantlar[raqam][em != 0][shriftVazniIndeksi(vazn)];
    if (!bor) {
        variantniYukla(raqam, em != 0, vazn);
        bor = true;
    }
    QFont f(matnOilasi(raqam, em != 0));
    f.setWeight(QFont::Weight(vazn));
    pikselOlchamQoy(f, olcham);
    f.setLetterSpacing(QFont::AbsoluteSpacing, harfOraligi());
    f.setKerning(true);
    return f;
}

qreal MatnUslubi::qatorBalandligi() const {
    return std::floor(olcham * balandlik * 64.0) / 64.0;
}

}  // namespace zumrak
