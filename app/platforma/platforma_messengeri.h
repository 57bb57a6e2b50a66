#pragma once

#include "kanal/messenger.h"

#include <memory>

namespace zumrak {

// Runs messenger work on the Qt event loop.
kanal::Ijrochi qtIjrochisi();

// The messenger shared with the host; when there is none (a screen or controller used on its
// own), a private one that nobody answers on, so every call hears "no handler".
std::shared_ptr<kanal::Messenger> platformaMessengeri();

}  // namespace zumrak
