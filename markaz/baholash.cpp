#include "markaz/baholash.h"

#include "markaz/rad.h"
#include "markaz/savol_banki.h"

#include <QRegularExpression>

namespace zumrak::markaz {

QString javobNormal(const QString& matn) {
    static const QRegularExpression apostrof(QStringLiteral("[\u02BB\u02BC\u2019\u2018'`]"));
    QString t = matn.toLower().remove(apostrof);
    for (QChar& c : t)
        if (!c.isLetterOrNumber()) c = u' ';
    return t.simplified();
}

Hukm variantniBahola(const SavolBandi& s, int index) {
    if (s.variantlar.isEmpty())
        throw Rad(400, QStringLiteral("VARIANT_YOQ"), QStringLiteral("Bu savolga ovoz bilan javob beriladi"));
    if (index < 0 || index >= s.variantlar.size())
        throw Rad(400, QStringLiteral("NOTOGRI_VARIANT"),
                  QStringLiteral("optionIndex 0…%1 oralig'ida bo'lishi kerak").arg(s.variantlar.size() - 1));
    return index == s.togri ? Hukm::togri : Hukm::xato;
}

Hukm matnniBahola(const SavolBandi& s, const QString& berilgan) {
    const QString b = javobNormal(berilgan);
    if (b.isEmpty()) return Hukm::tanilmadi;
    if (s.togri >= 0) {
        for (qsizetype i = 0; i < s.variantlar.size(); ++i)
            if (javobNormal(s.variantlar[i]) == b) return i == s.togri ? Hukm::togri : Hukm::xato;
    }
    for (const QString& q : s.qabul)
        if (javobNormal(q) == b) return Hukm::togri;
    for (const QString& q : s.stt)
        if (javobNormal(q) == b) return Hukm::xato;
    return Hukm::tanilmadi;
}

}  // namespace zumrak::markaz
