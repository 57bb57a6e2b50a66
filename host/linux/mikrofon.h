#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zumrak::host {

// 16 kHz mono capture, read without waiting: each call hands over what arrived since the last.
class Mikrofon {
public:
    virtual ~Mikrofon() = default;
    virtual void oqi(std::vector<std::int16_t>& qoshiladi) = 0;
};

// A WAV file standing in for the microphone (tests, demos), paced in real time from the moment
// it is opened; after its end the microphone is silent.
class WavMikrofon final : public Mikrofon {
public:
    explicit WavMikrofon(std::vector<std::int16_t> namunalar);
    void oqi(std::vector<std::int16_t>& qoshiladi) override;

private:
    std::vector<std::int16_t> _n;
    std::chrono::steady_clock::time_point _boshi;
    std::size_t _berildi = 0;
};

// The default PulseAudio source, read on a thread of its own.
class PulseMikrofon final : public Mikrofon {
public:
    // Nothing when no source can be opened.
    static std::unique_ptr<PulseMikrofon> och();
    ~PulseMikrofon() override;
    void oqi(std::vector<std::int16_t>& qoshiladi) override;

private:
    explicit PulseMikrofon(void* s);
    void* _s;
    std::atomic<bool> _tamom{false};
    std::mutex _m;
    std::vector<std::int16_t> _bufer;
    std::thread _ip;
};

// The default PulseAudio source as the server describes it.
struct PulseManbasi {
    std::string nom;      // the source's name (its id)
    std::string tavsif;   // what the user sees
    bool ochirilgan = false;
    bool monitor = false; // a sink's monitor, not a microphone
};
// Nothing when no server answers or there is no default source.
std::optional<PulseManbasi> pulseStandartManba();
// Unmutes the source; true when the server agreed.
bool pulseOvozniYoq(const std::string& nom);

}  // namespace zumrak::host
