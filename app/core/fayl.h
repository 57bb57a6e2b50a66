#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

class QFile;

namespace zumrak {

// A file-system failure while writing a small file; the text names the file and the cause.
class FaylXatosi : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The path of a file in a folder, joined with the platform's separator.
QString faylYoli(const QString& papka, const QString& nom);

// Replaces `yol` whole or not at all: writes the side file `yol + qoshimcha`, flushes it to
// disk, then renames it over the target (on POSIX the folder is then flushed too, so the
// rename itself survives a power cut). No side file is left behind, whatever happens. Throws
// FaylXatosi.
void atomikYoz(const QString& yol, const QByteArray& baytlar, const QString& qoshimcha = ".yangi");

// Flushes an open file's data through to the disk; false when it could not be (a full disk may
// show only here).
bool diskkaYoz(QFile& f);

// Flushes a folder's entries (names made, renamed or removed in it) to disk. Nothing to do on
// Windows, where the rename is written through. Throws FaylXatosi.
void papkaniDiskkaYoz(const QString& papka);

// The per-user support folder of the station (created when missing).
QString qollabPapkasi();

}  // namespace zumrak
