#include "app/core/stansiya_yozuvi.h"

#include "app/core/fayl.h"
#include "app/core/stansiya.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace zumrak {

std::optional<QString> stansiyaYozuviXatosi(const StansiyaYozuvi& y) {
    // The same test the station applies when it reads the file: anything else would be replaced
    // by the built-in address without a word.
    if (!apiManzilmi(QUrl(y.api, QUrl::StrictMode)))
        return QStringLiteral("server manzili http:// yoki https:// bilan boshlanadigan to'liq manzil emas: \"%1\"")
            .arg(y.api);
    if (y.telefon.trimmed().isEmpty()) return QStringLiteral("telefon bo'sh");
    if (y.parol.isEmpty()) return QStringLiteral("parol bo'sh");
    return std::nullopt;
}

StansiyaYozildi stansiyaniYoz(const QString& papka, const StansiyaYozuvi& y, bool ustiga) {
    const QString yol = faylYoli(papka, QStringLiteral("stansiya.json"));
    if (!ustiga && QFileInfo::exists(yol)) return StansiyaYozildi::saqlandi;
    if (!QDir().mkpath(papka)) throw FaylXatosi((papka + QStringLiteral(": papka yaratilmadi")).toStdString());
    const QJsonObject o{{QStringLiteral("api"), y.api},
                        {QStringLiteral("nom"), y.nom},
                        {QStringLiteral("telefon"), y.telefon},
                        {QStringLiteral("parol"), y.parol}};
    atomikYoz(yol, QJsonDocument(o).toJson(QJsonDocument::Indented));
    // It holds the station's password.
    QFile::setPermissions(yol, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return StansiyaYozildi::yozildi;
}

}  // namespace zumrak
