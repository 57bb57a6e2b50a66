#pragma once

#include "kanal/usul_kanali.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zumrak {

// The host answered a call with an error, or with bytes that could not be read. The host's
// services never do this on purpose; the clients turn it into their own failure outcome.
class KanalXatosi : public std::runtime_error {
public:
    KanalXatosi(std::string kod, const std::string& xabar)
        : std::runtime_error(xabar), _kod(std::move(kod)) {}
    const std::string& kod() const { return _kod; }
    QString xabar() const { return QString::fromUtf8(what()); }

private:
    std::string _kod;
};

// Awaits the reply of one call on the channel. The call is sent before the first suspension,
// so the channel object only has to live that long.
QCoro::Task<kanal::Konvert> chaqir(kanal::UsulKanali& kanal, const char* usul,
                                   kanal::Qiymat argumentlar = {});
// The same with a time limit: nothing when no reply came within `muddatMs` (a late reply is
// then dropped).
QCoro::Task<std::optional<kanal::Konvert>> chaqir(kanal::UsulKanali& kanal, const char* usul,
                                                  kanal::Qiymat argumentlar, qint64 muddatMs);

// Nobody on the other end offers the method: no handler on the channel, or "not implemented".
// A platform without the service answers either way.
inline bool xizmatYoq(const kanal::Konvert& k) {
    return k.turi == kanal::KonvertTuri::ishlovchiYoq ||
           k.turi == kanal::KonvertTuri::amalgaOshirilmagan;
}

// An error reply or an unreadable one.
inline bool kanalXatosimi(const kanal::Konvert& k) {
    return k.turi == kanal::KonvertTuri::xato || k.turi == kanal::KonvertTuri::buzilgan;
}

// The error a reply carries, as an exception; its text is the host's message, else its code.
KanalXatosi kanalXatosi(const kanal::Konvert& k);

// Text in and out of channel values (UTF-8 on the wire).
inline kanal::Qiymat matnQiymati(const QString& s) { return kanal::Qiymat(s.toStdString()); }
// The text under `kalit` of a map, or nothing when it is missing or not a text.
std::optional<QString> kalitMatni(const kanal::Qiymat& q, std::string_view kalit);

}  // namespace zumrak
