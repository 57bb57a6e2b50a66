#pragma once

#include "app/royxat/filtr.h"
#include "app/royxat/qadam_turi.h"
#include "app/royxat/tester_kodi.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace zumrak {

class JsonOquvchi;

// The step the student's next exam is for ("step").
struct Qadam {
    int number = 0;
    QadamTuri type = QadamTuri::grammatika;
    QString topic;       // empty when the server sends none
    int questions = 0;   // questions in the exam

    static Qadam oqi(const JsonOquvchi& j);
    bool operator==(const Qadam&) const = default;
};

// Progress of an interrupted exam ("resume"). Its "attemptId" is checked, not kept: the exam
// controller asks the server for the attempt itself.
struct Davom {
    int answered = 0;
    int total = 0;
    int fromQuestion = 0;

    static Davom oqi(const JsonOquvchi& j);
    bool operator==(const Davom&) const = default;
};

// Why the student cannot start ("reason"). Its "code" and "retakeOn" are checked, not kept.
struct Sabab {
    std::optional<int> step;

    static Sabab oqi(const JsonOquvchi& j);
    bool operator==(const Sabab&) const = default;
};

// One waiting student and the step he or she is on.
struct Oquvchi {
    QString studentId;
    QString fullName;
    std::optional<QString> groupName;
    TesterKodi code = TesterKodi::yoq;
    Filtr filter = Filtr::hammasi;
    QString text;                 // the state chip's text, shown as sent
    std::optional<QString> note;  // the line under or beside the chip
    bool canStart = false;
    QList<int> queue;             // numbers of the steps waiting for an exam, in order
    std::optional<Qadam> step;
    std::optional<Davom> resume;
    std::optional<Sabab> reason;

    // "«group»" when there is a group name, else empty.
    QString osti() const;
    // The failed step, only for the chip "YIQILDI": the reason's step, else the first of the
    // queue.
    std::optional<int> yiqilganQadam() const;

    // `yol` names the row in error messages ("items[3]").
    static Oquvchi oqi(const QJsonValue& qiymat, const QString& yol = {});
    bool operator==(const Oquvchi&) const = default;
};

}  // namespace zumrak
