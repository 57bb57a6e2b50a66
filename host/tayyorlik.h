#pragma once

namespace zumrak::host {

class PlatformaBoshi;

// `--tayyorlik`: the check a centre's technician runs before the first exam. Starts the native
// services behind a window that is never shown, gathers what the station needs (station file,
// sign-in, server and clock, microphone and recogniser, voices, lock, journal, disk, staged
// update), prints one line per item and returns 0 only when nothing blocks an exam. Ends
// within about 15 s whatever answers or not.
int tayyorlikniTekshir(PlatformaBoshi& platforma, int argc, char** argv);

}  // namespace zumrak::host
