#pragma once

#include "app/platforma/jarayon_yurgizuvchi.h"
#include "app/platforma/yangilanish_tizimi.h"

#include <QString>

#include <memory>

namespace zumrak {

// The install step of the Linux station: the digest computed here, the zip unpacked with
// libzip, and a sh script that waits for this process to end, copies the staged version over
// the installation and starts the program again.
class PosixYangilanishTizimi final : public YangilanishTizimi {
public:
    explicit PosixYangilanishTizimi(
        std::shared_ptr<JarayonYurgizuvchi> yurgizuvchi = std::make_shared<QtJarayonYurgizuvchi>(),
        JarayonMalumoti jarayon = JarayonMalumoti::joriy(),
        QString papka = standartPapka());

    QString papka() const override { return _papka; }
    QCoro::Task<QString> sha256(QString fayl) override;
    QCoro::Task<> zipOch(QString zip, QString papka) override;
    QCoro::Task<> almashtir(QString pending) override;

    // The per-user cache folder ($XDG_CACHE_HOME, by default ~/.cache) + "/Zumrak/exam-yangilanish".
    static QString standartPapka();

    // The replacement script; every value a single-quoted sh word.
    static QString skriptMatni(qint64 pid, const QString& log, const QString& src,
                               const QString& dest, const QString& pending, const QString& exe);
    static QString shMatni(const QString& qiymat);

private:
    std::shared_ptr<JarayonYurgizuvchi> _yurgizuvchi;
    JarayonMalumoti _jarayon;
    QString _papka;
};

}  // namespace zumrak
