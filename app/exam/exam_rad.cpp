#include "app/exam/exam_rad.h"

namespace zumrak {

namespace {

QString matnShakli(int kod, const std::optional<QString>& error, const QString& message) {
    return QStringLiteral("ExamRad(%1 %2: %3)")
        .arg(QString::number(kod), error.value_or(QStringLiteral("null")), message);
}

}  // namespace

ExamRad::ExamRad(int k, std::optional<QString> e, QString m)
    : std::runtime_error(matnShakli(k, e, m).toStdString()),
      kod(k),
      error(std::move(e)),
      message(std::move(m)) {}

QString ExamRad::matn() const { return matnShakli(kod, error, message); }

}  // namespace zumrak
