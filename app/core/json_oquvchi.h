#pragma once

#include "app/core/shakl_xatosi.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace zumrak {

// The text of a JSON value: a string as it is, anything else in compact JSON ("null", "5").
QString jsonMatni(const QJsonValue& qiymat);
// The same for an error message: cut short so that a huge value cannot make a huge message,
// and a string in quotes unless `qoshtirnoq` is false.
QString qiymatMatni(const QJsonValue& qiymat, bool qoshtirnoq = true);

// A strict ISO-8601 date and time in the extended form: "2024-05-01T10:00:00.123+05:00".
// Seconds, fraction and offset may be left out; without an offset the time is local time.
// The result is in UTC; nothing for any other text (a date alone, a space for "T", 24:00).
std::optional<QDateTime> isoVaqt(const QString& matn);

// Decodes a reply body as one JSON value; text that is not JSON is a ShaklXatosi.
QJsonValue jsonTana(const QString& matn);

// Reads the keys of one JSON object of a reply. Every failure is a ShaklXatosi that names the
// key by its path in the reply ("items[3].chip.text"). Optional keys treat absent and null
// alike; a value of the wrong type is an error whether the key is required or not.
class JsonOquvchi {
public:
    // The value must be an object; at the top of a reply the error is "javob obyekt emas".
    static JsonOquvchi obyektga(const QJsonValue& qiymat, const QString& yol = {});
    // A JSON number (integer or real) truncated toward zero; it must fit an int.
    static int songa(const QJsonValue& qiymat, const QString& yol);

    const QJsonObject& obyekt() const { return _obyekt; }
    QString yol(const QString& kalit) const;
    QJsonValue qiymat(const QString& kalit) const { return _obyekt.value(kalit); }
    // Present and not null.
    bool bor(const QString& kalit) const;

    QString matn(const QString& kalit) const;
    std::optional<QString> matnYoki(const QString& kalit) const;
    int son(const QString& kalit) const;
    std::optional<int> sonYoki(const QString& kalit) const;
    bool mantiq(const QString& kalit) const;
    bool aniqRost(const QString& kalit) const { return qiymat(kalit) == QJsonValue(true); }
    bool aniqYolgon(const QString& kalit) const { return qiymat(kalit) == QJsonValue(false); }
    JsonOquvchi ichki(const QString& kalit) const;
    std::optional<JsonOquvchi> ichkiYoki(const QString& kalit) const;
    QJsonArray royxat(const QString& kalit) const;
    std::optional<QJsonArray> royxatYoki(const QString& kalit) const;
    // A required list whose every element is a number.
    QList<int> sonlar(const QString& kalit) const;
    QDateTime vaqt(const QString& kalit) const;

private:
    JsonOquvchi(QJsonObject obyekt, QString yol) : _obyekt(std::move(obyekt)), _yol(std::move(yol)) {}
    [[noreturn]] static void _turXato(const QString& yol, const char* tur, const QJsonValue& q);
    QJsonValue _kerakli(const QString& kalit) const;

    QJsonObject _obyekt;
    QString _yol;
};

}  // namespace zumrak
