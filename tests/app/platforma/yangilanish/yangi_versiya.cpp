// The station as its next release: the same program reporting the next version, so that an
// installed copy can update itself to it.
#include "app/core/versiya.h"

namespace zumrak {

QString ilovaVersiyasi() { return QStringLiteral(ZUMRAK_YANGI_VERSIYA); }

}  // namespace zumrak
