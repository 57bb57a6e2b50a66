#pragma once

#include <QDateTime>

namespace zumrak {

// The application clock. Everything that asks "what time is it" asks here, so tests can move it.
struct Soat {
    static QDateTime hozir();
};

}  // namespace zumrak
