#pragma once

#include "app/core/fayl.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <stdexcept>

namespace zumrak {

class ExamYangilanish;

// A failure of the update's own steps (digest, unpacking, a corrupt download, the install
// script). The updater turns it into the state `xato`.
class YangilanishXatosi : public std::runtime_error {
public:
    explicit YangilanishXatosi(const QString& xabar)
        : std::runtime_error(xabar.toStdString()), _xabar(xabar) {}
    const QString& xabar() const { return _xabar; }

private:
    QString _xabar;
};

// The running program as the install step sees it.
struct JarayonMalumoti {
    QString exe;  // the full path of the executable
    qint64 pid = 0;

    static JarayonMalumoti joriy();
};

// Everything of the updater that depends on the operating system: where updates are staged,
// the digest, unpacking, and the script that replaces the installation while the program is
// closed. One implementation per system, chosen at build time.
class YangilanishTizimi {
public:
    virtual ~YangilanishTizimi() = default;

    // The staging folder.
    virtual QString papka() const = 0;
    // The file's SHA-256 as lower-case hexadecimal text. Throws YangilanishXatosi.
    virtual QCoro::Task<QString> sha256(QString fayl) = 0;
    // Unpacks the zip into the folder, overwriting. An entry that would land outside the folder
    // refuses the whole archive before anything is written. Throws YangilanishXatosi.
    virtual QCoro::Task<> zipOch(QString zip, QString papka) = 0;
    // Writes the replacement script for the pending folder and starts it; returns once it runs.
    // The caller must then end the process. Throws YangilanishXatosi.
    virtual QCoro::Task<> almashtir(QString pending) = 0;

    // The pending record, "pending.json" in the staging folder.
    QString kutilayotganYoli() const { return _kutilayotganYoli(); }

protected:
    friend class ExamYangilanish;
    QString _kutilayotganYoli() const { return faylYoli(papka(), QStringLiteral("pending.json")); }
};

}  // namespace zumrak
