#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace zumrak {

// The phrases to listen for in a question: its "sttOptions" when any of them is a non-blank
// text, else the "text" of each of its "options". Trimmed, without blanks or repeats, in order.
QStringList grammatika(const QJsonObject& savol);

// A phrase in the recogniser's markup "/display/lexical;" where it is a spelled letter (a
// letter name such as "bi", or a pair like "a A"), so the recogniser listens for the letter and
// reports the phrase. Anything else, and phrases already holding "/" or ";", stay as they are.
QString sapiYozuvi(const QString& ibora);

}  // namespace zumrak
