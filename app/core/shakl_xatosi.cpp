/*
 * ShaklXatosi keeps its text as both what() and xabar; shaklAloqaXatosi adds the prefix.
 */
#include "app/core/shakl_xatosi.h"

namespace zumrak {

ShaklXatosi::ShaklXatosi(QString x) : std::runtime_error(x.toStdString()), xabar(std::move(x)) {}

AloqaXatosi shaklAloqaXatosi(const QString& sabab) {
    return AloqaXatosi(AloqaXatoTuri::server, QStringLiteral("javob shakli noto'g'ri: ") + sabab);
}

}  // namespace zumrak
