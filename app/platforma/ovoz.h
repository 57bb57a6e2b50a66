#pragma once

#include "app/core/reyestr.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <variant>

namespace zumrak {

// Why a text was not read aloud.
enum class OvozXato {
    dvigatelYoq,  // no speech engine: any code but the two below
    matnBosh,     // "matn_bosh": nothing to read
    oqilmadi,     // "oqilmadi": the host failed to speak it
};

// The host's code read on its first word ("oqilmadi 0x80004005" is `oqilmadi`).
OvozXato ovozXatoOqi(const QString& kod);

// The host reported that the sound finished.
struct OqibBolindi {
    bool operator==(const OqibBolindi&) const = default;
};
// Superseded by a newer request, or stopped.
struct OvozToxtatildi {
    bool operator==(const OvozToxtatildi&) const = default;
};
// The host did not report the end in the expected time.
struct OvozKechikdi {
    bool operator==(const OvozKechikdi&) const = default;
};
struct OvozXatosi {
    OvozXato xato = OvozXato::dvigatelYoq;
    std::optional<QString> xatoMatni;
    bool operator==(const OvozXatosi&) const = default;
};
using OvozNatija = std::variant<OqibBolindi, OvozToxtatildi, OvozKechikdi, OvozXatosi>;

// Reads texts aloud.
class Ovoz {
public:
    virtual ~Ovoz() = default;
    // Exactly one outcome per call; a newer call or `toxtat` ends this one with OvozToxtatildi.
    virtual QCoro::Task<OvozNatija> oqi(QString matn, QString til) = 0;
    // Ends the outstanding request and silences the host.
    virtual QCoro::Task<> toxtat() = 0;
};

// A voice client on the shared messenger (or a private one) that only synthesises.
std::shared_ptr<Ovoz> standartOvoz(Reyestr& r);

// The voice client; startup installs one that prefers the server's recorded voice.
inline const Provider<Ovoz> ovozProvider{QStringLiteral("ovozProvider"), &standartOvoz};

}  // namespace zumrak
