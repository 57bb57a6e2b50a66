#pragma once

#include "app/exam/exam_natijasi.h"

#include <QString>

#include <optional>

namespace zumrak {

// An exam's outcome, handed to the waiting list when the exam is over and its result was left.
struct ExamYakuni {
    bool otdi = false;
    std::optional<QString> sabab;  // "xato", "vaqt", "oyna" or the server's reason
    bool uzilgan = false;          // interrupted; continues later
    std::optional<int> savolRaqami;  // with `uzilgan`: the question it continues from
    std::optional<QString> xabar;    // for the operator (a server refusal)
    std::optional<ExamNatijasi> natija;
    bool keyingiga = false;     // go on to the student's next step
    bool qaytaTopshir = false;  // a retake was asked for

    ExamYakuni tasdiqBilan(bool keyingiga_, bool qaytaTopshir_) const {
        ExamYakuni y = *this;
        y.keyingiga = keyingiga_;
        y.qaytaTopshir = qaytaTopshir_;
        return y;
    }

    bool operator==(const ExamYakuni&) const = default;
};

}  // namespace zumrak
