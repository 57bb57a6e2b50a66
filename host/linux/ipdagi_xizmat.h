#pragma once

#include "host/xizmatlar.h"
#include "kanal/messenger.h"

#include <QObject>
#include <QThread>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace zumrak::host {

// A service run on a thread of its own, with its own event loop and messenger: the UI thread
// only passes the channel's bytes across, so nothing the service does (sound server round
// trips, synthesis, decoding, joining a capture thread) holds the UI's event loop. Calls,
// replies and events keep their order.
class IpdagiXizmat final : public Xizmat {
public:
    // Runs on the service's thread and builds the service on the end it is given.
    using Qurish = std::function<std::unique_ptr<Xizmat>(kanal::Uch& hostUchi)>;

    IpdagiXizmat(kanal::Uch& hostUchi, std::string kanal, Qurish qurish);
    // Takes the service down on its thread and waits for it; calls it left unanswered are
    // answered "not implemented".
    ~IpdagiXizmat() override;
    IpdagiXizmat(const IpdagiXizmat&) = delete;
    IpdagiXizmat& operator=(const IpdagiXizmat&) = delete;

private:
    void _chaqiruv(const kanal::Baytlar& xabar, kanal::JavobBer javobBer);

    kanal::Uch& _hostUchi;
    const std::string _kanal;
    QThread _ip;
    std::unique_ptr<QObject> _ichida;  // lives on the service's thread: work for it is posted here
    std::unique_ptr<QObject> _uida;    // lives on the UI thread: replies and events come here
    // Touched on the service's thread only.
    std::unique_ptr<kanal::Messenger> _ichki;
    std::unique_ptr<Xizmat> _xizmat;
    // Touched on the UI thread only: a reply is handed over where the call came from.
    std::map<std::uint64_t, kanal::JavobBer> _kutilmoqda;
    std::uint64_t _oxirgi = 0;
};

}  // namespace zumrak::host
