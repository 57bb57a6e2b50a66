#pragma once

#include "host/linux/pcm_manba.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace zumrak::host {

// Where the output thread writes sound. `yoz` blocks about as long as the sound takes to play
// (a device's buffer is kept short), so cutting a sound off is quick.
class OvozQabul {
public:
    virtual ~OvozQabul() = default;
    virtual void yoz(const std::int16_t* namunalar, std::size_t kadrlar) = 0;
    // Waits until everything written has been heard.
    virtual void oxirigacha() = 0;
    // Drops what is written but not yet heard.
    virtual void tashla() = 0;
};

// Opens a sink for the given format; never null.
using QabulYaratish = std::function<std::unique_ptr<OvozQabul>(int chastota, int kanallar)>;

// The PulseAudio default output, or, when there is none (CI, headless), a silent sink that
// takes as long as the sound lasts, so completion still comes on time.
std::unique_ptr<OvozQabul> standartQabul(int chastota, int kanallar);
std::unique_ptr<OvozQabul> jimQabul(int chastota, int kanallar);

// One sound at a time, played on a thread of its own. A new sound or `toxtat` cuts off the
// current one, which is then never reported; a sound that ends by itself is reported with its
// ticket through `tugadi`, called on the output thread.
class OvozChiqishi {
public:
    explicit OvozChiqishi(QabulYaratish qabul = standartQabul);
    ~OvozChiqishi();
    OvozChiqishi(const OvozChiqishi&) = delete;
    OvozChiqishi& operator=(const OvozChiqishi&) = delete;

    void tugaganda(std::function<void(std::uint64_t chipta)> tugadi);
    void ijro(std::unique_ptr<PcmManba> manba, std::uint64_t chipta);
    void toxtat();

private:
    void _ishla();

    QabulYaratish _qabul;
    std::function<void(std::uint64_t)> _tugadi;
    std::mutex _m;
    std::condition_variable _cv;
    std::unique_ptr<PcmManba> _yangi;
    std::uint64_t _yangiChipta = 0;
    std::uint64_t _avlod = 0;  // bumped by every new sound and every stop
    bool _tamom = false;
    std::thread _ip;
};

}  // namespace zumrak::host
