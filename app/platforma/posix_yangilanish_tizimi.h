#pragma once

#include "app/platforma/jarayon_yurgizuvchi.h"
#include "app/platforma/yangilanish_tizimi.h"

#include <QString>

#include <memory>

namespace zumrak {

// The install step of the Linux station: the digest computed here and the zip unpacked with
// libzip; the install helper replaces the installation.
class PosixYangilanishTizimi final : public YangilanishTizimi {
public:
    explicit PosixYangilanishTizimi(
        std::shared_ptr<JarayonYurgizuvchi> yurgizuvchi = std::make_shared<QtJarayonYurgizuvchi>(),
        JarayonMalumoti jarayon = JarayonMalumoti::joriy(),
        QString papka = standartPapka());

    QCoro::Task<QString> sha256(QString fayl) override;
    QCoro::Task<> zipOch(QString zip, QString papka) override;

    // The per-user cache folder ($XDG_CACHE_HOME, by default ~/.cache) + "/Zumrak/exam-yangilanish".
    static QString standartPapka();
};

}  // namespace zumrak
