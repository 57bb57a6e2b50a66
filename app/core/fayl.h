#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace zumrak {

// A file-system failure while writing a small file; the text names the file and the cause.
class FaylXatosi : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The path of a file in a folder, joined with the platform's separator.
QString faylYoli(const QString& papka, const QString& nom);

// Replaces `yol` whole or not at all: writes the side file `yol + qoshimcha` (or `yanYol` when
// given), flushes it to disk, then renames it over the target. No side file is left behind,
// whatever happens. Throws FaylXatosi.
void atomikYoz(const QString& yol, const QByteArray& baytlar, const QString& qoshimcha = ".yangi");

// The per-user support folder of the station (created when missing).
QString qollabPapkasi();

}  // namespace zumrak
