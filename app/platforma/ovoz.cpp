#include "app/platforma/ovoz.h"

namespace zumrak {

OvozXato ovozXatoOqi(const QString& kod) {
    const QString birinchi = kod.section(u' ', 0, 0);
    if (birinchi == QLatin1String("matn_bosh")) return OvozXato::matnBosh;
    if (birinchi == QLatin1String("oqilmadi")) return OvozXato::oqilmadi;
    return OvozXato::dvigatelYoq;
}

}  // namespace zumrak
