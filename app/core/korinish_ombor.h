#pragma once

#include "app/core/korinish_tanlovi.h"
#include "app/core/reyestr.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zumrak {

// Where the view preferences are kept between runs.
class KorinishOmbor {
public:
    virtual ~KorinishOmbor() = default;
    virtual QCoro::Task<KorinishTanlovi> oqi() = 0;
    virtual QCoro::Task<> yoz(KorinishTanlovi tanlov) = 0;
};

// In memory: the last value written, the defaults before any.
class XotiraOmbor final : public KorinishOmbor {
public:
    QCoro::Task<KorinishTanlovi> oqi() override { co_return _qiymat.value_or(KorinishTanlovi{}); }
    QCoro::Task<> yoz(KorinishTanlovi tanlov) override {
        _qiymat = tanlov;
        co_return;
    }

private:
    std::optional<KorinishTanlovi> _qiymat;
};

// The preference store; startup puts a FaylOmbor on the support folder here.
inline const Provider<KorinishOmbor> korinishOmborProvider{
    QStringLiteral("korinishOmborProvider"),
    [](Reyestr&) -> std::shared_ptr<KorinishOmbor> { return std::make_shared<XotiraOmbor>(); }};

}  // namespace zumrak
