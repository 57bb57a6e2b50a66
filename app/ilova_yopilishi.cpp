// The application's end, in the reverse of the order startup built it.
#include "app/core/http_mijoz.h"
#include "app/core/reyestr.h"
#include "app/core/vaqt_manbai.h"
#include "app/core/vazifa.h"
#include "app/ilova.h"

namespace zumrak {

void ilovaniYop(std::unique_ptr<QWidget> ildiz) {
    ildiz.reset();
    tarmoqniYop();
    // The abandoned exchanges resume and fail while their owners still live.
    navbatniBoshat();
    Reyestr::ornat(nullptr);
    navbatniBoshat();
    VaqtManbai::joriy().hammasiniBekor();
    navbatniBoshat();
}

}  // namespace zumrak
