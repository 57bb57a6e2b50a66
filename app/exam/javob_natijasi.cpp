#include "app/exam/javob_natijasi.h"

#include "app/core/json_oquvchi.h"

namespace zumrak {

JavobNatijasi JavobNatijasi::oqi(const QJsonValue& qiymat) {
    const JsonOquvchi j = JsonOquvchi::obyektga(qiymat);
    JavobNatijasi n;
    n.recognized = !j.aniqYolgon(QStringLiteral("recognized"));
    n.isCorrect = j.aniqRost(QStringLiteral("isCorrect"));
    n.late = j.aniqRost(QStringLiteral("late"));
    n.status = j.matnYoki(QStringLiteral("status")).value_or(QStringLiteral("JARAYONDA"));
    j.sonYoki(QStringLiteral("answeredCount"));
    n.serverNow = j.vaqt(QStringLiteral("serverNow"));
    n.result = ExamNatijasi::oqi(j.qiymat(QStringLiteral("result")), QStringLiteral("result"));
    return n;
}

}  // namespace zumrak
