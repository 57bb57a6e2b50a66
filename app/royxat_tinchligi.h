#pragma once

#include "app/platforma/ekran_tinchligi.h"
#include "app/royxat/royxat_holati.h"

#include <memory>

namespace zumrak {

class RoyxatBoshqaruv;

// The operator's screen is at rest: the list shows (no exam, no result) and neither the
// confirmation nor the settings dialog is open.
bool royxatTinchmi(const RoyxatHolati& h);

// Keeps `tinchlik` in step with the list controller, from now on and at once.
void tinchlikniKuzat(const std::shared_ptr<EkranTinchligi>& tinchlik,
                     const std::shared_ptr<RoyxatBoshqaruv>& royxat);

}  // namespace zumrak
