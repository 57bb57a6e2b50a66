#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace zumrak {

// The server's state of the current question: live, none issued yet, interrupted.
enum class SavolHolati { jonli, berilmagan, uzilgan };

// "JONLI", "BERILMAGAN", "UZILGAN".
QString wire(SavolHolati h);
// The member with exactly this wire value; nothing for a missing or any other value.
std::optional<SavolHolati> savolHolatiOqi(const QJsonValue& qiymat);

}  // namespace zumrak
