#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace zumrak {

// One entry of a zip archive, as far as unpacking it safely needs.
struct ZipYozuvi {
    enum class Tur { fayl, papka, havola, boshqa };

    QString nom;
    Tur tur = Tur::fayl;
    std::optional<quint32> unixRejim;  // permission bits, when the archive was made on Unix

    // The entry's type from its name and external attributes as the central directory gives
    // them (`tizim` is the high byte of "version made by": 3 for Unix).
    static ZipYozuvi yasa(QString nom, int tizim, quint32 tashqiAtributlar);
};

// Why the entry must not be unpacked, or nothing when it is safe: a link or special file, or a
// path that could land outside the target folder on either system (absolute, a drive or stream
// colon, a ".." component, or one that Windows reads as "..").
std::optional<QString> zipYozuviXatosi(const ZipYozuvi& yozuv);

// The entries named in a zip's central directory, read without unpacking anything (the systems
// whose unpacking tool cannot be asked first check the archive through this). Throws
// YangilanishXatosi for a file that is not a zip this reader understands.
std::vector<ZipYozuvi> zipMundarijasi(const QString& yol);
std::vector<ZipYozuvi> zipMundarijasi(const QByteArray& baytlar);

}  // namespace zumrak
