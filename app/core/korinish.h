#pragma once

#include "app/core/korinish_ombor.h"
#include "app/core/korinish_tanlovi.h"
#include "app/core/reyestr.h"
#include "app/core/vazifa.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

namespace zumrak {

// The view preferences the screens read and the settings dialog changes. Its state is
// asynchronous: loading until the store has answered, then a value or the error the read
// ended with. Every change of state is announced with `ozgardi`.
class Korinish : public QObject {
    Q_OBJECT
public:
    enum class Holat { yuklanmoqda, tayyor, xato };

    explicit Korinish(std::shared_ptr<KorinishOmbor> ombor);

    Holat holat() const { return _holat; }
    // The value, once there is one (a choice made while loading counts).
    const std::optional<KorinishTanlovi>& qiymat() const { return _qiymat; }
    std::exception_ptr xato() const { return _xato; }
    // What views show: the value, or the defaults while loading or after a failed read.
    KorinishTanlovi joriy() const { return _qiymat.value_or(KorinishTanlovi{}); }

    // The first value: the store's `oqi`. A read that finishes after a choice was made does not
    // replace the choice. A failed read becomes the state and is thrown to the caller.
    QCoro::Task<KorinishTanlovi> build();

    // Shows the new preferences at once, then awaits the store's write. A failed write leaves
    // the new preferences in place and is thrown to the caller.
    QCoro::Task<> tanla(KorinishTanlovi yangi);

signals:
    void ozgardi();

private:
    void qiymatQoy(const KorinishTanlovi& t);

    std::shared_ptr<KorinishOmbor> _ombor;
    Holat _holat = Holat::yuklanmoqda;
    std::optional<KorinishTanlovi> _qiymat;
    std::exception_ptr _xato;
    std::uint64_t _tanlovlar = 0;  // choices made so far; a read started before one is stale
    Tirik _tirik;
};

// Starts reading on first use; its errors stay in the state.
void korinishniYukla(const std::shared_ptr<Korinish>& k);

inline const Provider<Korinish> korinishProvider{
    QStringLiteral("korinishProvider"), [](Reyestr& r) {
        auto k = std::make_shared<Korinish>(r.oqi(korinishOmborProvider));
        korinishniYukla(k);
        return k;
    }};

}  // namespace zumrak
