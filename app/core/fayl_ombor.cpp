#include "app/core/fayl_ombor.h"

#include "app/core/fayl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

namespace zumrak {

namespace {

KorinishTanlovi fayldanOqi(const QString& yol) {
    if (!QFileInfo::exists(yol)) return {};
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray baytlar = f.readAll();
    if (f.error() != QFileDevice::NoError) return {};
    QJsonParseError xato{};
    const QJsonDocument hujjat = QJsonDocument::fromJson(baytlar, &xato);  // rejects bad UTF-8 too
    if (xato.error != QJsonParseError::NoError) return {};
    return KorinishTanlovi::fromJson(hujjat.isObject() ? QJsonValue(hujjat.object())
                                                       : QJsonValue());
}

}  // namespace

FaylOmbor::FaylOmbor(QString papka)
    : _papka(std::move(papka)), _yol(faylYoli(_papka, QStringLiteral("korinish.json"))) {}

QCoro::Task<KorinishTanlovi> FaylOmbor::oqi() { co_return fayldanOqi(_yol); }

QCoro::Task<> FaylOmbor::yoz(KorinishTanlovi tanlov) {
    if (!QDir().mkpath(_papka)) throw FaylXatosi(("papka yaratilmadi: " + _papka).toStdString());
    atomikYoz(_yol, tanlov.jsonMatni(), QStringLiteral(".yangi"));
    co_return;
}

}  // namespace zumrak
