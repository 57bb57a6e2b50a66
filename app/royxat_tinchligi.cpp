#include "app/royxat_tinchligi.h"

#include "app/royxat/royxat_boshqaruv.h"

namespace zumrak {

bool royxatTinchmi(const RoyxatHolati& h) { return h.ekran == Ekran::royxat && !h.tasdiq && !h.sozlama; }

void tinchlikniKuzat(const std::shared_ptr<EkranTinchligi>& tinchlik,
                     const std::shared_ptr<RoyxatBoshqaruv>& royxat) {
    if (!tinchlik || !royxat) return;
    QObject::connect(royxat.get(), &RoyxatBoshqaruv::ozgardi, tinchlik.get(),
                     [t = tinchlik.get(), w = std::weak_ptr<RoyxatBoshqaruv>(royxat)] {
                         const auto r = w.lock();
                         t->ozgart(r && royxatTinchmi(r->holat()));
                     });
    tinchlik->ozgart(royxatTinchmi(royxat->holat()));
}

}  // namespace zumrak
