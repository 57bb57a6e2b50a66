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

// Inside double quotes in a batch file only "%" still means something: a variable.
QString bat(const QString& yol) { return QString(yol).replace(u'%', QStringLiteral("%%")); }

}  // namespace

WindowsYangilanishTizimi::WindowsYangilanishTizimi(std::shared_ptr<JarayonYurgizuvchi> yurgizuvchi,
                                                   JarayonMalumoti jarayon, QString papka)
    : _yurgizuvchi(std::move(yurgizuvchi)), _jarayon(std::move(jarayon)), _papka(std::move(papka)) {}

QString WindowsYangilanishTizimi::papkaYoli(const QString& localAppData, const QString& vaqtinchalik) {
    QString asos = localAppData.isEmpty() ? vaqtinchalik : localAppData;
    while (asos.size() > 1 && (asos.endsWith(u'\\') || asos.endsWith(u'/'))) asos.chop(1);
    return asos + QStringLiteral("\\Zumrak\\exam-yangilanish");
}

QString WindowsYangilanishTizimi::standartPapka() {
    return papkaYoli(qEnvironmentVariable("LOCALAPPDATA"), QDir::toNativeSeparators(QDir::tempPath()));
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

QString WindowsYangilanishTizimi::skriptMatni(qint64 pid, const QString& log, const QString& src,
                                              const QString& dest, const QString& pending,
                                              const QString& exe) {
    const QString p = QString::number(pid);
    const QString l = bat(log), s = bat(src), d = bat(dest), k = bat(pending), e = bat(exe);
    const QStringList qatorlar = {
        QStringLiteral("@echo off"),
        // The script is UTF-8; without this cmd reads a path with letters beyond ASCII (a user
        // folder named "Oʻktam") in the console's code page and copies nothing.
        QStringLiteral("chcp 65001 >nul"),
        "echo [%date% %time%] kutish: PID " + p + " > \"" + l + "\"",
        QStringLiteral(":kut"),
        "tasklist /FI \"PID eq " + p + "\" 2>nul | find \"" + p + "\" >nul",
        QStringLiteral("if not errorlevel 1 ("),
        QStringLiteral("  timeout /t 1 /nobreak >nul"),
        QStringLiteral("  goto kut"),
        QStringLiteral(")"),
        "echo [%date% %time%] jarayon tugadi, ko'chirish >> \"" + l + "\"",
        "robocopy \"" + s + "\" \"" + d + "\" /E /R:5 /W:1 >> \"" + l + "\" 2>&1",
        QStringLiteral("if %ERRORLEVEL% GEQ 8 ("),
        "  echo [%date% %time%] XATO: robocopy %ERRORLEVEL% — eski versiya ochiladi >> \"" + l + "\"",
        "  del \"" + k + "\"",
        "  start \"\" \"" + e + "\"",
        QStringLiteral("  exit /b 1"),
        QStringLiteral(")"),
        "rmdir /s /q \"" + s + "\"",
        "del \"" + k + "\"",
        "echo [%date% %time%] tugadi, ilova qayta ochilmoqda >> \"" + l + "\"",
        "start \"\" \"" + e + "\"",
    };
    return qatorlar.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString WindowsYangilanishTizimi::powershellYoli() {
    const QString t = tizimPapkasi();
    return t.isEmpty() ? QStringLiteral("powershell")
                       : t + QStringLiteral("\\WindowsPowerShell\\v1.0\\powershell.exe");
}

QString WindowsYangilanishTizimi::cmdYoli() {
    const QString t = tizimPapkasi();
    return t.isEmpty() ? QStringLiteral("cmd") : t + QStringLiteral("\\cmd.exe");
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

QCoro::Task<> WindowsYangilanishTizimi::almashtir(QString pending) {
    const QString exe = QDir::toNativeSeparators(_jarayon.exe);
    const QString dest = QDir::toNativeSeparators(QFileInfo(_jarayon.exe).absolutePath());
    const QString skript = faylYoli(_papka, QStringLiteral("almashtir.cmd"));
    const QString matn = skriptMatni(_jarayon.pid, faylYoli(_papka, QStringLiteral("almashtir.log")),
                                     QDir::toNativeSeparators(pending), dest, _kutilayotganYoli(), exe);
    try {
        atomikYoz(skript, matn.toUtf8());
    } catch (const FaylXatosi& x) {
        throw YangilanishXatosi(QString::fromUtf8(x.what()));
    }
    QStringList argumentlar;
    argumentlar << QStringLiteral("/c") << QStringLiteral("start") << QStringLiteral("/min") << QString()
                << skript;
    if (!_yurgizuvchi->ajratibBoshla(cmdYoli(), argumentlar))
        throw YangilanishXatosi("almashtir.cmd ishga tushmadi: " + skript);
    co_return;
}

}  // namespace zumrak
