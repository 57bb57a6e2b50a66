#include "app/exam/exam_natijasi.h"

#include "app/core/json_oquvchi.h"

namespace zumrak {

std::optional<ExamNatijasi> ExamNatijasi::oqi(const QJsonValue& qiymat, const QString& yol) {
    if (!qiymat.isObject()) return std::nullopt;
    const JsonOquvchi j = JsonOquvchi::obyektga(qiymat, yol);
    const QJsonValue status = j.qiymat(QStringLiteral("status"));
    if (status != QJsonValue(QStringLiteral("OTDI")) && status != QJsonValue(QStringLiteral("YIQILDI")))
        return std::nullopt;
    ExamNatijasi n;
    n.otdi = status == QJsonValue(QStringLiteral("OTDI"));
    n.reason = j.matnYoki(QStringLiteral("reason"));
    n.correctCount = j.sonYoki(QStringLiteral("correctCount")).value_or(0);
    n.totalQuestions = j.sonYoki(QStringLiteral("totalQuestions")).value_or(0);
    n.durationSec = j.sonYoki(QStringLiteral("durationSec"));
    const QJsonValue next = j.qiymat(QStringLiteral("next"));
    if (n.otdi && next.isObject() && next.toObject().value(QStringLiteral("number")).isDouble()) {
        const JsonOquvchi k = j.ichki(QStringLiteral("next"));
        KeyingiQadam q;
        q.number = k.son(QStringLiteral("number"));
        q.type = k.bor(QStringLiteral("type")) ? jsonMatni(k.qiymat(QStringLiteral("type"))) : QString();
        q.topic = k.bor(QStringLiteral("topic")) ? jsonMatni(k.qiymat(QStringLiteral("topic"))) : QString();
        n.next = q;
    }
    n.retakeNeedsTest = !j.aniqYolgon(QStringLiteral("retakeNeedsTest"));
    return n;
}

}  // namespace zumrak
