#include "app/core/fayl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zumrak {

QString faylYoli(const QString& papka, const QString& nom) {
    QString p = papka;
    while (p.size() > 1 && (p.endsWith(u'/') || p.endsWith(QDir::separator()))) p.chop(1);
    return p + QDir::separator() + nom;
}

bool diskkaYoz(QFile& f) {
    if (!f.flush()) return false;
#ifdef Q_OS_WIN
    return _commit(f.handle()) == 0;
#else
    return ::fsync(f.handle()) == 0;
#endif
}

void atomikYoz(const QString& yol, const QByteArray& baytlar, const QString& qoshimcha) {
    const QString yan = yol + qoshimcha;
    QFile f(yan);
    auto xato = [&](const QString& nima) {
        const QString sabab = f.errorString();
        f.close();
        QFile::remove(yan);
        throw FaylXatosi((nima + " " + yan + ": " + sabab).toStdString());
    };
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) xato("ochilmadi");
    if (f.write(baytlar) != baytlar.size()) xato("yozilmadi");
    if (!diskkaYoz(f)) xato("diskka yozilmadi");
    f.close();
    // QFile::rename refuses to overwrite; a remove + rename would open a window in which the
    // target is missing, so ask the OS for an atomic replace.
#ifdef Q_OS_WIN
    const std::wstring w1 = QDir::toNativeSeparators(yan).toStdWString();
    const std::wstring w2 = QDir::toNativeSeparators(yol).toStdWString();
    if (!MoveFileExW(w1.c_str(), w2.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const auto kod = GetLastError();
        QFile::remove(yan);
        throw FaylXatosi(QString::asprintf("nomi o'zgarmadi %s: 0x%08lX", qPrintable(yan), kod)
                             .toStdString());
    }
#else
    if (std::rename(QFile::encodeName(yan).constData(), QFile::encodeName(yol).constData()) != 0) {
        const QString sabab = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(yan);
        throw FaylXatosi(("nomi o'zgarmadi " + yan + ": " + sabab).toStdString());
    }
    // The new name lives in the folder: until the folder is on disk too, a power cut can bring
    // back the old file (or none).
    papkaniDiskkaYoz(QFileInfo(yol).absolutePath());
#endif
}

void papkaniDiskkaYoz([[maybe_unused]] const QString& papka) {
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(papka).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    const QString sabab = ok ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    if (fd >= 0) ::close(fd);
    if (!ok) throw FaylXatosi(("papka diskka yozilmadi " + papka + ": " + sabab).toStdString());
#endif
}

QString qollabPapkasi() {
    const QString p = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(p);
    return QDir::toNativeSeparators(p);
}

}  // namespace zumrak
