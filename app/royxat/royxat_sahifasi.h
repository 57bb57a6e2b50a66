#pragma once

#include "app/royxat/filtr.h"
#include "app/royxat/oquvchi.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <map>
#include <optional>

namespace zumrak {

// The centre's exam rules. The defaults are what the list uses before the first page.
struct Qoidalar {
    int maxMistakes = 1;    // mistakes that fail the exam
    int answerSeconds = 20; // per question; 0 or less: no time limit

    bool operator==(const Qoidalar&) const = default;
};

// One page of the waiting list.
struct RoyxatSahifasi {
    std::map<Filtr, int> counts;       // every filter, all pages
    int matched = 0;                   // rows matching the query and filter, all pages
    QList<Oquvchi> items;              // in the server's order
    std::optional<QString> nextCursor; // nothing on the last page
    Qoidalar rules;

    int count(Filtr f) const { return counts.at(f); }

    // The reply body. One bad row makes the whole page unreadable (ShaklXatosi).
    static RoyxatSahifasi oqi(const QJsonValue& qiymat);
    bool operator==(const RoyxatSahifasi&) const = default;
};

}  // namespace zumrak
