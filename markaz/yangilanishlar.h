#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

namespace zumrak::markaz {

// Published station updates: the zip files "zumrak-exam-X.Y.Z.zip" in one folder. The manifest
// is the published "latest.json" in that folder when there is one; otherwise it names the
// highest version with its size and SHA-256, worked out from the file itself.
class Yangilanishlar {
public:
    explicit Yangilanishlar(QString papka);

    // The published manifest, else that of the newest zip, or nothing when none is published.
    std::optional<QJsonObject> manifest();

    // The full path of a published zip, or nothing for any other name (no path can leave the
    // folder: only the exact published file-name form is served).
    std::optional<QString> fayl(const QString& nom) const;

private:
    struct Xesh {
        qint64 hajm;
        QDateTime ozgargan;
        QString sha256;
    };

    QString _papka;
    QMap<QString, Xesh> _xeshlar;
};

}  // namespace zumrak::markaz
