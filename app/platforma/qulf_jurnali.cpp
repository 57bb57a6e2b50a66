#include "app/platforma/qulf_jurnali.h"

#include "app/core/fayl.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

namespace zumrak {

FaylQulfJurnali::FaylQulfJurnali(QString papka)
    : _papka(std::move(papka)), _yol(faylYoli(_papka, QString::fromLatin1(faylNomi))) {}

QCoro::Task<std::optional<KutilayotganYiqilish>> FaylQulfJurnali::oqi() {
    // Only the journal itself is read: a ".yangi" left by an interrupted write is not a verdict.
    QFile f(_yol);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) co_return std::nullopt;
    const QByteArray baytlar = f.readAll();
    if (f.error() != QFileDevice::NoError) co_return std::nullopt;
    QJsonParseError xato;
    const QJsonDocument doc = QJsonDocument::fromJson(baytlar, &xato);
    if (xato.error != QJsonParseError::NoError) co_return std::nullopt;
    co_return KutilayotganYiqilish::fromJson(doc.isObject() ? QJsonValue(doc.object())
                                                            : QJsonValue());
}

QCoro::Task<> FaylQulfJurnali::yoz(KutilayotganYiqilish yozuv) {
    if (!QDir().mkpath(_papka)) throw FaylXatosi(("papka yaratilmadi " + _papka).toStdString());
    atomikYoz(_yol, QJsonDocument(yozuv.toJson()).toJson(QJsonDocument::Compact),
              QStringLiteral(".yangi"));
    co_return;
}

QCoro::Task<> FaylQulfJurnali::ochir() {
    QFile f(_yol);
    if (f.exists() && !f.remove())
        throw FaylXatosi(("o'chirilmadi " + _yol + ": " + f.errorString()).toStdString());
    co_return;
}

}  // namespace zumrak
