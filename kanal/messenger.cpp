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

using Tirikmi = std::function<bool()>;

// Calls the sender's callback once, through the executor; a reply that never comes (the
// handler dropped it) is answered "not implemented" when the last copy goes away. Nothing is
// answered once the messenger is gone: the callback may belong to what went with it.
class JavobTutqichi {
public:
    JavobTutqichi(Tirikmi tirikmi, Ijrochi ijrochi, JavobFn javob)
        : _tirikmi(std::move(tirikmi)), _ijrochi(std::move(ijrochi)), _javob(std::move(javob)) {}
    JavobTutqichi(const JavobTutqichi&) = delete;
    JavobTutqichi& operator=(const JavobTutqichi&) = delete;

    ~JavobTutqichi() {
        try {
            ber(Javob{JavobTuri::javob, {}});
        } catch (...) {
            // An executor that cannot take work while things are torn down: nobody to tell.
        }
    }

    void ber(Javob j) {
        if (_berildi.exchange(true)) return;
        if (!_javob || !_tirikmi()) return;
        _ijrochi([tirikmi = _tirikmi, javob = std::move(_javob), j = std::move(j)]() mutable {
            if (tirikmi()) javob(std::move(j));
        });
    }

    // The message was never delivered (the messenger went away, or the executor dropped the
    // work): there is nobody whose silence means "not implemented".
    void unut() { _berildi = true; }

private:
    Tirikmi _tirikmi;
    Ijrochi _ijrochi;
    JavobFn _javob;
    std::atomic<bool> _berildi{false};
};

// Held by the delivery work. If the work is destroyed without running, the reply is dropped
// instead of being posted from inside the executor's teardown.
struct Yetkazish {
    std::shared_ptr<JavobTutqichi> tutqich;
    explicit Yetkazish(std::shared_ptr<JavobTutqichi> t) : tutqich(std::move(t)) {}
    Yetkazish(const Yetkazish&) = delete;
    Yetkazish& operator=(const Yetkazish&) = delete;
    ~Yetkazish() {
        if (tutqich) tutqich->unut();
    }
};

}  // namespace

void Uch::send(const std::string& kanal, Baytlar xabar, JavobFn javob) {
    const auto& holat = _m._holat;
    std::weak_ptr<Messenger::Holat> weak = holat;
    Tirikmi tirikmi = [weak] {
        auto h = weak.lock();
        return h && h->tirik;
    };
    auto yetkazish = std::make_shared<Yetkazish>(
        std::make_shared<JavobTutqichi>(tirikmi, holat->ijrochi, std::move(javob)));
    const int qabulqiluvchi = 1 - _tomon;
    holat->ijrochi([weak, qabulqiluvchi, kanal, xabar = std::move(xabar), yetkazish]() {
        auto tutqich = std::move(yetkazish->tutqich);
        if (!tutqich) return;  // already ran
        auto h = weak.lock();
        if (!h || !h->tirik) {
            tutqich->unut();
            return;
        }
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
