#pragma once

#include "kanal/messenger.h"
#include "kanal/usul_kanali.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zumrak {

// The application's end of the host's lock service.
class PlatformaQulfKanali {
public:
    static constexpr const char* kanalNomi = "uz.zumrak/exam/qulf";
    using ChiqishIshlovchisi = std::function<void(const QString& sabab)>;

    // Installs the handler for the host's calls at once.
    explicit PlatformaQulfKanali(std::shared_ptr<kanal::Messenger> messenger);
    PlatformaQulfKanali(const PlatformaQulfKanali&) = delete;
    PlatformaQulfKanali& operator=(const PlatformaQulfKanali&) = delete;

    // How long the host may take to answer "yoq"; it takes milliseconds when it works.
    static constexpr qint64 javobMuddatiMs = 5000;

    // Turns the host's lock on or off; true only when the host says it is in force. A host
    // without the service answers false; an error reply, or none within `javobMuddatiMs`,
    // throws KanalXatosi (code "vaqt" for the latter).
    QCoro::Task<bool> yoq(bool qulf);

    // Who hears that the student left the window ("fokus" when the host gave no reason).
    void chiqishIshlovchisiniQoy(ChiqishIshlovchisi ishlovchi) { _chiqish = std::move(ishlovchi); }

private:
    void _qabulQil(const kanal::UsulChaqiruvi& chaqiruv, kanal::UsulJavobi javob);

    std::shared_ptr<kanal::Messenger> _messenger;
    ChiqishIshlovchisi _chiqish;
    // Last: it goes first, so its handler never runs on a half-destroyed object.
    kanal::UsulKanali _kanal;
};

}  // namespace zumrak
