#include "kanal/messenger.h"

#include <atomic>

namespace zumrak::kanal {

// Shared with every pending delivery, so a delivery after the messenger is gone does nothing.
struct Messenger::Holat {
    Ijrochi ijrochi;
    bool tirik = true;
    std::map<std::string, Ishlovchi> ishlovchilar[2];
};

Messenger::Messenger(Ijrochi ijrochi) : _holat(std::make_shared<Holat>()) {
    _holat->ijrochi = std::move(ijrochi);
}

Messenger::~Messenger() { _holat->tirik = false; }

namespace {

// Calls the sender's callback once, through the executor; a reply that never comes (the
// handler dropped it) is answered "not implemented" when the last copy goes away.
class JavobTutqichi {
public:
    JavobTutqichi(std::weak_ptr<void> holat, Ijrochi ijrochi, JavobFn javob)
        : _holat(std::move(holat)), _ijrochi(std::move(ijrochi)), _javob(std::move(javob)) {}
    ~JavobTutqichi() { ber(Javob{JavobTuri::javob, {}}); }

    void ber(Javob j) {
        if (_berildi.exchange(true)) return;
        if (!_javob || _holat.expired()) return;
        _ijrochi([javob = std::move(_javob), j = std::move(j)]() mutable { javob(std::move(j)); });
    }

private:
    std::weak_ptr<void> _holat;
    Ijrochi _ijrochi;
    JavobFn _javob;
    std::atomic<bool> _berildi{false};
};

}  // namespace

void Uch::send(const std::string& kanal, Baytlar xabar, JavobFn javob) {
    auto holat = _m._holat;
    const int qabulqiluvchi = 1 - _tomon;
    auto tutqich = std::make_shared<JavobTutqichi>(holat, holat->ijrochi, std::move(javob));
    holat->ijrochi([weak = std::weak_ptr<Messenger::Holat>(holat), qabulqiluvchi, kanal,
                    xabar = std::move(xabar), tutqich]() mutable {
        auto h = weak.lock();
        if (!h || !h->tirik) return;
        auto it = h->ishlovchilar[qabulqiluvchi].find(kanal);
        if (it == h->ishlovchilar[qabulqiluvchi].end() || !it->second) {
            tutqich->ber(Javob{JavobTuri::ishlovchiYoq, {}});
            return;
        }
        // Copy: the handler may replace itself while it runs.
        Ishlovchi ishlovchi = it->second;
        ishlovchi(xabar, [tutqich = std::move(tutqich)](Baytlar b) mutable {
            if (tutqich) tutqich->ber(Javob{JavobTuri::javob, std::move(b)});
            tutqich.reset();
        });
    });
}

void Uch::setHandler(const std::string& kanal, Ishlovchi ishlovchi) {
    auto& jadval = _m._holat->ishlovchilar[_tomon];
    if (ishlovchi)
        jadval[kanal] = std::move(ishlovchi);
    else
        jadval.erase(kanal);
}

}  // namespace zumrak::kanal
