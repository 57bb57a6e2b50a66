#pragma once

#include <QJsonValue>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace zumrak {

// The update server's description of the newest published version.
struct ExamManifest {
    QString version;    // "X.Y.Z"
    QString file;       // "zumrak-exam-" + version + ".zip"
    QString sha256;     // 64 hexadecimal digits, lower case
    qint64 sizeBytes = 0;

    // Null unless the value is an object and every field keeps its rule.
    static std::optional<ExamManifest> fromJson(const QJsonValue& qiymat);

    bool operator==(const ExamManifest&) const = default;

private:
    static const QRegularExpression _versiya;
    static const QRegularExpression _xesh;
};

}  // namespace zumrak
