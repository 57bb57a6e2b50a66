#include "app/platforma/zip_mundarijasi.h"

#include "app/platforma/yangilanish_tizimi.h"

#include <QFile>
#include <QStringDecoder>

#include <functional>

namespace zumrak {

namespace {

constexpr quint32 eocdBelgisi = 0x06054b50;
constexpr quint32 markaziyBelgi = 0x02014b50;
constexpr qint64 eocdHajmi = 22;
constexpr qint64 eocdIzohMax = 0xFFFF;
constexpr qint64 markaziyBoshHajmi = 46;

[[noreturn]] void buzuq(const QString& nima) {
    throw YangilanishXatosi(QStringLiteral("zip arxivi o'qilmadi: ") + nima);
}

quint16 u16(const QByteArray& b, qint64 i) {
    return quint16(quint8(b[i])) | quint16(quint8(b[i + 1])) << 8;
}
quint32 u32(const QByteArray& b, qint64 i) { return quint32(u16(b, i)) | quint32(u16(b, i + 2)) << 16; }

// Reads `n` bytes at `joy` of the archive; fewer means the archive ended early.
using BaytOquvchi = std::function<QByteArray(qint64 joy, qint64 n)>;

std::vector<ZipYozuvi> oqi(qint64 hajm, const BaytOquvchi& oqish) {
    if (hajm < eocdHajmi) buzuq(QStringLiteral("juda qisqa"));
    // The end record sits within the last 22 + 65535 bytes; the last one whose comment reaches
    // exactly to the end of the file is the real one.
    const qint64 dumHajmi = std::min(hajm, eocdHajmi + eocdIzohMax);
    const QByteArray dum = oqish(hajm - dumHajmi, dumHajmi);
    if (dum.size() != dumHajmi) buzuq(QStringLiteral("fayl o'qilmadi"));
    qint64 e = -1;
    for (qint64 i = dumHajmi - eocdHajmi; i >= 0; --i) {
        if (u32(dum, i) == eocdBelgisi && i + eocdHajmi + u16(dum, i + 20) == dumHajmi) {
            e = i;
            break;
        }
    }
    if (e < 0) buzuq(QStringLiteral("oxirgi yozuv topilmadi"));
    const quint16 disk = u16(dum, e + 4), cdDisk = u16(dum, e + 6);
    const quint16 buDiskda = u16(dum, e + 8), soni = u16(dum, e + 10);
    const quint32 cdHajmi = u32(dum, e + 12), cdJoyi = u32(dum, e + 16);
    if (soni == 0xFFFF || cdHajmi == 0xFFFFFFFF || cdJoyi == 0xFFFFFFFF)
        buzuq(QStringLiteral("zip64 qo'llanmaydi"));
    if (disk != 0 || cdDisk != 0 || buDiskda != soni) buzuq(QStringLiteral("ko'p qismli arxiv"));
    const qint64 eJoyi = hajm - dumHajmi + e;
    if (cdJoyi > eJoyi || cdHajmi > eJoyi - cdJoyi) buzuq(QStringLiteral("markaziy katalog chegaradan tashqarida"));
    const QByteArray cd = oqish(cdJoyi, cdHajmi);
    if (cd.size() != qint64(cdHajmi)) buzuq(QStringLiteral("markaziy katalog o'qilmadi"));

    std::vector<ZipYozuvi> yozuvlar;
    qint64 i = 0;
    for (int k = 0; k < soni; ++k) {
        if (markaziyBoshHajmi > cd.size() - i) buzuq(QStringLiteral("yozuv %1 kesilgan").arg(k));
        if (u32(cd, i) != markaziyBelgi) buzuq(QStringLiteral("yozuv %1 belgisi noto'g'ri").arg(k));
        const int tizim = quint8(cd[i + 5]);
        const quint16 bayroqlar = u16(cd, i + 8);
        const qint64 nomUz = u16(cd, i + 28), qoshUz = u16(cd, i + 30), izohUz = u16(cd, i + 32);
        const quint32 atributlar = u32(cd, i + 38);
        if (nomUz + qoshUz + izohUz > cd.size() - i - markaziyBoshHajmi)
            buzuq(QStringLiteral("yozuv %1 kesilgan").arg(k));
        const QByteArray xom = cd.mid(i + markaziyBoshHajmi, nomUz);
        QString nom;
        if (bayroqlar & 0x0800) {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            nom = utf8.decode(xom);
            if (utf8.hasError()) buzuq(QStringLiteral("yozuv %1 nomi UTF-8 emas").arg(k));
        } else {
            // Code page 437 and every other legacy code page agree with ASCII, and only ASCII
            // characters (separators, dots, colons) decide whether a path is safe.
            nom = QString::fromLatin1(xom);
        }
        yozuvlar.push_back(ZipYozuvi::yasa(nom, tizim, atributlar));
        i += markaziyBoshHajmi + nomUz + qoshUz + izohUz;
    }
    return yozuvlar;
}

}  // namespace

ZipYozuvi ZipYozuvi::yasa(QString nom, int tizim, quint32 tashqiAtributlar) {
    ZipYozuvi y;
    y.nom = std::move(nom);
    const bool slash = y.nom.endsWith(u'/') || y.nom.endsWith(u'\\');
    y.tur = slash || (tashqiAtributlar & 0x10) ? Tur::papka : Tur::fayl;
    if (tizim == 3) {
        const quint32 rejim = tashqiAtributlar >> 16;
        switch (rejim & 0170000) {
            case 0: break;  // no type recorded: the name decides
            case 0100000: y.tur = Tur::fayl; break;
            case 0040000: y.tur = Tur::papka; break;
            case 0120000: y.tur = Tur::havola; break;
            default: y.tur = Tur::boshqa; break;
        }
        if (rejim & 07777) y.unixRejim = rejim & 07777;
    }
    return y;
}

std::optional<QString> zipYozuviXatosi(const ZipYozuvi& y) {
    if (y.tur == ZipYozuvi::Tur::havola) return "havola: " + y.nom;
    if (y.tur == ZipYozuvi::Tur::boshqa) return "maxsus fayl: " + y.nom;
    if (y.nom.isEmpty()) return QStringLiteral("nomsiz yozuv");
    if (y.nom.startsWith(u'/') || y.nom.startsWith(u'\\')) return "mutlaq yo'l: " + y.nom;
    // A colon is a drive ("C:x") or an alternate stream on Windows; no station file has one.
    if (y.nom.contains(u':')) return "disk yoki oqim nomi: " + y.nom;
    if (y.nom.contains(QChar(0))) return "nol belgili nom: " + y.nom;
    const QStringList qismlar = QString(y.nom).replace(u'\\', u'/').split(u'/');
    for (const QString& q : qismlar) {
        // Windows drops trailing dots and spaces, so "..", "..." and ". ." all climb out.
        if (q.isEmpty() || q == u".") continue;
        bool faqatNuqta = true;
        for (QChar c : q) faqatNuqta = faqatNuqta && (c == u'.' || c == u' ');
        if (faqatNuqta) return "papkadan chiquvchi yo'l: " + y.nom;
    }
    return std::nullopt;
}

std::vector<ZipYozuvi> zipMundarijasi(const QByteArray& baytlar) {
    return oqi(baytlar.size(), [&](qint64 joy, qint64 n) { return baytlar.mid(joy, n); });
}

std::vector<ZipYozuvi> zipMundarijasi(const QString& yol) {
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly)) buzuq(yol + ": " + f.errorString());
    return oqi(f.size(), [&](qint64 joy, qint64 n) {
        if (!f.seek(joy)) return QByteArray();
        return f.read(n);
    });
}

}  // namespace zumrak
