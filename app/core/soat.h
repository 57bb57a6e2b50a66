#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>

namespace zumrak {

// The application clock. Everything that asks "what time is it" asks here, so tests can move it.
struct Soat {
    static QDateTime hozir();

    // "HH:mm" of the moment in Tashkent (UTC+5, no daylight saving), whatever zone the machine
    // or the given time is in. "--:--" for an invalid time.
    static QString matn(const QDateTime& vaqt);

    // How long from the moment to the next whole minute: more than 0, at most 60 s.
    static std::chrono::milliseconds keyingiDaqiqagacha(const QDateTime& vaqt);
};

}  // namespace zumrak
