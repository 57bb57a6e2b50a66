#pragma once

#include "app/core/korinish_ombor.h"

#include <QString>

namespace zumrak {

// The view preferences in "korinish.json" of a folder.
class FaylOmbor final : public KorinishOmbor {
public:
    explicit FaylOmbor(QString papka);

    // A missing, unreadable or malformed file gives the defaults; nothing else is caught.
    QCoro::Task<KorinishTanlovi> oqi() override;
    // Replaces the file whole through "korinish.json.yangi"; throws FaylXatosi and leaves the
    // old file as it was when the folder or the file cannot be written.
    QCoro::Task<> yoz(KorinishTanlovi tanlov) override;

    const QString& yol() const { return _yol; }

private:
    QString _papka;
    QString _yol;
};

}  // namespace zumrak
