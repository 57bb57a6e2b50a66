#include "app/core/aloqa_xatosi.h"

namespace zumrak {

QString aloqaXatoTuriNomi(AloqaXatoTuri turi) {
    switch (turi) {
        case AloqaXatoTuri::oflayn: return QStringLiteral("oflayn");
        case AloqaXatoTuri::server: return QStringLiteral("server");
    }
    return {};
}

namespace {
QString matnShakli(AloqaXatoTuri turi, const QString& xabar) {
    return QStringLiteral("AloqaXatosi(") + aloqaXatoTuriNomi(turi) + QStringLiteral(": ") + xabar +
           QLatin1Char(')');
}
}  // namespace

AloqaXatosi::AloqaXatosi(AloqaXatoTuri t, QString x)
    : std::runtime_error(matnShakli(t, x).toStdString()), turi(t), xabar(std::move(x)) {}

AloqaXatosi AloqaXatosi::holatdan(int holat) {
    AloqaXatosi x(AloqaXatoTuri::server, QStringLiteral("HTTP %1").arg(holat));
    x.kirishRad = holat == 401 || holat == 403;
    return x;
}

QString AloqaXatosi::matn() const { return matnShakli(turi, xabar); }

}  // namespace zumrak
