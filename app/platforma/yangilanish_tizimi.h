#pragma once

#include "app/core/fayl.h"
#include "app/platforma/jarayon_yurgizuvchi.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace zumrak {

class ExamYangilanish;

// A failure of the update's own steps (digest, unpacking, a corrupt download, the install
// helper). The updater turns it into the state `xato`.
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

// A path of the file system from Qt's text, and back (the install records are plain C++).
std::filesystem::path fsYol(const QString& yol);
QString qYol(const std::filesystem::path& yol);

// Everything of the updater that depends on the operating system: where updates are staged,
// the digest, unpacking, and starting the install helper that replaces the installation while
// the program is closed. One implementation per system, chosen at build time.
class YangilanishTizimi {
public:
    // `papka` empty: this system offers no safe staging folder, and self-update is off.
    explicit YangilanishTizimi(QString papka, JarayonMalumoti jarayon = JarayonMalumoti::joriy(),
                               std::shared_ptr<JarayonYurgizuvchi> yurgizuvchi =
                                   std::make_shared<QtJarayonYurgizuvchi>());
    virtual ~YangilanishTizimi() = default;

    // The staging folder.
    QString papka() const { return _papka; }
    const JarayonMalumoti& jarayon() const { return _jarayon; }
    // The folder the install replaces: the one that holds the running program.
    QString ornatishPapkasi() const;
    // The file's SHA-256 as lower-case hexadecimal text. Throws YangilanishXatosi.
    virtual QCoro::Task<QString> sha256(QString fayl) = 0;
    // Unpacks the zip into the folder, overwriting. An entry that would land outside the folder
    // refuses the whole archive before anything is written. Throws YangilanishXatosi.
    virtual QCoro::Task<> zipOch(QString zip, QString papka) = 0;
    // Copies the install helper from beside the program into the staging folder (the
    // installation is about to be replaced) and starts it there with these arguments, outliving
    // this process; returns once it runs. The caller must then end the process. Throws
    // YangilanishXatosi.
    virtual QCoro::Task<> yordamchiniBoshla(QStringList argumentlar);

    // The pending record, "pending.json" in the staging folder.
    QString kutilayotganYoli() const { return _kutilayotganYoli(); }

protected:
    friend class ExamYangilanish;
    QString _kutilayotganYoli() const { return faylYoli(papka(), QStringLiteral("pending.json")); }

    QString _papka;
    JarayonMalumoti _jarayon;
    std::shared_ptr<JarayonYurgizuvchi> _yurgizuvchi;
};

}  // namespace zumrak
