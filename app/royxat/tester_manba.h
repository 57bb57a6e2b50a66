#pragma once

#include "app/core/reyestr.h"
#include "app/royxat/filtr.h"
#include "app/royxat/royxat_sahifasi.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zumrak {

// The waiting list, one page at a time. Every failure is an AloqaXatosi.
class TesterManba {
public:
    virtual ~TesterManba() = default;

    // `limit` is the page size (50 everywhere); `kursor` the previous page's `nextCursor`,
    // nothing for the first page.
    virtual QCoro::Task<RoyxatSahifasi> royxat(Filtr filtr, int limit, QString query,
                                               std::optional<QString> kursor = std::nullopt) = 0;
};

// The waiting-list service; startup installs the HTTP client.
inline const Provider<TesterManba> testerManbaProvider{
    QStringLiteral("testerManbaProvider"), [](Reyestr&) -> std::shared_ptr<TesterManba> {
        throw HolatXatosi("testerManbaProvider berilmagan");
    }};

}  // namespace zumrak
