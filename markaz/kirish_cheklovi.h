#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace zumrak::markaz {

// Slows down password guessing: failed sign-ins are counted per telephone and per client address
// over a sliding window, and once either count is full, sign-ins for it are refused until the
// oldest failure leaves the window. An attempt counts as failed from the moment it is let through
// (so parallel guesses cannot slip past while their digests are computed) until it proves right.
class KirishCheklovi {
public:
    struct Chegara {
        int urinish;   // failures allowed within the window
        qint64 oynaMs;
    };
    static constexpr Chegara telefonChegarasi{10, 15 * 60 * 1000};
    static constexpr Chegara manzilChegarasi{30, 15 * 60 * 1000};

    explicit KirishCheklovi(Chegara telefon = telefonChegarasi, Chegara manzil = manzilChegarasi,
                            int engKopKalit = 10000);

    // Milliseconds until a sign-in for this telephone from this address may be tried; 0 now.
    qint64 kutishMs(const QString& telefon, const QString& manzil, qint64 hozir);
    // An attempt let through: counted as a failure until `togri` says otherwise.
    void urinish(const QString& telefon, const QString& manzil, qint64 hozir);
    // The attempt was right: the telephone starts afresh, the address gets this attempt back.
    void togri(const QString& telefon, const QString& manzil);

private:
    using Izlar = QHash<QString, QList<qint64>>;  // failure times per key, oldest first
    static qint64 _kutish(Izlar& izlar, const QString& kalit, Chegara c, qint64 hozir);
    void _yoz(Izlar& izlar, const QString& kalit, Chegara c, qint64 hozir);

    Chegara _telefon;
    Chegara _manzil;
    int _engKopKalit;
    Izlar _telefonlar;
    Izlar _manzillar;
};

}  // namespace zumrak::markaz
