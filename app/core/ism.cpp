#include "app/core/ism.h"

#include <QStringList>

#include <vector>

namespace zumrak {

namespace {

// Surname endings. The trailing "xo'jayev" is covered by "ev" already; kept as the list reads.
const QRegularExpression _familiya{QStringLiteral("(ov|ev|ova|eva|yev|yeva|iy|eyeva|xo'jayev)$"),
                                   QRegularExpression::CaseInsensitiveOption};
const QRegularExpression _qizFamiliya{QStringLiteral("(ova|eva|yeva)$"),
                                      QRegularExpression::CaseInsensitiveOption};

// Unicode white space (a no-break space typed into a name separates words too), not just ASCII.
const QRegularExpression _bosliq{QStringLiteral("\\s+"),
                                 QRegularExpression::UseUnicodePropertiesOption};
const QRegularExpression _qavs{QStringLiteral("\\(.*?\\)")};

QStringList sozlar(const QString& matn) { return matn.split(_bosliq, Qt::SkipEmptyParts); }

}  // namespace

bool apostrofmi(QChar c) {
    for (char16_t a : apostrofBelgilari)
        if (a != 0 && c.unicode() == a) return true;
    return false;
}

QString ismNormal(const QString& matn) {
    QString n = matn.toLower();
    n.removeIf(apostrofmi);
    return n;
}

Ajratma ajratish(const QString& ism, const QString& sorov) {
    const QString q = ismNormal(sorov.trimmed());
    if (q.isEmpty()) return {ism, {}, {}};

    // Fold the name one character (code point) at a time and remember, for every folded unit,
    // which name character it came from. A character may lower-case to more than one unit
    // (U+0130 gives "i" + U+0307): each of its units points back to the whole character, so a
    // match that starts or ends inside it takes the whole character and the cut stays valid.
    QString yigma;
    std::vector<qsizetype> boshi;  // name offset of the source character
    std::vector<qsizetype> oxiri;  // name offset just past it
    yigma.reserve(ism.size());
    for (qsizetype i = 0; i < ism.size();) {
        const qsizetype n =
            (ism[i].isHighSurrogate() && i + 1 < ism.size() && ism[i + 1].isLowSurrogate()) ? 2 : 1;
        for (QChar c : ism.mid(i, n).toLower()) {
            if (apostrofmi(c)) continue;
            yigma += c;
            boshi.push_back(i);
            oxiri.push_back(i + n);
        }
        i += n;
    }

    const qsizetype j = yigma.indexOf(q);
    if (j < 0) return {ism, {}, {}};
    const qsizetype s = boshi[static_cast<std::size_t>(j)];
    const qsizetype e = oxiri[static_cast<std::size_t>(j + q.size() - 1)];
    return {ism.left(s), ism.mid(s, e - s), ism.mid(e)};
}

QString qisqaIsm(const QString& ism) {
    QString qolgan = ism;
    qolgan.remove(_qavs);
    const QStringList q = sozlar(qolgan.trimmed());
    if (q.isEmpty()) return {};
    if (q.size() >= 2 && _familiya.match(q[0]).hasMatch()) return q[1];
    return q[0];
}

bool qizmi(const QString& ism) {
    for (const QString& s : sozlar(ism))
        if (_qizFamiliya.match(s).hasMatch()) return true;
    return false;
}

QString yuzRasmi(const QString& ism) {
    return qizmi(ism) ? QStringLiteral("assets/dizayn/girl-face.png")
                      : QStringLiteral("assets/dizayn/boy-face.png");
}

QString examPersonaji(const QString& ism) {
    return qizmi(ism) ? QStringLiteral("assets/dizayn/qiz-exam.png")
                      : QStringLiteral("assets/dizayn/char-exam.png");
}

}  // namespace zumrak
