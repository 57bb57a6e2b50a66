#include "app/platforma/exam_manifest.h"

#include <QJsonObject>

#include <cmath>

namespace zumrak {

// ASCII digits and the true end of the text: Qt's \d takes any script's digits and its $ also
// matches before a final newline.
const QRegularExpression ExamManifest::_versiya(QStringLiteral("\\A[0-9]+\\.[0-9]+\\.[0-9]+\\z"));
const QRegularExpression ExamManifest::_xesh(QStringLiteral("\\A[0-9a-f]{64}\\z"));

std::optional<ExamManifest> ExamManifest::fromJson(const QJsonValue& qiymat) {
    if (!qiymat.isObject()) return std::nullopt;
    const QJsonObject o = qiymat.toObject();
    const QJsonValue version = o.value(QStringLiteral("version"));
    const QJsonValue file = o.value(QStringLiteral("file"));
    const QJsonValue sha256 = o.value(QStringLiteral("sha256"));
    const QJsonValue hajm = o.value(QStringLiteral("sizeBytes"));
    if (!version.isString() || !_versiya.match(version.toString()).hasMatch()) return std::nullopt;
    if (!file.isString() || file.toString() != "zumrak-exam-" + version.toString() + ".zip")
        return std::nullopt;
    if (!sha256.isString()) return std::nullopt;
    const QString xesh = sha256.toString().toLower();
    if (!_xesh.match(xesh).hasMatch()) return std::nullopt;
    // JSON numbers arrive as doubles: only a whole number in the exact range counts.
    if (!hajm.isDouble()) return std::nullopt;
    const double h = hajm.toDouble();
    if (!(h > 0) || h > double(engKattaHajm) || std::floor(h) != h) return std::nullopt;
    return ExamManifest{version.toString(), file.toString(), xesh, static_cast<qint64>(h),
                        o.value(QStringLiteral("signature")), o.value(QStringLiteral("signatureKey"))};
}

QJsonObject ExamManifest::toJson() const {
    QJsonObject o{{QStringLiteral("version"), version},
                  {QStringLiteral("file"), file},
                  {QStringLiteral("sha256"), sha256},
                  {QStringLiteral("sizeBytes"), sizeBytes}};
    if (!signature.isUndefined() && !signature.isNull()) o.insert(QStringLiteral("signature"), signature);
    if (!signatureKey.isUndefined() && !signatureKey.isNull()) o.insert(QStringLiteral("signatureKey"), signatureKey);
    return o;
}

}  // namespace zumrak
