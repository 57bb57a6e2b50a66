#pragma once

#include "host/linux/ovoz_chiqishi.h"
#include "host/xizmat/ovoz_xizmati.h"

#include <QObject>

#include <memory>
#include <string>

namespace zumrak::host {

// Voice on Linux: espeak-ng renders the text to memory, libmpg123 decodes MP3 files, and both
// play through the output thread (PulseAudio, or the silent paced sink).
class LinuxOvozDvigateli final : public OvozDvigateli {
public:
    explicit LinuxOvozDvigateli(std::unique_ptr<OvozChiqishi> chiqish = nullptr);
    ~LinuxOvozDvigateli() override;

    void tugashniKuzat(std::function<void(std::uint64_t)> tugadi) override;
    bool ovozYarat() override;
    bool ovozBormi(const std::string& til) override;
    bool tayyorla() override { return true; }
    bool ovozniTanla(const std::string& til) override;
    void tezlikQoy(int tezlik) override;
    std::optional<std::uint32_t> gapir(const std::string& matn, std::uint64_t chipta) override;
    void gapirishniToxtat() override { _chiqish->toxtat(); }
    bool faylBormi(const std::string& yol) override;
    IjroNatijasi ijro(const std::string& yol, std::uint64_t chipta) override;
    void ijroniYop() override { _chiqish->toxtat(); }

    // espeak's words per minute for a rate −10 … 10 (each step about 3^(1/10) faster).
    static int sozMinutiga(int tezlik);

private:
    // Lives on the thread that made the engine; completions from the output thread are delivered
    // through it and dropped once it is gone.
    std::unique_ptr<QObject> _kontekst = std::make_unique<QObject>();
    std::function<void(std::uint64_t)> _tugadi;
    std::unique_ptr<OvozChiqishi> _chiqish;
    std::string _ovoz;
    int _sozMinutiga = 175;
};

}  // namespace zumrak::host
