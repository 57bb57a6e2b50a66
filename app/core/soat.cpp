#include "app/core/soat.h"

#include "app/core/vaqt_manbai.h"

namespace zumrak {

QDateTime Soat::hozir() { return VaqtManbai::joriy().hozir(); }

}  // namespace zumrak
