#include "markaz/yangilanishlar.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>

namespace zumrak::markaz {

namespace {

const QRegularExpression& zipNomi() {
    static const QRegularExpression r(QStringLiteral("^zumrak-exam-(\\d{1,6})\\.(\\d{1,6})\\.(\\d{1,6})\\.zip$"));
    return r;
}

}  // namespace

Yangilanishlar::Yangilanishlar(QString papka) : _papka(std::move(papka)) {}

std::optional<QString> Yangilanishlar::fayl(const QString& nom) const {
    if (_papka.isEmpty() || !zipNomi().match(nom).hasMatch()) return std::nullopt;
    const QString yol = QDir(_papka).filePath(nom);
    if (!QFileInfo(yol).isFile()) return std::nullopt;
    return yol;
}

std::optional<QJsonObject> Yangilanishlar::manifest() {
    if (_papka.isEmpty()) return std::nullopt;
    // A manifest published beside the zips is served as it stands, as the centre's server
    // would; the station checks the file against it.
    QFile chopEtilgan(QDir(_papka).filePath(QStringLiteral("latest.json")));
    if (chopEtilgan.open(QIODevice::ReadOnly)) {
        const QJsonDocument d = QJsonDocument::fromJson(chopEtilgan.readAll());
        if (d.isObject()) return d.object();
    }
    QString eng;
    QString versiya;
    QList<int> engVersiya;
    const QStringList nomlar = QDir(_papka).entryList({QStringLiteral("zumrak-exam-*.zip")}, QDir::Files);
    for (const QString& nom : nomlar) {
        const QRegularExpressionMatch m = zipNomi().match(nom);
        if (!m.hasMatch()) continue;
        const QList<int> v{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
        if (eng.isEmpty() || engVersiya < v) {
            eng = nom;
            engVersiya = v;
            versiya = m.captured(1) + u'.' + m.captured(2) + u'.' + m.captured(3);
        }
    }
    if (eng.isEmpty()) return std::nullopt;

    const QString yol = QDir(_papka).filePath(eng);
    const QFileInfo fi(yol);
    Xesh x = _xeshlar.value(eng, Xesh{-1, {}, {}});
    if (x.hajm != fi.size() || x.ozgargan != fi.lastModified()) {
        QFile f(yol);
        if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
        QCryptographicHash h(QCryptographicHash::Sha256);
        if (!h.addData(&f)) return std::nullopt;
        x = Xesh{fi.size(), fi.lastModified(), QString::fromLatin1(h.result().toHex())};
        _xeshlar.insert(eng, x);
    }
    return QJsonObject{
        {QStringLiteral("version"), versiya},
        {QStringLiteral("file"), eng},
        {QStringLiteral("sha256"), x.sha256},
        {QStringLiteral("sizeBytes"), x.hajm},
    };
}

}  // namespace zumrak::markaz
