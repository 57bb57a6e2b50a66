#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace zumrak::host {

// Finds utterances in 16 kHz mono sound by energy, 10 ms frames at a time, and says how loud
// each stretch was. Plain arithmetic, no engine: the recognizer gets whole utterances, so its
// feature normalisation sees each one complete and the first answer is as good as later ones.
class NutqChegarasi {
public:
    static constexpr std::size_t kadr = 160;  // 10 ms
    // Below this a frame counts as no signal at all (an unplugged or muted input).
    static constexpr double jimDb = -70.0;
    // Speech is at least this loud, and this much above the room's noise.
    static constexpr double nutqDb = -45.0;
    static constexpr double shovqindanYuqori = 12.0;

    struct Natija {
        bool nutqBoshlandi = false;  // an utterance started in this piece
        bool nutqBor = false;        // some frame was speech-loud
        bool signalBor = false;      // some frame was above no-signal level
        std::vector<std::vector<std::int16_t>> tugaganlar;  // utterances that ended
    };

    Natija ber(const std::int16_t* n, std::size_t soni);
    // Ends an utterance still open (the listening period is over).
    std::vector<std::int16_t> yakunla();
    void tozala();
    bool nutqIchida() const { return _ichida; }

private:
    void _kadr(const std::int16_t* k, Natija& n);

    std::vector<std::int16_t> _qoldiq;  // less than one frame
    std::deque<std::vector<std::int16_t>> _oldin;  // frames before a start, kept as lead-in
    std::deque<bool> _oxirgi;  // speech or not, the last few frames
    std::vector<std::int16_t> _gap;
    bool _ichida = false;
    int _jimKadrlar = 0;
    double _shovqin = -70.0;
};

}  // namespace zumrak::host
