#pragma once

#include "app/platforma/jarayon_yurgizuvchi.h"
#include "app/platforma/yangilanish_tizimi.h"

#include <QString>

#include <memory>

namespace zumrak {

// The install step of the Windows station: digest and unpacking through PowerShell; the install
// helper replaces the installation.
//
// Built on every system so that its command texts are tested everywhere; the process runner is
// the seam that keeps them from running where there is no PowerShell.
class WindowsYangilanishTizimi final : public YangilanishTizimi {
public:
    explicit WindowsYangilanishTizimi(
        std::shared_ptr<JarayonYurgizuvchi> yurgizuvchi = std::make_shared<QtJarayonYurgizuvchi>(),
        JarayonMalumoti jarayon = JarayonMalumoti::joriy(),
        QString papka = standartPapka());

    QCoro::Task<QString> sha256(QString fayl) override;
    QCoro::Task<> zipOch(QString zip, QString papka) override;

    // LOCALAPPDATA + "\Zumrak\exam-yangilanish"; empty when LOCALAPPDATA is not set. A shared
    // temporary folder is never used: another user could put a "staged update" there.
    static QString standartPapka();
    static QString papkaYoli(const QString& localAppData);

    // Text for PowerShell's -Command: each path a single-quoted literal, so that nothing in it
    // ($, `, quotes of any kind) is expanded or ends the string.
    static QString sha256Buyrugi(const QString& fayl);
    static QString zipOchBuyrugi(const QString& zip, const QString& papka);
    static QString psMatni(const QString& qiymat);

    // PowerShell, by full path from the system folder so that no copy elsewhere on the search
    // path is picked up.
    static QString powershellYoli();

private:
    QCoro::Task<JarayonNatijasi> _powershell(QString buyruq);
};

}  // namespace zumrak
