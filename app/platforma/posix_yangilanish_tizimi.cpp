#include "app/platforma/posix_yangilanish_tizimi.h"

#include "app/core/fayl.h"
#include "app/platforma/posix_kech_kutubxona.h"
#include "app/platforma/zip_mundarijasi.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <zip.h>

#include <memory>

namespace zumrak {

namespace {

[[noreturn]] void ochilmadi(const QString& sabab) {
    throw YangilanishXatosi("zip ochilmadi: " + sabab);
}

// libzip (and the OpenSSL it brings) is needed only to unpack an update.
#define ZUMRAK_ZIP(X)                                                                             \
    X(zip_open) X(zip_discard) X(zip_error_init_with_code) X(zip_error_strerror) X(zip_error_fini) \
    X(zip_get_num_entries) X(zip_get_name) X(zip_file_get_external_attributes) X(zip_strerror)    \
    X(zip_fopen_index) X(zip_fread) X(zip_fclose) X(zip_file_strerror)
struct Zip {
    ZUMRAK_ZIP(ZUMRAK_KECH_MAYDON)
};

const Zip& zip() {
    static const auto y = kechYukla<Zip>(ZUMRAK_LIBZIP, ZUMRAK_KECH_TOLDIR(Zip, ZUMRAK_ZIP));
    if (!y.ok) ochilmadi(QString::fromStdString(y.xato));
    return y.j;
}

QFileDevice::Permissions ruxsatlar(quint32 rejim) {
    // Whatever the archive says, the owner can read and write what was unpacked.
    rejim |= 0600;
    QFileDevice::Permissions r;
    const std::pair<quint32, QFileDevice::Permissions> bitlar[] = {
        {0400, QFileDevice::ReadOwner | QFileDevice::ReadUser},
        {0200, QFileDevice::WriteOwner | QFileDevice::WriteUser},
        {0100, QFileDevice::ExeOwner | QFileDevice::ExeUser},
        {0040, QFileDevice::ReadGroup}, {0020, QFileDevice::WriteGroup},
        {0010, QFileDevice::ExeGroup}, {0004, QFileDevice::ReadOther},
        {0002, QFileDevice::WriteOther}, {0001, QFileDevice::ExeOther},
    };
    for (const auto& [bit, ruxsat] : bitlar)
        if (rejim & bit) r |= ruxsat;
    return r;
}

struct ZipYopuvchi {
    void operator()(zip_t* z) const { zip().zip_discard(z); }
};
struct ZipFaylYopuvchi {
    void operator()(zip_file_t* f) const { zip().zip_fclose(f); }
};

}  // namespace

PosixYangilanishTizimi::PosixYangilanishTizimi(std::shared_ptr<JarayonYurgizuvchi> yurgizuvchi,
                                               JarayonMalumoti jarayon, QString papka)
    : YangilanishTizimi(std::move(papka), std::move(jarayon), std::move(yurgizuvchi)) {}

QString PosixYangilanishTizimi::standartPapka() {
    return faylYoli(faylYoli(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
                             QStringLiteral("Zumrak")),
                    QStringLiteral("exam-yangilanish"));
}

QCoro::Task<QString> PosixYangilanishTizimi::sha256(QString fayl) {
    QFile f(fayl);
    if (!f.open(QIODevice::ReadOnly)) throw YangilanishXatosi("xesh hisoblanmadi: " + f.errorString());
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f)) throw YangilanishXatosi("xesh hisoblanmadi: " + f.errorString());
    co_return QString::fromLatin1(h.result().toHex());
}

QCoro::Task<> PosixYangilanishTizimi::zipOch(QString zipYoli, QString papka) {
    const Zip& lz = zip();
    int kod = 0;
    // Consistency checks make libzip compare each local header with the central directory, so
    // the names checked below are the names that get written.
    std::unique_ptr<zip_t, ZipYopuvchi> z(
        lz.zip_open(QFile::encodeName(zipYoli).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &kod));
    if (!z) {
        zip_error_t x;
        lz.zip_error_init_with_code(&x, kod);
        const QString sabab = QString::fromLocal8Bit(lz.zip_error_strerror(&x));
        lz.zip_error_fini(&x);
        ochilmadi(zipYoli + ": " + sabab);
    }
    const zip_int64_t soni = lz.zip_get_num_entries(z.get(), 0);
    std::vector<ZipYozuvi> yozuvlar;
    for (zip_int64_t i = 0; i < soni; ++i) {
        const char* nom = lz.zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        zip_uint8_t tizim = 0;
        zip_uint32_t atributlar = 0;
        if (!nom || lz.zip_file_get_external_attributes(z.get(), zip_uint64_t(i), 0, &tizim, &atributlar) != 0)
            ochilmadi(QString::fromLocal8Bit(lz.zip_strerror(z.get())));
        yozuvlar.push_back(ZipYozuvi::yasa(QString::fromUtf8(nom), tizim == ZIP_OPSYS_UNIX ? 3 : tizim,
                                           atributlar));
    }
    // Every entry is checked before anything is written.
    for (const ZipYozuvi& y : yozuvlar)
        if (const auto xato = zipYozuviXatosi(y)) ochilmadi(*xato);

    const QDir maqsad(papka);
    if (!QDir().mkpath(papka)) ochilmadi(papka + ": papka yaratilmadi");
    QByteArray bufer(64 * 1024, Qt::Uninitialized);
    for (zip_int64_t i = 0; i < soni; ++i) {
        const ZipYozuvi& y = yozuvlar[std::size_t(i)];
        // Some Windows tools separate folders with a backslash; it separates them here too.
        const QString yol = maqsad.filePath(QString(y.nom).replace(u'\\', u'/'));
        if (y.tur == ZipYozuvi::Tur::papka) {
            if (!QDir().mkpath(yol)) ochilmadi(yol + ": papka yaratilmadi");
            continue;
        }
        if (!QDir().mkpath(QFileInfo(yol).absolutePath())) ochilmadi(yol + ": papka yaratilmadi");
        std::unique_ptr<zip_file_t, ZipFaylYopuvchi> kirish(lz.zip_fopen_index(z.get(), zip_uint64_t(i), 0));
        if (!kirish) ochilmadi(y.nom + ": " + QString::fromLocal8Bit(lz.zip_strerror(z.get())));
        QFile chiqish(yol);
        if (!chiqish.open(QIODevice::WriteOnly | QIODevice::Truncate))
            ochilmadi(yol + ": " + chiqish.errorString());
        for (;;) {
            const zip_int64_t n = lz.zip_fread(kirish.get(), bufer.data(), zip_uint64_t(bufer.size()));
            if (n < 0) ochilmadi(y.nom + ": " + QString::fromLocal8Bit(lz.zip_file_strerror(kirish.get())));
            if (n == 0) break;
            if (chiqish.write(bufer.constData(), n) != n) ochilmadi(yol + ": " + chiqish.errorString());
        }
        chiqish.close();
        if (y.unixRejim) chiqish.setPermissions(ruxsatlar(*y.unixRejim));
    }
    co_return;
}

}  // namespace zumrak
