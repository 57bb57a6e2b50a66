#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace zumrak {

// A failure verdict for an attempt, waiting to reach the server: the student left the window
// ("oyna") or the time ran out ("vaqt").
struct KutilayotganYiqilish {
    QString examId;
    QString tafsil;  // the reason the host gave for the exit ("fokus", "sessiya", ...)
    QDateTime vaqt;  // when the verdict was given
    QString sabab = QStringLiteral("oyna");  // the verdict the server is told

    // {"examId", "tafsil", "vaqt"} with the time as UTC ISO-8601, and "sabab" only when it is
    // not "oyna": a window exit is written exactly as stations before the time-out verdict
    // wrote it, so they read it too.
    QJsonObject toJson() const;
    // Only an object whose "examId" is a non-empty text and whose "vaqt" parses as a time;
    // "tafsil" is "fokus" when missing, "sabab" is "vaqt" only when it says so, else "oyna".
    // Anything else is nothing.
    static std::optional<KutilayotganYiqilish> fromJson(const QJsonValue& json);

    bool operator==(const KutilayotganYiqilish&) const = default;
};

}  // namespace zumrak
