#pragma once

#include <windows.h>

namespace zumrak::host {

// A message-only window of a class of its own, for a service's timer and notifications:
// empty title, no style, zero size, parent HWND_MESSAGE. Null when it cannot be created.
HWND pompaOynasiniYarat(const wchar_t* sinf, WNDPROC protsedura);

}  // namespace zumrak::host
