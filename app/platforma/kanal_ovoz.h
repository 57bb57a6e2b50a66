#pragma once

#include "app/core/vaqt_manbai.h"
#include "app/core/vazifa.h"
#include "app/platforma/ovoz.h"

#include "kanal/messenger.h"
#include "kanal/usul_kanali.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace zumrak {

// Where recorded voice comes from: (text, language) -> the path of a local MP3 file. Any
// exception (OvozYuklanmadi, ...) means "none", and the text is synthesised instead.
using Mp3Manba = std::function<QCoro::Task<QString>(QString matn, QString til)>;

// How long speaking the text should take: 380 ms a word plus 800 ms, at least 1600 ms.
qint64 ovozTaxmini(const QString& matn);

// The voice client over the host's voice service: plays the server's recorded voice when the
// MP3 source has it, else asks the host to synthesise. One request at a time, exactly one
// outcome each.
class KanalOvoz final : public Ovoz {
public:
    static constexpr const char* kanalNomi = "uz.zumrak/exam/ovoz";
    // How long past the estimate the host may stay silent about the end.
    static constexpr qint64 xavfsizlikZaxirasiMs = 5000;

    // Installs the handler for the host's events at once. Without `mp3`, synthesis only.
    explicit KanalOvoz(std::shared_ptr<kanal::Messenger> messenger, Mp3Manba mp3 = {});
    // An outstanding request ends with OvozToxtatildi.
    ~KanalOvoz() override;

    QCoro::Task<OvozNatija> oqi(QString matn, QString til) override;
    // Ends the outstanding request with OvozToxtatildi, then silences the host; a host without
    // the service is fine, an error reply throws KanalXatosi.
    QCoro::Task<> toxtat() override;

private:
    // Plays or speaks one request; its outcome goes to `natija`.
    QCoro::Task<> _ijro(std::int64_t id, QString matn, QString til, Tamomlovchi<OvozNatija> natija);
    // true: the recorded voice plays, or a newer request owns the voice now.
    QCoro::Task<bool> _yozilganOvoz(std::int64_t id, QString matn, QString til);
    void _hodisa(const kanal::UsulChaqiruvi& chaqiruv, kanal::UsulJavobi javob);
    bool _joriymi(std::int64_t id) const { return _joriy && _joriyId == id; }
    void _xavfsizlik(std::int64_t id, const QString& matn);
    // Finishes the outstanding request, whichever it is.
    void _tugat(OvozNatija natija);

    std::shared_ptr<kanal::Messenger> _messenger;
    Mp3Manba _mp3;
    std::int64_t _keyingiId = 0;
    std::optional<std::int64_t> _joriyId;
    std::optional<Tamomlovchi<OvozNatija>> _joriy;
    Taymer _xavfsizlikTaymer;
    Tirik _tirik;
    kanal::UsulKanali _kanal;  // last: it goes first, so no event reaches a half-gone client
};

}  // namespace zumrak
