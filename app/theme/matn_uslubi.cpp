#include "app/theme/matn_uslubi.h"

#include "app/theme/shriftlar.h"

#include <QGuiApplication>
#include <QScreen>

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
    if (px == std::floor(px) && px >= 1) {
        shrift.setPixelSize(int(px));
        return;
    }
    // Points are turned into pixels with the device's logical DPI, which for windows and for
    // images made here is the screen's.
    const QScreen* ekran = QGuiApplication::primaryScreen();
    const qreal dpi = ekran ? ekran->logicalDotsPerInchY() : 96.0;
    shrift.setPointSizeF(px * 72.0 / dpi);
}

QFont MatnUslubi::shrift() const {
    // Browsers turn ligatures and contextual alternates off under letter spacing; Qt keeps calt.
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
