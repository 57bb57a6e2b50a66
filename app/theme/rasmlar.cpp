#include "app/theme/rasmlar.h"

#include <QLatin1String>

namespace zumrak {

QSize rasmOlchami(QStringView yol) {
    for (const RasmFayli& r : rasmFayllari)
        if (yol == QLatin1String(r.yol.data(), qsizetype(r.yol.size())))
            return QSize(r.en, r.boy);
    return QSize();
}

QString rasmManbasi(QStringView yol, qreal miqyos) {
    QString manba = QStringLiteral(":/") + yol.toString();
    if (miqyos > 1 && manba.endsWith(QLatin1String(".png")))
        manba.insert(manba.size() - 4, QLatin1String("@2x"));
    return manba;
}

}  // namespace zumrak
