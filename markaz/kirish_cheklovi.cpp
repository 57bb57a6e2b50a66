/*
 * Keeps a list of failure times per telephone and per address key, oldest first and never longer
 * than urinish. kutishMs reads both lists and returns the longer wait; urinish appends to both;
 * togri clears the telephone and takes one entry back from the address. Each table is capped at
 * engKopKalit keys.
 */
#include "markaz/kirish_cheklovi.h"

#include <algorithm>
#include <iterator>

namespace zumrak::markaz {

KirishCheklovi::KirishCheklovi(Chegara telefon, Chegara manzil, int engKopKalit)
    : _telefon(telefon), _manzil(manzil), _engKopKalit(engKopKalit) {}

// Drops times outside the window; once urinish remain, the wait lasts until the urinish-th newest
// leaves. With urinish 3, window 1000, times [100,200,300] and hozir 500, the wait is 100+1000-500
// = 600.
qint64 KirishCheklovi::_kutish(Izlar& izlar, const QString& kalit, Chegara c, qint64 hozir) {
    const auto it = izlar.find(kalit);
    if (it == izlar.end()) return 0;
    QList<qint64>& v = *it;
    while (!v.isEmpty() && v.first() <= hozir - c.oynaMs) v.removeFirst();
    if (v.isEmpty()) {
        izlar.erase(it);
        return 0;
    }
    if (v.size() < c.urinish) return 0;
    return v[v.size() - c.urinish] + c.oynaMs - hozir;
}

void KirishCheklovi::_yoz(Izlar& izlar, const QString& kalit, Chegara c, qint64 hozir) {
    // Eviction happens only when a new key would push the table past its cap.
    if (!izlar.contains(kalit) && izlar.size() >= _engKopKalit) {
        // Full: drop what has left the window, then, if still full, the key whose last failure is
        // oldest. Memory stays bounded however many telephones or addresses are tried.
        for (auto it = izlar.begin(); it != izlar.end();)
            it = it->last() <= hozir - c.oynaMs ? izlar.erase(it) : std::next(it);
        if (izlar.size() >= _engKopKalit) {
            auto eng = izlar.begin();
            for (auto it = izlar.begin(); it != izlar.end(); ++it)
                if (it->last() < eng->last()) eng = it;
            izlar.erase(eng);
        }
    }
    QList<qint64>& v = izlar[kalit];
    v.append(hozir);
    // Only the last `urinish` times decide anything.
    while (v.size() > c.urinish) v.removeFirst();
}

qint64 KirishCheklovi::kutishMs(const QString& telefon, const QString& manzil, qint64 hozir) {
    return std::max(_kutish(_telefonlar, telefon, _telefon, hozir), _kutish(_manzillar, manzil, _manzil, hozir));
}

void KirishCheklovi::urinish(const QString& telefon, const QString& manzil, qint64 hozir) {
    _yoz(_telefonlar, telefon, _telefon, hozir);
    _yoz(_manzillar, manzil, _manzil, hozir);
}

void KirishCheklovi::togri(const QString& telefon, const QString& manzil) {
    _telefonlar.remove(telefon);
    const auto it = _manzillar.find(manzil);
    if (it == _manzillar.end()) return;
    // removeLast takes the newest time, the one urinish added for this attempt.
    it->removeLast();
    if (it->isEmpty()) _manzillar.erase(it);
}

}  // namespace zumrak::markaz
