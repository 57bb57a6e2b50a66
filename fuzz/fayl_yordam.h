#pragma once

// What the targets that read small files share: a Qt application, a private folder (in memory
// where the system has one, so the writers' flush to disk costs nothing) and a way to put the
// input there.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace zumrak::fuzz {

[[noreturn]] inline void topildi(const char* nishon, const char* nima) {
    std::fprintf(stderr, "%s: %s\n", nishon, nima);
    std::abort();
}

// Never destroyed: libFuzzer leaves through exit(), after which Qt's own globals may be gone.
inline void ilovaniTayyorla(int* argc, char*** argv) {
    static QCoreApplication* ilova = nullptr;
    if (!ilova) ilova = new QCoreApplication(*argc, *argv);
}

inline const QString& papka() {
    static QTemporaryDir vaqtincha = [] {
        const QString xotira = QStringLiteral("/dev/shm");
        if (QFileInfo(xotira).isDir() && QFileInfo(xotira).isWritable())
            return QTemporaryDir(xotira + QStringLiteral("/zumrak-fuzz-XXXXXX"));
        return QTemporaryDir();
    }();
    static const QString yol = vaqtincha.path();
    if (!vaqtincha.isValid()) topildi("fuzz", "no temporary folder");
    return yol;
}

// The input as the file's whole content.
inline void faylgaYoz(const QString& nom, const std::uint8_t* bayt, std::size_t soni) {
    QFile f(QDir(papka()).filePath(nom));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char*>(bayt), static_cast<qint64>(soni)) !=
            static_cast<qint64>(soni))
        topildi("fuzz", "cannot write the input file");
}

// The file readers finish without waiting for anything; this runs one to its end.
template <class T>
T oxirigacha(QCoro::Task<T> vazifa) {
    return QCoro::waitFor(std::move(vazifa));
}

}  // namespace zumrak::fuzz
