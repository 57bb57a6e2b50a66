#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

// Field-by-field checks of the server's replies against the records the station reads. Each
// returns the list of problems found (empty when the reply has the right shape), so a failure
// names every bad field at once.
namespace zumrak::sinov::shakl {

QStringList royxatSahifasi(const QJsonValue& v);
QStringList oquvchi(const QJsonValue& v);
QStringList examUrinishi(const QJsonValue& v);
QStringList examSavoli(const QJsonValue& v);
QStringList examNatijasi(const QJsonValue& v);
QStringList javobNatijasi(const QJsonValue& v);
QStringList tokenJufti(const QJsonValue& v);
// A refusal: "error" a string, "message" a string or a list of strings.
QStringList rad(const QJsonValue& v);

}  // namespace zumrak::sinov::shakl
