#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <vector>

namespace zumrak::sinov {

// One entry of a hand-made zip: exactly the name, type and mode a test needs, including the
// ones no zip tool would write (a ".." path, a link).
struct ZipQism {
    QByteArray nom;
    QByteArray tana;
    quint32 rejim = 0100644;  // Unix type and permission bits
    int tizim = 3;            // "made by": 3 Unix, 0 MS-DOS (then `rejim` is not written)
    bool utf8 = false;        // flag bit 11: the name is UTF-8
};

inline quint32 crc32(const QByteArray& b) {
    quint32 c = 0xFFFFFFFFu;
    for (char ch : b) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A zip of stored (uncompressed) entries: local headers, central directory, end record.
inline QByteArray sinovZip(const std::vector<ZipQism>& qismlar) {
    QByteArray chiq, markaz;
    auto u16 = [](QByteArray& b, quint32 v) {
        b.append(char(v & 0xFF));
        b.append(char((v >> 8) & 0xFF));
    };
    auto u32 = [&](QByteArray& b, quint32 v) {
        u16(b, v & 0xFFFF);
        u16(b, v >> 16);
    };
    for (const ZipQism& q : qismlar) {
        const quint32 joy = quint32(chiq.size());
        const quint32 crc = crc32(q.tana);
        const quint32 bayroq = q.utf8 ? 0x0800 : 0;
        u32(chiq, 0x04034b50);
        u16(chiq, 20);
        u16(chiq, bayroq);
        u16(chiq, 0);       // stored
        u16(chiq, 0);       // time
        u16(chiq, 0x21);    // 1980-01-01
        u32(chiq, crc);
        u32(chiq, quint32(q.tana.size()));
        u32(chiq, quint32(q.tana.size()));
        u16(chiq, quint32(q.nom.size()));
        u16(chiq, 0);
        chiq += q.nom;
        chiq += q.tana;

        quint32 atributlar = q.nom.endsWith('/') ? 0x10 : 0;
        if (q.tizim == 3) atributlar |= q.rejim << 16;
        u32(markaz, 0x02014b50);
        u16(markaz, quint32(q.tizim) << 8 | 20);
        u16(markaz, 20);
        u16(markaz, bayroq);
        u16(markaz, 0);
        u16(markaz, 0);
        u16(markaz, 0x21);
        u32(markaz, crc);
        u32(markaz, quint32(q.tana.size()));
        u32(markaz, quint32(q.tana.size()));
        u16(markaz, quint32(q.nom.size()));
        u16(markaz, 0);
        u16(markaz, 0);
        u16(markaz, 0);
        u16(markaz, 0);
        u32(markaz, atributlar);
        u32(markaz, joy);
        markaz += q.nom;
    }
    const quint32 markazJoyi = quint32(chiq.size());
    chiq += markaz;
    u32(chiq, 0x06054b50);
    u16(chiq, 0);
    u16(chiq, 0);
    u16(chiq, quint32(qismlar.size()));
    u16(chiq, quint32(qismlar.size()));
    u32(chiq, quint32(markaz.size()));
    u32(chiq, markazJoyi);
    u16(chiq, 0);
    return chiq;
}

inline bool faylgaYoz(const QString& yol, const QByteArray& baytlar) {
    QFile f(yol);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(baytlar) == baytlar.size();
}

inline QByteArray fayldanOqi(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace zumrak::sinov
