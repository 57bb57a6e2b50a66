#include "host/linux/ovoz_chiqishi.h"

#include "host/linux/ovoz_kutubxonalari.h"

#include <chrono>
#include <vector>

namespace zumrak::host {

namespace {

class PulseQabul final : public OvozQabul {
public:
    PulseQabul(pa_simple* s, const PulseFunksiyalari* pa) : _s(s), _pa(pa) {}
    ~PulseQabul() override { _pa->pa_simple_free(_s); }
    void yoz(const std::int16_t* n, std::size_t kadrlar) override {
        // A failed write is a lost device; the sound ends there, still as an ending.
        if (_ok) _ok = _pa->pa_simple_write(_s, n, kadrlar * _kadrBayt, nullptr) == 0;
    }
    void oxirigacha() override {
        if (_ok) _pa->pa_simple_drain(_s, nullptr);
    }
    void tashla() override { _pa->pa_simple_flush(_s, nullptr); }
    std::size_t _kadrBayt = 2;

private:
    pa_simple* _s;
    const PulseFunksiyalari* _pa;
    bool _ok = true;
};

// Paced by a clock rather than by sleeping per piece, so rounding never adds up.
class JimQabul final : public OvozQabul {
public:
    JimQabul(int chastota, int) : _chastota(chastota) {}
    void yoz(const std::int16_t*, std::size_t kadrlar) override {
        using namespace std::chrono;
        const auto hozir = steady_clock::now();
        if (_kadrlar == 0) _boshi = hozir;
        // Stay one piece ahead, as a device buffer would.
        std::this_thread::sleep_until(_boshi + _davomi());
        _kadrlar += kadrlar;
    }
    void oxirigacha() override { std::this_thread::sleep_until(_boshi + _davomi()); }
    void tashla() override {}

private:
    std::chrono::steady_clock::duration _davomi() const {
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(static_cast<double>(_kadrlar) / _chastota));
    }
    int _chastota;
    std::size_t _kadrlar = 0;
    std::chrono::steady_clock::time_point _boshi;
};

}  // namespace

std::unique_ptr<OvozQabul> jimQabul(int chastota, int kanallar) {
    return std::make_unique<JimQabul>(chastota, kanallar);
}

std::unique_ptr<OvozQabul> standartQabul(int chastota, int kanallar) {
    const PulseFunksiyalari* pa = pulse();
    if (!pa) return jimQabul(chastota, kanallar);
    pa_sample_spec tovushShakli{};
    tovushShakli.format = PA_SAMPLE_S16LE;
    tovushShakli.rate = static_cast<std::uint32_t>(chastota);
    tovushShakli.channels = static_cast<std::uint8_t>(kanallar);
    // A short device buffer (about 150 ms) keeps a cut-off quick.
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(pa->pa_usec_to_bytes(150000, &tovushShakli));
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    pa_simple* s = pa->pa_simple_new(nullptr, "Zumrak Exam", PA_STREAM_PLAYBACK, nullptr, "ovoz",
                                     &tovushShakli, nullptr, &attr, nullptr);
    if (!s) return jimQabul(chastota, kanallar);
    auto q = std::make_unique<PulseQabul>(s, pa);
    q->_kadrBayt = 2 * static_cast<std::size_t>(kanallar);
    return q;
}

OvozChiqishi::OvozChiqishi(QabulYaratish qabul) : _qabul(std::move(qabul)) {
    _ip = std::thread([this] { _ishla(); });
}

OvozChiqishi::~OvozChiqishi() {
    {
        std::lock_guard l(_m);
        _tamom = true;
        ++_avlod;
    }
    _cv.notify_all();
    _ip.join();
}

void OvozChiqishi::tugaganda(std::function<void(std::uint64_t)> tugadi) {
    std::lock_guard l(_m);
    _tugadi = std::move(tugadi);
}

void OvozChiqishi::ijro(std::unique_ptr<PcmManba> manba, std::uint64_t chipta) {
    {
        std::lock_guard l(_m);
        _yangi = std::move(manba);
        _yangiChipta = chipta;
        ++_avlod;
    }
    _cv.notify_all();
}

void OvozChiqishi::toxtat() {
    {
        std::lock_guard l(_m);
        _yangi.reset();
        ++_avlod;
    }
    _cv.notify_all();
}

void OvozChiqishi::_ishla() {
    std::vector<std::int16_t> bufer;
    for (;;) {
        std::unique_ptr<PcmManba> manba;
        std::uint64_t chipta = 0, avlod = 0;
        {
            std::unique_lock l(_m);
            _cv.wait(l, [&] { return _tamom || _yangi; });
            if (_tamom) return;
            manba = std::move(_yangi);
            chipta = _yangiChipta;
            avlod = _avlod;
        }
        auto joriymi = [&] {
            std::lock_guard l(_m);
            return avlod == _avlod;
        };
        // About 20 ms a piece: small enough to stop quickly, large enough to stay cheap.
        const std::size_t kadr = static_cast<std::size_t>(manba->chastota()) / 50;
        bufer.resize(kadr * static_cast<std::size_t>(manba->kanallar()));
        std::unique_ptr<OvozQabul> qabul = _qabul(manba->chastota(), manba->kanallar());
        bool kesildi = false;
        for (;;) {
            if (!joriymi()) {
                kesildi = true;
                break;
            }
            const std::size_t n = manba->oqi(bufer.data(), kadr);
            if (n == 0) break;
            qabul->yoz(bufer.data(), n);
        }
        if (kesildi) {
            qabul->tashla();
            continue;
        }
        qabul->oxirigacha();
        std::function<void(std::uint64_t)> tugadi;
        {
            std::lock_guard l(_m);
            if (avlod != _avlod) continue;  // cut off while the last piece was still heard
            tugadi = _tugadi;
        }
        if (tugadi) tugadi(chipta);
    }
}

}  // namespace zumrak::host
