#include "app/theme/shriftlar.h"

#include <QFontDatabase>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>

namespace zumrak {

bool shriftFayliniYukla(const QString& yol) {
    const int id = QFontDatabase::addApplicationFont(yol);
    // A file of another family would leave its weight to the fallback too. Windows reports the
    // per-weight family ("Onest Medium"), so the prefix is what is checked.
    const QStringList oilalar =
        id < 0 ? QStringList{} : QFontDatabase::applicationFontFamilies(id);
    const bool onest = std::any_of(oilalar.begin(), oilalar.end(), [](const QString& o) {
        return o.startsWith(shriftOilasi());
    });
    if (!onest) {
        qWarning("font %s did not load; text of that weight uses a system font",
                 qUtf8Printable(yol));
        if (id >= 0)
            QFontDatabase::removeApplicationFont(id);
    }
    return onest;
}

bool shriftlarniYukla() {
    static const bool yuklandi = [] {
        bool hammasi = true;
        for (QFont::Weight vazn : shriftVaznlari) {
            // Every file is tried even after a failure: each weight stands on its own.
            if (!shriftFayliniYukla(QStringLiteral(":/shriftlar/Onest-%1.ttf").arg(int(vazn))))
                hammasi = false;
        }
        return hammasi;
    }();
    return yuklandi;
}

}  // namespace zumrak
