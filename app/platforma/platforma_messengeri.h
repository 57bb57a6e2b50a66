#pragma once

#include "app/core/reyestr.h"
#include "kanal/messenger.h"

#include <memory>

namespace zumrak {

// Runs messenger work on the Qt event loop.
kanal::Ijrochi qtIjrochisi();

// The messenger the channel clients talk to the host on. Startup hands the host's one to the
// clients it builds; this entry serves the registry's defaults, and without an override it is
// a private messenger nobody answers on, so every call hears "no handler".
inline const Provider<kanal::Messenger> platformaMessengerProvider{
    QStringLiteral("platformaMessengerProvider"),
    [](Reyestr&) { return std::make_shared<kanal::Messenger>(qtIjrochisi()); }};

}  // namespace zumrak
