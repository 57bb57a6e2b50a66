#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace zumrak {

// The recorded voice for a text could not be had. `kod`: the HTTP status, 0 for a network
// failure, 502 for a 200 answer that is not MP3 audio; `error`: the server's "error" text.
// Text form: "OvozYuklanmadi(<kod>, <error or null>)".
class OvozYuklanmadi : public std::runtime_error {
public:
    explicit OvozYuklanmadi(int kod, std::optional<QString> error = std::nullopt)
        : std::runtime_error(matn(kod, error).toStdString()), _kod(kod), _error(std::move(error)) {}

    int kod() const { return _kod; }
    const std::optional<QString>& error() const { return _error; }

private:
    static QString matn(int kod, const std::optional<QString>& error) {
        return QStringLiteral("OvozYuklanmadi(") + QString::number(kod) + QStringLiteral(", ") +
               error.value_or(QStringLiteral("null")) + u')';
    }

    int _kod;
    std::optional<QString> _error;
};

}  // namespace zumrak
