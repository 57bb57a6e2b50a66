#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace zumrak {

// A failure verdict for an attempt the student left, waiting to reach the server.
struct KutilayotganYiqilish {
    QString examId;
    QString tafsil;  // the reason the host gave for the exit
    QDateTime vaqt;  // when the exit was reported

    // {"examId", "tafsil", "vaqt"} with the time as UTC ISO-8601.
    QJsonObject toJson() const;
    // Only an object whose "examId" is a non-empty text and whose "vaqt" parses as a time;
    // "tafsil" is "fokus" when missing. Anything else is nothing.
    static std::optional<KutilayotganYiqilish> fromJson(const QJsonValue& json);

    bool operator==(const KutilayotganYiqilish&) const = default;
};

}  // namespace zumrak
