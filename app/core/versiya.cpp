#include "app/core/versiya.h"

namespace zumrak {

QString ilovaVersiyasi() { return QStringLiteral(ZUMRAK_VERSIYA); }

}  // namespace zumrak
