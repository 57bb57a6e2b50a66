#include "app/theme/shriftlar.h"

#include "app/theme/belgi_shrifti.h"
#include "app/theme/matn_uslubi.h"

#include <QFontDatabase>
#include <QHash>
#include <QResource>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cstdlib>

namespace zumrak {

namespace {

// A font file built into the program uncompressed is handed over where it lies, without a copy
// on the heap; anything else is read.
int qosh(const QString& yol) {
    const QResource r(yol);
    if (r.isValid() && r.compressionAlgorithm() == QResource::NoCompression && r.size() > 0)
        return QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
            reinterpret_cast<const char*>(r.data()), qsizetype(r.size())));
    return QFontDatabase::addApplicationFont(yol);
}

// Each file once, whoever asks: its answer is kept.
bool birMarta(const QString& yol, const QString& oila) {
    static QHash<QString, bool> yuklangan;
    const auto bor = yuklangan.constFind(yol);
    if (bor != yuklangan.constEnd())
        return *bor;
    const bool ok = shriftFayliniYukla(yol, oila);
    yuklangan.insert(yol, ok);
    return ok;
}

}  // namespace

bool shriftFayliniYukla(const QString& yol, const QString& oila) {
    const int id = qosh(yol);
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
        // Every file is tried even after a failure: each weight stands on its own.
        for (QFont::Weight vazn : shriftVaznlari)
            if (!birMarta(QStringLiteral(":/shriftlar/Onest-%1.ttf").arg(int(vazn)), shriftOilasi()))
                hammasi = false;
        return hammasi;
    }();
    return yuklandi;
}

int shriftVazniIndeksi(int vazn) {
    int eng = 0;
    for (int i = 1; i < int(shriftVaznlari.size()); ++i)
        if (std::abs(shriftVaznlari[i] - vazn) < std::abs(shriftVaznlari[eng] - vazn))
            eng = i;
    return eng;
}

bool variantniYukla(bool raqam, bool tekis, int vazn) {
    for (const ShriftVarianti& v : shriftVariantlari) {
        if (v.raqam != raqam || v.tekis != tekis)
            continue;
        const QString yol = QStringLiteral(":/shriftlar/Onest%1-%2.ttf")
                                .arg(QLatin1String(v.fayl))
                                .arg(int(shriftVaznlari[shriftVazniIndeksi(vazn)]));
        return birMarta(yol, matnOilasi(v.raqam, v.tekis));
    }
    return true;  // the plain family: registered with the rest
}

bool belgiNusxasiniYukla(bool toldirilgan, int vazn, int optik) {
    return birMarta(belgiFayli(toldirilgan, vazn, optik), belgiOilasi(toldirilgan, vazn, optik));
}

}  // namespace zumrak
