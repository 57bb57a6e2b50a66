#pragma once

#include <QJsonValue>
#include <QString>

namespace zumrak {

// A row's state code: what the list lets the operator do with the student.
enum class TesterKodi { tayyor, uzilgan, ertaga, qayta, blok, yoq };

// "TAYYOR", "UZILGAN", "ERTAGA", "QAYTA", "BLOK", "YOQ".
QString wire(TesterKodi k);
// The member with exactly this wire value; anything else is "noma'lum holat kodi: " + the value.
TesterKodi testerKodiOqi(const QJsonValue& qiymat);

}  // namespace zumrak
