#include "host/linux/mikrofon.h"

#include "host/linux/ovoz_kutubxonalari.h"

#include <algorithm>

namespace zumrak::host {

WavMikrofon::WavMikrofon(std::vector<std::int16_t> namunalar)
    : _n(std::move(namunalar)), _boshi(std::chrono::steady_clock::now()) {}

void WavMikrofon::oqi(std::vector<std::int16_t>& q) {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now() - _boshi).count();
    const auto kerak = static_cast<std::size_t>(ms) * 16;
    if (kerak <= _berildi) return;
    const std::size_t fayldan = _berildi < _n.size() ? std::min(kerak, _n.size()) - _berildi : 0;
    q.insert(q.end(), _n.begin() + static_cast<std::ptrdiff_t>(_berildi),
             _n.begin() + static_cast<std::ptrdiff_t>(_berildi + fayldan));
    q.insert(q.end(), kerak - _berildi - fayldan, std::int16_t{0});
    _berildi = kerak;
}

std::unique_ptr<PulseMikrofon> PulseMikrofon::och() {
    const PulseFunksiyalari* pa = pulse();
    if (!pa) return nullptr;
    pa_sample_spec tovushShakli{PA_SAMPLE_S16LE, 16000, 1};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = 3200;  // 100 ms, the service's poll
    pa_simple* s = pa->pa_simple_new(nullptr, "Zumrak Exam", PA_STREAM_RECORD, nullptr, "nutq",
                                     &tovushShakli, nullptr, &attr, nullptr);
    if (!s) return nullptr;
    return std::unique_ptr<PulseMikrofon>(new PulseMikrofon(s));
}

PulseMikrofon::PulseMikrofon(void* s) : _s(s) {
    _ip = std::thread([this] {
        std::vector<std::int16_t> parcha(320);  // 20 ms
        while (!_tamom) {
            if (pulse()->pa_simple_read(static_cast<pa_simple*>(_s), parcha.data(),
                                        parcha.size() * sizeof(std::int16_t), nullptr) != 0)
                break;  // the source went away: the service hears silence from here on
            std::lock_guard l(_m);
            _bufer.insert(_bufer.end(), parcha.begin(), parcha.end());
        }
    });
}

PulseMikrofon::~PulseMikrofon() {
    _tamom = true;
    _ip.join();
    pulse()->pa_simple_free(static_cast<pa_simple*>(_s));
}

void PulseMikrofon::oqi(std::vector<std::int16_t>& q) {
    std::lock_guard l(_m);
    q.insert(q.end(), _bufer.begin(), _bufer.end());
    _bufer.clear();
}

namespace {

// A short synchronous conversation with the PulseAudio server: connect, ask, wait.
class PulseSuhbat {
public:
    PulseSuhbat() : _pa(pulse()) {
        if (!_pa) return;
        _ml = _pa->pa_mainloop_new();
        _ctx = _pa->pa_context_new(_pa->pa_mainloop_get_api(_ml), "Zumrak Exam");
        if (!_ctx || _pa->pa_context_connect(_ctx, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return;
        kut([this] {
            const auto h = _pa->pa_context_get_state(_ctx);
            return h == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(h);
        });
        _tayyor = _pa->pa_context_get_state(_ctx) == PA_CONTEXT_READY;
    }
    ~PulseSuhbat() {
        if (!_pa) return;
        if (_ctx) {
            _pa->pa_context_disconnect(_ctx);
            _pa->pa_context_unref(_ctx);
        }
        _pa->pa_mainloop_free(_ml);
    }
    bool tayyor() const { return _tayyor; }
    pa_context* ctx() { return _ctx; }
    const PulseFunksiyalari& pa() const { return *_pa; }

    // Runs the loop until `bitdi` or about a second has passed.
    template <class F>
    bool kut(F bitdi) {
        for (int i = 0; i < 100 && !bitdi(); ++i) {
            _pa->pa_mainloop_prepare(_ml, 10000);
            _pa->pa_mainloop_poll(_ml);
            _pa->pa_mainloop_dispatch(_ml);
        }
        return bitdi();
    }
    bool kut(pa_operation* op) {
        if (!op) return false;
        const bool ok =
            kut([this, op] { return _pa->pa_operation_get_state(op) != PA_OPERATION_RUNNING; });
        _pa->pa_operation_unref(op);
        return ok;
    }

private:
    const PulseFunksiyalari* _pa;
    pa_mainloop* _ml = nullptr;
    pa_context* _ctx = nullptr;
    bool _tayyor = false;
};

}  // namespace

std::optional<PulseManbasi> pulseStandartManba() {
    PulseSuhbat s;
    if (!s.tayyor()) return std::nullopt;
    std::string nom;
    s.kut(s.pa().pa_context_get_server_info(
        s.ctx(),
        [](pa_context*, const pa_server_info* i, void* u) {
            if (i && i->default_source_name) *static_cast<std::string*>(u) = i->default_source_name;
        },
        &nom));
    if (nom.empty()) return std::nullopt;
    std::optional<PulseManbasi> m;
    s.kut(s.pa().pa_context_get_source_info_by_name(
        s.ctx(), nom.c_str(),
        [](pa_context*, const pa_source_info* i, int oxiri, void* u) {
            if (oxiri || !i) return;
            auto& m = *static_cast<std::optional<PulseManbasi>*>(u);
            m = PulseManbasi{i->name ? i->name : "", i->description ? i->description : "",
                             i->mute != 0, i->monitor_of_sink != PA_INVALID_INDEX};
        },
        &m));
    return m;
}

bool pulseOvozniYoq(const std::string& nom) {
    PulseSuhbat s;
    if (!s.tayyor()) return false;
    bool ok = false;
    s.kut(s.pa().pa_context_set_source_mute_by_name(
        s.ctx(), nom.c_str(), 0,
        [](pa_context*, int muvaffaq, void* u) { *static_cast<bool*>(u) = muvaffaq != 0; }, &ok));
    return ok;
}

}  // namespace zumrak::host
