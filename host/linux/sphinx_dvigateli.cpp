#include "host/linux/sphinx_dvigateli.h"

#include "host/linux/espeak.h"
#include "host/linux/ovoz_kutubxonalari.h"
#include "host/linux/sphinx_lugati.h"
#include "host/linux/wav_fayl.h"


#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

namespace zumrak::host {

namespace {

// The share of an utterance's loud frames that the phrase's words must cover to count.
constexpr double qoplashChegarasi = 0.4;
// Half a second (16 kHz) of nothing at all from the start of listening: a dead input.
constexpr std::size_t olikNamunalar = 8000;

}  // namespace

SphinxDvigateli::SphinxDvigateli(std::string model) : _model(std::move(model)) {}

SphinxDvigateli::~SphinxDvigateli() { buz(); }

std::string SphinxDvigateli::wavYoli() {
#ifdef ZUMRAK_MIKROFON_FAYLI
    const char* w = std::getenv("ZUMRAK_MIKROFON_WAV");
    return w ? w : "";
#else
    // A station's microphone is never replaced from its environment.
    return {};
#endif
}

StandartMikrofon SphinxDvigateli::standartMikrofon() {
    // The WAV microphone keeps one id whatever file it names, so changing the file between
    // requests does not rebuild the decoder.
    if (const std::string w = wavYoli(); !w.empty())
        return {true, "zumrak-wav", "WAV " + std::filesystem::path(w).filename().string()};
    const auto m = pulseStandartManba();
    if (!m || m->monitor) return {};
    return {true, m->nom, m->tavsif};
}

std::optional<std::string> SphinxDvigateli::mikrofonTekshir() {
    if (const std::string w = wavYoli(); !w.empty()) {
        if (wav16kOqi(w)) return std::nullopt;
        return "kirish qurilmasi yo'q (WAV fayl o'qilmadi: " + w + ")";
    }
    const auto m = pulseStandartManba();
    if (!m) return "kirish qurilmasi yo'q (PulseAudio javob bermadi yoki manba yo'q)";
    if (m->monitor) return "kirish qurilmasi yo'q (standart manba faqat monitor: " + m->nom + ")";
    return std::nullopt;
}

std::optional<std::string> SphinxDvigateli::tilPaketiTekshir() {
    namespace fs = std::filesystem;
    std::error_code x;
    if (fs::exists(fs::path(_model) / "en-us" / "mdef", x) &&
        fs::exists(fs::path(_model) / "cmudict-en-us.dict", x))
        return std::nullopt;
    return "en-US nutqni tanish modeli o'rnatilmagan (pocketsphinx-en-us: " + _model + ")";
}

std::optional<std::string> SphinxDvigateli::yarat() {
    buz();
    std::string sabab;
    _sf = sphinx(&sabab);
    if (!_sf) return "nutqni tanish kutubxonasi ochilmadi (" + sabab + ")";
    // The decoder talks a lot; ZUMRAK_SPHINX_JURNAL=1 lets it, for finding out why it fails.
    const bool jurnal = std::getenv("ZUMRAK_SPHINX_JURNAL") != nullptr;
    if (!jurnal) _sf->err_set_logfp(nullptr);
    const std::string hmm = _model + "/en-us";
    const std::string dict = _model + "/cmudict-en-us.dict";
    // Wide beams: a grammar of a few phrases is cheap to search, and a narrow beam loses a
    // phrase said with an accent long before it loses speed.
    _sozlama = _sf->cmd_ln_init(nullptr, _sf->ps_args(), TRUE, "-hmm", hmm.c_str(), "-dict",
                                dict.c_str(), "-beam", "1e-80", "-wbeam", "1e-60", "-pbeam", "1e-80",
                                "-logfn", jurnal ? "/dev/stderr" : "/dev/null", nullptr);
    if (!_sozlama) return "dekoder sozlanmadi (" + hmm + ")";
    _ps = _sf->ps_init(_sozlama);
    if (!_ps) {
        _sf->cmd_ln_free_r(_sozlama);
        _sozlama = nullptr;
        return "dekoder ochilmadi (" + hmm + ")";
    }
    _grammatikaSoni = 0;
    return std::nullopt;
}

void SphinxDvigateli::buz() {
    _mikrofon.reset();
    _chegara.tozala();
    _navbat.clear();
    if (_ps) _sf->ps_free(_ps);
    _ps = nullptr;
    if (_sozlama) _sf->cmd_ln_free_r(_sozlama);
    _sozlama = nullptr;
}

std::optional<std::string> SphinxDvigateli::grammatikaQur(
    const std::vector<std::string>& variantlar) {
    if (!_ps) return "dekoder yo'q";
    std::map<std::string, std::string> korinishlar;
    std::ostringstream g;
    g << "#JSGF V1.0;\ngrammar zumrak;\npublic <javob> = ";
    std::set<std::string> sozlar;
    bool birinchi = true;
    for (const std::string& v : variantlar) {
        const TinglashVarianti t = variantniOqi(v);
        if (t.sozlar.empty()) continue;
        // The same words twice: the first variant's display text wins.
        if (!korinishlar.emplace(t.sozlar, t.korinish).second) continue;
        g << (birinchi ? "" : " | ") << '(' << t.sozlar << ')';
        std::istringstream s(t.sozlar);
        for (std::string soz; s >> soz;) sozlar.insert(soz);
        birinchi = false;
    }
    if (korinishlar.empty()) return "variantlarda so'z yo'q";
    g << ";\n";

    // Words the dictionary lacks get espeak's pronunciation, so a name never breaks a grammar.
    std::vector<std::pair<std::string, std::string>> yangi;
    for (const std::string& soz : sozlar) {
        if (char* bor = _sf->ps_lookup_word(_ps, soz.c_str())) {
            std::free(bor);
            continue;
        }
        const std::string f = ipadanArpabet(espeak::fonemalar(soz));
        if (f.empty()) return "so'z talaffuzi topilmadi: " + soz;
        yangi.emplace_back(soz, f);
    }
    for (std::size_t i = 0; i < yangi.size(); ++i)
        if (_sf->ps_add_word(_ps, yangi[i].first.c_str(), yangi[i].second.c_str(),
                             i + 1 == yangi.size()) < 0)
            return "so'z lug'atga qo'shilmadi: " + yangi[i].first;

    // A fresh name each time: the decoder keeps searches by name, and the old one is dropped.
    const std::string nom = "javob" + std::to_string(++_grammatikaSoni % 2);
    if (_sf->ps_set_jsgf_string(_ps, nom.c_str(), g.str().c_str()) < 0)
        return "grammatika o'qilmadi";
    if (_sf->ps_set_search(_ps, nom.c_str()) < 0) return "grammatika yoqilmadi";
    _joriyQidiruv = nom;
    _korinishlar = std::move(korinishlar);
    return std::nullopt;
}

std::optional<std::string> SphinxDvigateli::faollashtir() {
    if (!_ps) return std::string("dekoder yo'q");
    _chegara.tozala();
    _signalBoldi = false;
    _jimNamunalar = 0;
    if (const std::string w = wavYoli(); !w.empty()) {
        auto n = wav16kOqi(w);
        if (!n) return "WAV fayl o'qilmadi: " + w;
        _mikrofon = std::make_unique<WavMikrofon>(std::move(*n));
    } else {
        _mikrofon = PulseMikrofon::och();
        if (!_mikrofon) return std::string("PulseAudio manbasi ochilmadi");
    }
    return std::nullopt;
}

void SphinxDvigateli::toxtat() {
    _mikrofon.reset();
    _chegara.tozala();
    _bufer.clear();
}

namespace {

// The loud frames (10 ms, as the decoder's) of an utterance: within 25 dB of its loudest one.
std::vector<bool> balandKadrlar(const std::vector<std::int16_t>& gap) {
    const std::size_t k = NutqChegarasi::kadr;
    std::vector<double> db;
    for (std::size_t i = 0; gap.size() - i >= k; i += k) {
        double kv = 0;
        for (std::size_t j = i; j < i + k; ++j) kv += static_cast<double>(gap[j]) * gap[j];
        db.push_back(10.0 * std::log10(kv / k / (32768.0 * 32768.0) + 1e-12));
    }
    const double eng = db.empty() ? 0.0 : *std::max_element(db.begin(), db.end());
    std::vector<bool> b(db.size());
    for (std::size_t i = 0; i < db.size(); ++i)
        b[i] = db[i] >= std::max(eng - 25.0, NutqChegarasi::nutqDb);
    return b;
}

}  // namespace

std::optional<std::string> SphinxDvigateli::tani(const std::vector<std::int16_t>& gap) {
    if (!_ps || gap.empty() || _joriyQidiruv.empty()) return std::nullopt;
    if (_sf->ps_start_utt(_ps) < 0) return std::nullopt;
    // The whole utterance at once: its own mean normalises it, whatever came before.
    _sf->ps_process_raw(_ps, gap.data(), gap.size(), FALSE, TRUE);
    _sf->ps_end_utt(_ps);
    std::int32_t ball = 0;
    const char* h = _sf->ps_get_hyp(_ps, &ball);
    if (!h) return std::nullopt;
    const auto k = _korinishlar.find(h);
    if (k == _korinishlar.end()) return std::nullopt;
    // A grammar always finds its best phrase, even in a cough. What was really said is heard
    // through the phrase's words; anything else leaves most of its loud frames to the decoder's
    // silence and noise models around a short word.
    const std::vector<bool> baland = balandKadrlar(gap);
    std::vector<bool> sozda(baland.size());
    for (ps_seg_t* s = _sf->ps_seg_iter(_ps); s; s = _sf->ps_seg_next(s)) {
        const char* soz = _sf->ps_seg_word(s);
        if (!soz || soz[0] == '<' || soz[0] == '[' || soz[0] == '+') continue;
        int sf = 0, ef = 0;
        _sf->ps_seg_frames(s, &sf, &ef);
        for (int f = std::max(sf, 0); f <= ef && static_cast<std::size_t>(f) < sozda.size(); ++f)
            sozda[static_cast<std::size_t>(f)] = true;
    }
    std::size_t jami = 0, qoplangan = 0;
    for (std::size_t i = 0; i < baland.size(); ++i) {
        jami += baland[i];
        qoplangan += baland[i] && sozda[i];
    }
    const double ulush = jami ? static_cast<double>(qoplangan) / jami : 0.0;
    if (ulush < qoplashChegarasi) return std::nullopt;
    return k->second;
}

void SphinxDvigateli::_ishla() {
    if (!_mikrofon) return;
    _mikrofon->oqi(_bufer);
    // At least 50 ms a step: a step's loudness report means something, and a poll that asks
    // again at once gets nothing rather than another report of a few samples.
    if (_bufer.size() < 800) return;
    const NutqChegarasi::Natija n = _chegara.ber(_bufer.data(), _bufer.size());
    const std::size_t kelgan = _bufer.size();
    _bufer.clear();
    if (n.nutqBoshlandi) _navbat.push_back({NutqHodisasi::Turi::ovozBoshlandi, {}});
    // No signal is a dead input, which the service reports as a microphone fault: nothing at
    // all from the start of listening for half a second and since. A quiet room is a signal too
    // quiet for speech, and a capture that opens with a moment of zeros is not dead.
    if (n.signalBor)
        _signalBoldi = true;
    else if (!_signalBoldi)
        _jimNamunalar += kelgan;
    if (!n.nutqBor && !_chegara.nutqIchida()) {
        if (!_signalBoldi && _jimNamunalar >= olikNamunalar)
            _navbat.push_back({NutqHodisasi::Turi::signalYoq, {}});
        else if (n.signalBor)
            _navbat.push_back({NutqHodisasi::Turi::judaPast, {}});
    }
    for (const auto& gap : n.tugaganlar) {
        if (auto matn = tani(gap))
            _navbat.push_back({NutqHodisasi::Turi::tanildi, std::move(*matn)});
        else
            _navbat.push_back({NutqHodisasi::Turi::rad, {}});
    }
}

std::optional<NutqHodisasi> SphinxDvigateli::keyingiHodisa() {
    if (_navbat.empty()) _ishla();
    if (_navbat.empty()) return std::nullopt;
    NutqHodisasi h = std::move(_navbat.front());
    _navbat.pop_front();
    return h;
}

bool SphinxDvigateli::ochirilganmi() {
    if (!wavYoli().empty()) return false;
    const auto m = pulseStandartManba();
    return m && !m->monitor && m->ochirilgan;
}

bool SphinxDvigateli::yoqibKor() {
    if (!wavYoli().empty()) return true;
    const auto m = pulseStandartManba();
    if (!m || m->monitor) return false;
    if (!m->ochirilgan) return true;
    if (!pulseOvozniYoq(m->nom)) return false;
    const auto keyin = pulseStandartManba();
    return keyin && !keyin->ochirilgan;
}

std::string SphinxDvigateli::ochirilganTashxisi(bool yoqibBolmadi) const {
    return yoqibBolmadi ? "tizimda mikrofon o'chirilgan (mute), yoqib bo'lmadi"
                        : "tizimda mikrofon o'chirilgan (mute)";
}

}  // namespace zumrak::host
