#pragma once

#include <QJsonValue>
#include <QString>

namespace zumrak {

// The kind of a question: fill the blank, choose the translation, word card, say it.
enum class SavolTuri { boshJoy, tarjima, sozKartochka, ayting };

// "BOSH_JOY", "TARJIMA_TANLASH", "SOZ_KARTOCHKA", "AYTING".
QString wire(SavolTuri t);
// The member with exactly this wire value; anything else is "noma'lum savol turi: " + the value.
SavolTuri savolTuriOqi(const QJsonValue& qiymat);

}  // namespace zumrak
