#pragma once

#include <QJsonObject>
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
    // The publisher's signature over the members above and the key it names, as they came
    // (checked by `imzoniTekshir`; absent or of another type counts as unsigned).
    QJsonValue signature;
    QJsonValue signatureKey;

    // The largest update the station downloads.
    static constexpr qint64 engKattaHajm = 512LL * 1024 * 1024;

    // Null unless the value is an object and every field keeps its rule.
    static std::optional<ExamManifest> fromJson(const QJsonValue& qiymat);
    // The members the station keeps with a staged update (the signature included), so that it can
    // be checked again before the install.
    QJsonObject toJson() const;

    bool operator==(const ExamManifest&) const = default;

private:
    static const QRegularExpression _versiya;
    static const QRegularExpression _xesh;
};

}  // namespace zumrak
