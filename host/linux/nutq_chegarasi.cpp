#include "host/linux/nutq_chegarasi.h"

#include <algorithm>
#include <cmath>

namespace zumrak::host {

namespace {
constexpr std::size_t boshKadrlar = 30;     // 300 ms of lead-in before the detected start
constexpr int boshlashUchun = 5;            // speech frames among the last 8 to start
constexpr int tugashUchun = 60;             // 600 ms of non-speech ends an utterance
constexpr std::size_t engUzun = 100 * 10;   // 10 s at most per utterance
}  // namespace

NutqChegarasi::Natija NutqChegarasi::ber(const std::int16_t* n, std::size_t soni) {
    Natija natija;
    std::size_t i = 0;
    if (!_qoldiq.empty()) {
        const std::size_t kerak = std::min(kadr - _qoldiq.size(), soni);
        _qoldiq.insert(_qoldiq.end(), n, n + kerak);
        i = kerak;
        if (_qoldiq.size() == kadr) {
            _kadr(_qoldiq.data(), natija);
            _qoldiq.clear();
        }
    }
    for (; soni - i >= kadr; i += kadr) _kadr(n + i, natija);
    _qoldiq.insert(_qoldiq.end(), n + i, n + soni);
    return natija;
}

void NutqChegarasi::_kadr(const std::int16_t* k, Natija& natija) {
    double kv = 0;
    for (std::size_t i = 0; i < kadr; ++i) kv += static_cast<double>(k[i]) * k[i];
    const double db = 10.0 * std::log10(kv / kadr / (32768.0 * 32768.0) + 1e-12);
    // The noise floor drops at once and rises slowly, so speech never becomes "noise".
    _shovqin = db < _shovqin ? db : _shovqin + 0.01;
    const bool nutq = db >= std::max(nutqDb, _shovqin + shovqindanYuqori);
    natija.nutqBor |= nutq;
    natija.signalBor |= db > jimDb;

    _oxirgi.push_back(nutq);
    if (_oxirgi.size() > 8) _oxirgi.pop_front();
    if (!_ichida) {
        _oldin.emplace_back(k, k + kadr);
        if (_oldin.size() > boshKadrlar) _oldin.pop_front();
        if (std::count(_oxirgi.begin(), _oxirgi.end(), true) >= boshlashUchun) {
            _ichida = true;
            _jimKadrlar = 0;
            natija.nutqBoshlandi = true;
            _gap.clear();
            for (const auto& o : _oldin) _gap.insert(_gap.end(), o.begin(), o.end());
            _oldin.clear();
        }
        return;
    }
    _gap.insert(_gap.end(), k, k + kadr);
    _jimKadrlar = nutq ? 0 : _jimKadrlar + 1;
    if (_jimKadrlar >= tugashUchun || _gap.size() >= engUzun * kadr)
        natija.tugaganlar.push_back(yakunla());
}

std::vector<std::int16_t> NutqChegarasi::yakunla() {
    std::vector<std::int16_t> g;
    if (_ichida) g.swap(_gap);
    _ichida = false;
    _jimKadrlar = 0;
    _oxirgi.clear();
    return g;
}

void NutqChegarasi::tozala() {
    _qoldiq.clear();
    _oldin.clear();
    _oxirgi.clear();
    _gap.clear();
    _ichida = false;
    _jimKadrlar = 0;
    _shovqin = -70.0;
}

}  // namespace zumrak::host
