#pragma once

#include "app/core/reyestr.h"

#include <QString>

#include <optional>

namespace zumrak {

// The station's login session: signs in by itself and holds the current tokens in memory.
class StansiyaSessiyasi {
public:
    virtual ~StansiyaSessiyasi() = default;
    // The current access token, or nothing when signed out.
    virtual std::optional<QString> joriyToken() const = 0;
};

// The station session, or nothing before one is built.
inline const Provider<StansiyaSessiyasi> sessiyaProvider{
    QStringLiteral("sessiyaProvider"), [](Reyestr&) { return std::shared_ptr<StansiyaSessiyasi>(); }};

}  // namespace zumrak
