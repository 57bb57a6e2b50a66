#pragma once

#include "app/core/vaqt_manbai.h"
#include "app/core/vazifa.h"
#include "app/platforma/nutq.h"
#include "app/platforma/nutq_jurnali.h"

#include "kanal/messenger.h"
#include "kanal/usul_kanali.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace zumrak {

// The speech client over the host's speech service: one listening request at a time, and
// exactly one outcome for each, whether it comes from the host's answer, a later event, the
// backup timer, a newer request or `bekor`.
class KanalNutq final : public Nutq {
public:
    static constexpr const char* kanalNomi = "uz.zumrak/exam/nutq";
    // Gets each event: its name, the text and the diagnostic.
    using JurnalFn = std::function<void(const QString& hodisa, const std::optional<QString>& matn,
                                        const std::optional<QString>& tashxis)>;

    // Installs the handler for the host's events at once. `zaxira` is how long past the limit
    // the host may be silent before the request ends on its own.
    explicit KanalNutq(std::shared_ptr<kanal::Messenger> messenger,
                       std::chrono::milliseconds zaxira = std::chrono::seconds(3),
                       JurnalFn jurnal = {});
    // An outstanding request ends with NutqBekor.
    ~KanalNutq() override;

    QCoro::Task<NutqNatija> tingla(QStringList variantlar,
                                   std::chrono::milliseconds muddat) override;
    // Ends the outstanding request with NutqBekor, then tells the host; a host without the
    // service is fine, an error reply throws KanalXatosi.
    QCoro::Task<> bekor() override;

    // A log function writing to the speech log, which it keeps alive.
    static JurnalFn jurnalga(std::shared_ptr<NutqJurnali> jurnal);

private:
    // Asks the host to listen for one request; its outcome goes to `natija`.
    QCoro::Task<> _boshlat(std::uint64_t raqam, kanal::Qiymat::Royxat iboralar, qint64 ms,
                           Tamomlovchi<NutqNatija> natija);
    void _hodisa(const kanal::UsulChaqiruvi& chaqiruv, kanal::UsulJavobi javob);
    void _log(const QString& hodisa, const std::optional<QString>& matn,
              const std::optional<QString>& tashxis) const;
    bool _joriymi(std::uint64_t raqam) const { return _joriy && _joriyRaqam == raqam; }
    // Finishes the outstanding request, whichever it is.
    void _tugat(NutqNatija natija);

    std::shared_ptr<kanal::Messenger> _messenger;
    std::chrono::milliseconds _zaxira;
    JurnalFn _jurnal;
    std::optional<Tamomlovchi<NutqNatija>> _joriy;
    std::uint64_t _joriyRaqam = 0;
    std::uint64_t _oxirgiRaqam = 0;
    Taymer _zaxiraTaymer;
    Tirik _tirik;
    kanal::UsulKanali _kanal;  // last: it goes first, so no event reaches a half-gone client
};

}  // namespace zumrak
