#pragma once

#include <QString>

namespace zumrak {

// The running program's version ("X.Y.Z"). Defined alone in its own file, so a test build can
// link a program that reports another version without rebuilding the library.
QString ilovaVersiyasi();

}  // namespace zumrak
