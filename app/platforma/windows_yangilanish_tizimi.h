#pragma once

#include "app/platforma/jarayon_yurgizuvchi.h"
#include "app/platforma/yangilanish_tizimi.h"

#include <QString>

#include <memory>

namespace zumrak {

// The install step of the Windows station: digest and unpacking through PowerShell, and a
// batch script, started minimised through cmd, that waits for this process to end, copies the
// staged version over the installation and starts the program again.
//
// Built on every system so that its command texts and script are tested everywhere; the
// process runner is the seam that keeps them from running where there is no PowerShell or cmd.
class WindowsYangilanishTizimi final : public YangilanishTizimi {
public:
    explicit WindowsYangilanishTizimi(
        std::shared_ptr<JarayonYurgizuvchi> yurgizuvchi = std::make_shared<QtJarayonYurgizuvchi>(),
        JarayonMalumoti jarayon = JarayonMalumoti::joriy(),
        QString papka = standartPapka());

    QString papka() const override { return _papka; }
    QCoro::Task<QString> sha256(QString fayl) override;
    QCoro::Task<> zipOch(QString zip, QString papka) override;
    QCoro::Task<> almashtir(QString pending) override;

    // LOCALAPPDATA, or the temporary folder when it is not set, + "\Zumrak\exam-yangilanish".
    static QString standartPapka();
    static QString papkaYoli(const QString& localAppData, const QString& vaqtinchalik);

    // Text for PowerShell's -Command: each path a single-quoted literal, so that nothing in it
    // ($, `, quotes of any kind) is expanded or ends the string.
    static QString sha256Buyrugi(const QString& fayl);
    static QString zipOchBuyrugi(const QString& zip, const QString& papka);
    static QString psMatni(const QString& qiymat);

    // The replacement script, lines ending in CRLF; every path inside double quotes with its
    // percent signs doubled, so that no part of it is read as a variable.
    static QString skriptMatni(qint64 pid, const QString& log, const QString& src,
                               const QString& dest, const QString& pending, const QString& exe);

    // The programs, by full path from the system folder so that no copy elsewhere on the
    // search path is picked up.
    static QString powershellYoli();
    static QString cmdYoli();

private:
    QCoro::Task<JarayonNatijasi> _powershell(QString buyruq);

    std::shared_ptr<JarayonYurgizuvchi> _yurgizuvchi;
    JarayonMalumoti _jarayon;
    QString _papka;
};

}  // namespace zumrak
