#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace zumrak {

// The kind of learning step an exam checks.
enum class QadamTuri { grammatika, lugat, shadowing, speaking, shaxsiy };

// "GRAMMATIKA", "LUGAT", "SHADOWING", "SPEAKING", "SHAXSIY_RIVOJLANISH"; the exam result's next
// step uses the same values.
QString wire(QadamTuri t);
// "Grammatika", "Lug'at", "Shadowing", "Speaking", "Shaxsiy rivojlanish".
QString label(QadamTuri t);
// The step's picture under "assets/dizayn/img/"; a missing step has `qadamYoqRasmi`.
QString rasm(QadamTuri t);
QString rasm(const std::optional<QadamTuri>& t);
inline constexpr const char* qadamYoqRasmi = "assets/dizayn/img/exam-talab.png";
// The member with exactly this wire value; anything else is "noma'lum qadam turi: " + the value.
QadamTuri qadamTuriOqi(const QJsonValue& qiymat);

}  // namespace zumrak
