#include "app/platforma/windows_yangilanish_tizimi.h"

#include "app/core/fayl.h"
#include "app/platforma/zip_mundarijasi.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace zumrak {

namespace {

QString tizimPapkasi() {
#ifdef Q_OS_WIN
    wchar_t bufer[MAX_PATH + 1] = {};
    const UINT n = GetSystemDirectoryW(bufer, MAX_PATH + 1);
    if (n > 0 && n <= MAX_PATH) return QString::fromWCharArray(bufer, int(n));
#endif
    return {};
}

}  // namespace

WindowsYangilanishTizimi::WindowsYangilanishTizimi(std::shared_ptr<JarayonYurgizuvchi> yurgizuvchi,
                                                   JarayonMalumoti jarayon, QString papka)
    : YangilanishTizimi(std::move(papka), std::move(jarayon), std::move(yurgizuvchi)) {}

QString WindowsYangilanishTizimi::papkaYoli(const QString& localAppData) {
    QString asos = localAppData.trimmed();
    if (asos.isEmpty()) return {};
    while (asos.size() > 1 && (asos.endsWith(u'\\') || asos.endsWith(u'/'))) asos.chop(1);
    return asos + QStringLiteral("\\Zumrak\\exam-yangilanish");
}

QString WindowsYangilanishTizimi::standartPapka() {
    return papkaYoli(qEnvironmentVariable("LOCALAPPDATA"));
}

QString WindowsYangilanishTizimi::psMatni(const QString& qiymat) {
    // PowerShell ends a single-quoted string at any of these four quote marks as well as at
    // the ASCII one, and reads each of them doubled as one.
    QString chiq = QStringLiteral("'");
    for (QChar c : qiymat) {
        chiq += c;
        if (c == u'\'' || c == QChar(0x2018) || c == QChar(0x2019) || c == QChar(0x201A) ||
            c == QChar(0x201B))
            chiq += c;
    }
    return chiq + u'\'';
}

QString WindowsYangilanishTizimi::sha256Buyrugi(const QString& fayl) {
    return "(Get-FileHash -LiteralPath " + psMatni(fayl) + " -Algorithm SHA256).Hash.ToLower()";
}

QString WindowsYangilanishTizimi::zipOchBuyrugi(const QString& zip, const QString& papka) {
    return "Expand-Archive -LiteralPath " + psMatni(zip) + " -DestinationPath " + psMatni(papka) +
           " -Force";
}

QString WindowsYangilanishTizimi::powershellYoli() {
    const QString t = tizimPapkasi();
    return t.isEmpty() ? QStringLiteral("powershell")
                       : t + QStringLiteral("\\WindowsPowerShell\\v1.0\\powershell.exe");
}

QCoro::Task<JarayonNatijasi> WindowsYangilanishTizimi::_powershell(QString buyruq) {
    auto yurgizuvchi = _yurgizuvchi;
    QStringList argumentlar;
    argumentlar << QStringLiteral("-NoProfile") << QStringLiteral("-NonInteractive")
                << QStringLiteral("-Command") << buyruq;
    const QString dastur = powershellYoli();
    co_return co_await yurgizuvchi->yurgiz(dastur, argumentlar);
}

QCoro::Task<QString> WindowsYangilanishTizimi::sha256(QString fayl) {
    const QString buyruq = sha256Buyrugi(QDir::toNativeSeparators(fayl));
    const JarayonNatijasi n = co_await _powershell(buyruq);
    if (n.kod != 0) throw YangilanishXatosi("xesh hisoblanmadi: " + n.xato);
    co_return n.chiqish.trimmed();
}

QCoro::Task<> WindowsYangilanishTizimi::zipOch(QString zip, QString papka) {
    // Expand-Archive cannot be asked first, so the archive's own list is checked before it
    // runs: an entry that would land outside the folder refuses the whole archive.
    try {
        for (const ZipYozuvi& y : zipMundarijasi(zip))
            if (const auto xato = zipYozuviXatosi(y)) throw YangilanishXatosi(*xato);
    } catch (const YangilanishXatosi& x) {
        throw YangilanishXatosi("zip ochilmadi: " + x.xabar());
    }
    const QString buyruq = zipOchBuyrugi(QDir::toNativeSeparators(zip), QDir::toNativeSeparators(papka));
    const JarayonNatijasi n = co_await _powershell(buyruq);
    if (n.kod != 0) throw YangilanishXatosi("zip ochilmadi: " + n.xato);
}

}  // namespace zumrak
