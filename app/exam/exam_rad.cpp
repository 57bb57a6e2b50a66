#include "app/exam/exam_rad.h"

namespace zumrak {

namespace {

QString radMatnShakli(int kod, const std::optional<QString>& error, const QString& message) {
    return QStringLiteral("ExamRad(%1 %2: %3)")
        .arg(QString::number(kod), error.value_or(QStringLiteral("null")), message);
}

}  // namespace

ExamRad::ExamRad(int k, std::optional<QString> e, QString m)
    : std::runtime_error(radMatnShakli(k, e, m).toStdString()),
      kod(k),
      error(std::move(e)),
      message(std::move(m)) {}

QString ExamRad::matn() const { return radMatnShakli(kod, error, message); }

}  // namespace zumrak
