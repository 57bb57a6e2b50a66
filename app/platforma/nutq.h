#pragma once

#include "app/core/reyestr.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>
#include <variant>

namespace zumrak {

// Why listening ended without a phrase.
enum class NutqXato {
    mikrofonYoq,         // "mikrofon_yoq": no microphone
    tilPaketiYoq,        // "til_paketi_yoq": the English speech pack is missing
    dvigatelYoq,         // any other code, or none: no speech engine (also every channel failure)
    variantYoq,          // "variant_yoq": no phrases to listen for
    sozlanmadi,          // "sozlanmadi": setting up the recogniser failed
    eshitilmadi,         // "eshitilmadi": nothing recognised within the limit
    mikrofonOchirilgan,  // "mikrofon_ochirilgan": the microphone is muted
    signalYoq,           // "signal_yoq": the microphone delivers no signal
};

// The host's code string read as a NutqXato; anything unknown, or none, is `dvigatelYoq`.
NutqXato nutqXatoOqi(const QString& kod);
// The code string of the host for it.
QString nutqXatoKodi(NutqXato xato);

// A phrase was recognised.
struct NutqTanildi {
    QString matn;
    bool operator==(const NutqTanildi&) const = default;
};
// The request was superseded by a newer one or stopped.
struct NutqBekor {
    bool operator==(const NutqBekor&) const = default;
};
// Listening failed.
struct NutqXatosi {
    NutqXato xato = NutqXato::dvigatelYoq;
    std::optional<QString> tashxis;
    bool operator==(const NutqXatosi&) const = default;
};
using NutqNatija = std::variant<NutqTanildi, NutqBekor, NutqXatosi>;

// Listens for one of a few expected phrases.
class Nutq {
public:
    virtual ~Nutq() = default;
    // Exactly one outcome per call; a newer call or `bekor` ends this one with NutqBekor.
    virtual QCoro::Task<NutqNatija> tingla(QStringList variantlar,
                                           std::chrono::milliseconds muddat) = 0;
    // Ends the outstanding request and tells the host to stop.
    virtual QCoro::Task<> bekor() = 0;
};

// A speech client on the shared messenger (or a private one), without a log.
std::shared_ptr<Nutq> standartNutq(Reyestr& r);

// The speech client; startup installs one that writes the speech log.
inline const Provider<Nutq> nutqProvider{QStringLiteral("nutqProvider"), &standartNutq};

}  // namespace zumrak
