#include "app/platforma/kanal_chaqiruvi.h"

#include "app/core/vaqt_manbai.h"
#include "app/core/vazifa.h"

namespace zumrak {

QCoro::Task<kanal::Konvert> chaqir(kanal::UsulKanali& kanal, const char* usul,
                                   kanal::Qiymat argumentlar) {
    Tamomlovchi<kanal::Konvert> javob;
    kanal.chaqir(usul, argumentlar,
                 [javob](kanal::Konvert k) mutable { javob.tugat(std::move(k)); });
    co_return co_await javob;
}

QCoro::Task<std::optional<kanal::Konvert>> chaqir(kanal::UsulKanali& kanal, const char* usul,
                                                  kanal::Qiymat argumentlar, qint64 muddatMs) {
    Tamomlovchi<std::optional<kanal::Konvert>> javob;
    kanal.chaqir(usul, argumentlar,
                 [javob](kanal::Konvert k) mutable { javob.tugat(std::move(k)); });
    const Taymer muddat = keyin(muddatMs, [javob]() mutable { javob.tugat(std::nullopt); });
    co_return co_await javob;
}

KanalXatosi kanalXatosi(const kanal::Konvert& k) {
    if (k.turi == kanal::KonvertTuri::buzilgan)
        return KanalXatosi("buzilgan", k.xabar.value_or("javob o'qilmadi"));
    return KanalXatosi(k.kod, k.xabar && !k.xabar->empty() ? *k.xabar : k.kod);
}

std::optional<QString> kalitMatni(const kanal::Qiymat& q, std::string_view kalit) {
    const kanal::Qiymat& v = q[kalit];
    if (!v.matnmi()) return std::nullopt;
    return QString::fromStdString(v.matn());
}

}  // namespace zumrak
