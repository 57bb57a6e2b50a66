#include "app/platforma/yangilanish_tizimi.h"

#include "almashtir/yozuvlar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zumrak {

std::filesystem::path fsYol(const QString& yol) {
#ifdef Q_OS_WIN
    return std::filesystem::path(QDir::toNativeSeparators(yol).toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(yol).toStdString());
#endif
}

QString qYol(const std::filesystem::path& yol) {
#ifdef Q_OS_WIN
    return QString::fromStdWString(yol.wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(yol.string()));
#endif
}

YangilanishTizimi::YangilanishTizimi(QString papka, JarayonMalumoti jarayon,
                                     std::shared_ptr<JarayonYurgizuvchi> yurgizuvchi)
    : _papka(std::move(papka)), _jarayon(std::move(jarayon)), _yurgizuvchi(std::move(yurgizuvchi)) {}

QString YangilanishTizimi::ornatishPapkasi() const {
    return QDir::toNativeSeparators(QFileInfo(_jarayon.exe).absolutePath());
}

QCoro::Task<> YangilanishTizimi::yordamchiniBoshla(QStringList argumentlar) {
    const QString nom = QString::fromUtf8(almashtir::yordamchiNomi.data(), qsizetype(almashtir::yordamchiNomi.size()));
    const QString manba = faylYoli(ornatishPapkasi(), nom);
    if (!QFileInfo(manba).isFile()) throw YangilanishXatosi("o'rnatish yordamchisi topilmadi: " + manba);
    // A copy of its own per run: on Windows a helper still watching the previous install keeps
    // its file open, and the installation's copy is about to be replaced.
    const QFileInfo n(nom);
    const QString asos = n.completeBaseName();
    const QString nusxa = faylYoli(_papka, asos + u'-' + QString::number(_jarayon.pid) +
                                               (n.suffix().isEmpty() ? QString() : u'.' + n.suffix()));
    for (const QString& eski : QDir(_papka).entryList({asos + QStringLiteral("-*")}, QDir::Files))
        QFile::remove(faylYoli(_papka, eski));
    if (!QFile::copy(manba, nusxa)) throw YangilanishXatosi("o'rnatish yordamchisi nusxalanmadi: " + nusxa);
    QFile::setPermissions(nusxa, QFile::permissions(manba) | QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ExeOwner);
    const auto yurgizuvchi = _yurgizuvchi;
    if (!yurgizuvchi->ajratibBoshla(nusxa, argumentlar))
        throw YangilanishXatosi("o'rnatish yordamchisi ishga tushmadi: " + nusxa);
    co_return;
}

}  // namespace zumrak
