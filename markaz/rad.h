#pragma once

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

    Rad(int h, QString e, QString xabar) : holat(h), error(std::move(e)), xabarlar{std::move(xabar)} {}
    Rad(int h, QString e, QStringList x) : holat(h), error(std::move(e)), xabarlar(std::move(x)) {}

    const char* what() const noexcept override { return "rad"; }
};

}  // namespace zumrak::markaz
