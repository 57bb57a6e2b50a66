#include "app/theme/shriftlar.h"

#include <QFontDatabase>
#include <QStringList>
#include <QtGlobal>

namespace zumrak {

namespace {

bool hammasiniYukla() {
    bool hammasi = true;
    for (QFont::Weight vazn : shriftVaznlari) {
        const QString yol = QStringLiteral(":/shriftlar/Onest-%1.ttf").arg(int(vazn));
        const int id = QFontDatabase::addApplicationFont(yol);
        // A file that loads under another family name would leave its weight to the fallback too.
        if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(shriftOilasi())) {
            qWarning("font %s did not load; text of that weight uses a system font",
                     qUtf8Printable(yol));
            hammasi = false;
        }
    }
    return hammasi;
}

}  // namespace

bool shriftlarniYukla() {
    static const bool yuklandi = hammasiniYukla();
    return yuklandi;
}

}  // namespace zumrak
