#pragma once

#include "app/exam/exam_natijasi.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace zumrak {

// The server's verdict on one answer. Its "answeredCount" is checked, not kept.
struct JavobNatijasi {
    bool recognized = true;  // false: no variant matched a spoken answer
    bool isCorrect = false;
    bool late = false;       // arrived after the deadline
    QString status = QStringLiteral("JARAYONDA");
    QDateTime serverNow;     // UTC
    std::optional<ExamNatijasi> result;

    bool tugadi() const { return status == u"OTDI" || status == u"YIQILDI"; }

    // Fails with ShaklXatosi; "javob obyekt emas" for anything but an object.
    static JavobNatijasi oqi(const QJsonValue& qiymat);
    bool operator==(const JavobNatijasi&) const = default;
};

}  // namespace zumrak
