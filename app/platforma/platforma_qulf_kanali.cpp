#include "app/platforma/platforma_qulf_kanali.h"

#include "app/platforma/kanal_chaqiruvi.h"

#include <string>

namespace zumrak {

PlatformaQulfKanali::PlatformaQulfKanali(std::shared_ptr<kanal::Messenger> messenger)
    : _messenger(std::move(messenger)), _kanal(_messenger->ilova(), kanalNomi) {
    _kanal.setMethodHandler(
        [this](const kanal::UsulChaqiruvi& c, kanal::UsulJavobi j) { _qabulQil(c, std::move(j)); });
}

QCoro::Task<bool> PlatformaQulfKanali::yoq(bool qulf) {
    kanal::Qiymat argumentlar = kanal::Qiymat::map({{"qulf", qulf}});
    // A host that never answers must not hold an exam start (or its end) for good. A "yoq"
    // false sent after a late "yoq" true still releases it: the host takes calls in order.
    const std::optional<kanal::Konvert> javob =
        co_await chaqir(_kanal, "yoq", std::move(argumentlar), javobMuddatiMs);
    if (!javob)
        throw KanalXatosi("vaqt", "qulf xizmati " + std::to_string(javobMuddatiMs) +
                                      " ms ichida javob bermadi");
    const kanal::Konvert& k = *javob;
    if (xizmatYoq(k)) co_return false;
    if (kanalXatosimi(k)) throw kanalXatosi(k);
    co_return k.natija.mantiqiyYoki(false);
}

void PlatformaQulfKanali::_qabulQil(const kanal::UsulChaqiruvi& c, kanal::UsulJavobi j) {
    // Answer first: whatever the handler does, the host is never left waiting.
    j.natija();
    if (c.usul != "chiqildi" || !_chiqish) return;
    const QString sabab = kalitMatni(c.argumentlar, "sabab").value_or(QStringLiteral("fokus"));
    ChiqishIshlovchisi ishlovchi = _chiqish;  // it may replace itself
    ishlovchi(sabab);
}

}  // namespace zumrak
