#pragma once

#include "host/xizmat/nutq_xizmati.h"

namespace zumrak::host {

// The default capture endpoint (eCapture, eConsole) through Core Audio.

// Its endpoint id and friendly name; a missing name leaves it empty.
StandartMikrofon readDefaultMicrophone();
// True only when its volume object says it is muted.
bool microphoneMuted();
// True when it is not muted afterwards; any failed call gives false.
bool unmuteMicrophone();

}  // namespace zumrak::host
