#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace zumrak {

// The server's refusal of an exam request: its status, its error code and the text to show.
class ExamRad : public std::runtime_error {
public:
    ExamRad(int kod, std::optional<QString> error, QString message);

    int kod;
    std::optional<QString> error;
    QString message;

    // "ExamRad(409 X: text)"; a missing error code reads "null".
    QString matn() const;
};

}  // namespace zumrak
