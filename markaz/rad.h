#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <exception>

namespace zumrak::markaz {

// A refusal the client is told about: the HTTP status, a machine-readable "error" and one or more
// human messages (one message goes out as a string, several as a list, as the station reads both).
struct Rad : std::exception {
    int holat;
    QString error;
    QStringList xabarlar;
    QList<QPair<QByteArray, QByteArray>> sarlavhalar;  // extra reply headers ("Retry-After")

    Rad(int h, QString e, QString xabar) : holat(h), error(std::move(e)), xabarlar{std::move(xabar)} {}
    Rad(int h, QString e, QStringList x) : holat(h), error(std::move(e)), xabarlar(std::move(x)) {}

    const char* what() const noexcept override { return "rad"; }
};

// The JSON body of a refusal: {"error", "message", "statusCode"}.
inline QByteArray radTanasi(const Rad& r) {
    return QJsonDocument(QJsonObject{
                             {QStringLiteral("error"), r.error},
                             {QStringLiteral("message"),
                              r.xabarlar.size() == 1 ? QJsonValue(r.xabarlar.first())
                                                     : QJsonValue(QJsonArray::fromStringList(r.xabarlar))},
                             {QStringLiteral("statusCode"), r.holat},
                         })
        .toJson(QJsonDocument::Compact);
}

}  // namespace zumrak::markaz
