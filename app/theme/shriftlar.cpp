#include "app/theme/shriftlar.h"

#include "app/theme/belgi_shrifti.h"
#include "app/theme/matn_uslubi.h"

#include <QFontDatabase>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>

namespace zumrak {

bool shriftFayliniYukla(const QString& yol, const QString& oila) {
    const int id = QFontDatabase::addApplicationFont(yol);
    // A file of another family would leave its text to the fallback too. Windows reports the
    // per-weight family ("Onest Medium"), so the family may be followed by a weight's name.
    static const QStringList vaznNomlari{QStringLiteral("Medium"), QStringLiteral("SemiBold"),
                                         QStringLiteral("Bold"), QStringLiteral("ExtraBold")};
    const QStringList oilalar =
        id < 0 ? QStringList{} : QFontDatabase::applicationFontFamilies(id);
    const bool onest = std::any_of(oilalar.begin(), oilalar.end(), [&](const QString& o) {
        return o == oila || (o.startsWith(oila + QLatin1Char(' ')) &&
                             vaznNomlari.contains(o.mid(oila.size() + 1)));
    });
    if (!onest) {
        qWarning("font %s did not load; its text uses a system font", qUtf8Printable(yol));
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
            for (const ShriftVarianti& v : shriftVariantlari) {
                const QString yol = QStringLiteral(":/shriftlar/Onest%1-%2.ttf")
                                        .arg(QLatin1String(v.fayl))
                                        .arg(int(vazn));
                if (!shriftFayliniYukla(yol, matnOilasi(v.raqam, v.tekis)))
                    hammasi = false;
            }
        }
        for (bool toldirilgan : {false, true})
            for (int vazn : belgiVaznlari)
                for (int optik : belgiOptiklari)
                    if (!shriftFayliniYukla(belgiFayli(toldirilgan, vazn, optik),
                                            belgiOilasi(toldirilgan, vazn, optik)))
                        hammasi = false;
        return hammasi;
    }();
    return yuklandi;
}

}  // namespace zumrak
