#include "host/xizmat/nutq_xizmati.h"

#include "host/xizmat/xizmat_yordam.h"
#include "kanal/kodek.h"

namespace zumrak::host {

NutqXizmati::NutqXizmati(kanal::Uch& hostUchi, NutqDvigateli& dvigatel, XizmatTaymeri& taymer)
    : _d(dvigatel), _taymer(taymer) {
    static_cast<void>(_d.yoqibKor());
    _kanal = std::make_unique<kanal::UsulKanali>(hostUchi, nutqKanali);
    _kanal->setMethodHandler([this](const kanal::UsulChaqiruvi& c, kanal::UsulJavobi javob) {
        if (c.usul == "holat") {
            _holat(std::move(javob));
        } else if (c.usul == "tingla") {
            _tingla(c.argumentlar, std::move(javob));
        } else if (c.usul == "bekor") {
            _tinglashniToxtat();
            javob.natija();
        } else {
            javob.amalgaOshirilmagan();
        }
    });
}

NutqXizmati::~NutqXizmati() {
    _kanal.reset();
    _taymer.toxtat();
}

void NutqXizmati::_holat(kanal::UsulJavobi javob) {
    bool tayyor = _dvigatelniTayyorla();
    if (tayyor && _d.ochirilganmi() && !_d.yoqibKor()) {
        _oxirgiXato = "mikrofon_ochirilgan";
        _tashxis = _d.ochirilganTashxisi(false);
        tayyor = false;
    }
    kanal::Lugat l;
    l.qoy("tayyor", tayyor);
    l.qoy("mikrofon", !_d.mikrofonTekshir().has_value());
    l.qoy("tilPaketi", !_d.tilPaketiTekshir().has_value());
    if (!tayyor) l.qoy("xato", _oxirgiXato);
    l.qoy("tashxis", togriUtf8(_tashxis));
    javob.natija(std::move(l));
}

void NutqXizmati::_tingla(const kanal::Qiymat& argumentlar, kanal::UsulJavobi javob) {
    auto rad = [&](const std::string& xato) {
        kanal::Lugat l = okJavobi(false, xato);
        l.qoy("tashxis", togriUtf8(_tashxis));
        javob.natija(std::move(l));
    };
    if (_tinglash) _tinglashniToxtat();
    if (!_dvigatelniTayyorla()) return rad(_oxirgiXato.empty() ? "dvigatel_yoq" : _oxirgiXato);
    if (!_taymer.tayyorla()) return rad("dvigatel_yoq");
    if (_d.ochirilganmi() && !_d.yoqibKor()) {
        _tashxis = _d.ochirilganTashxisi(true);
        return rad("mikrofon_ochirilgan");
    }
    std::vector<std::string> variantlar;
    if (const kanal::Qiymat& v = argumentlar["variantlar"]; v.royxatmi()) {
        for (const kanal::Qiymat& q : v.royxat())
            if (q.matnmi() && !q.matn().empty()) variantlar.push_back(q.matn());
    }
    if (variantlar.empty()) return rad("variant_yoq");

    std::string xato = _tinglashgaTayyorla(variantlar);
    if (!xato.empty() && _d.bormi()) {
        // One complete rebuild: a device that went away mid-session comes back this way.
        const std::string oldingi = _tashxis;
        _dvigatelniBuz();
        xato = _tinglashgaTayyorla(variantlar);
        if (!xato.empty()) _tashxis = oldingi + " | qayta ochilganda: " + _tashxis;
    }
    if (!xato.empty()) {
        if (_d.bormi()) _d.toxtat();
        return rad(xato);
    }

    std::int64_t muddat = standartMuddatMs;
    if (const kanal::Qiymat& m = argumentlar["muddatMs"]; m.butunmi()) {
        const auto past32 = static_cast<std::int32_t>(static_cast<std::uint32_t>(m.butun()));
        if (past32 > 0) muddat = past32;
    }
    _ovozBoshlandi = _jimlikKorildi = false;
    _rad = _past = _jim = 0;
    _boshlanish = _taymer.hozirMs();
    _tinglash = true;
    _muddat = _boshlanish + muddat;
    _taymer.boshla(sorovMs, [this] { sorov(); });
    kanal::Lugat l = okJavobi(true, {});
    l.qoy("tashxis", togriUtf8(_tashxis));
    javob.natija(std::move(l));
}

bool NutqXizmati::_dvigatelniTayyorla() {
    const StandartMikrofon mik = _d.standartMikrofon();
    if (_d.bormi()) {
        if (_tinglash) return true;
        if ((mik.topildi && mik.id == _qurilmaId) || (!mik.topildi && _qurilmaId.empty()))
            return true;
        _dvigatelniBuz();  // the default microphone changed or went away
    }
    if (auto sabab = _d.mikrofonTekshir()) {
        _oxirgiXato = "mikrofon_yoq";
        _tashxis = *sabab;
        return false;
    }
    if (auto sabab = _d.tilPaketiTekshir()) {
        _oxirgiXato = "til_paketi_yoq";
        _tashxis = *sabab;
        return false;
    }
    if (auto sabab = _d.yarat()) {
        _oxirgiXato = "dvigatel_yoq";
        _tashxis = *sabab;
        return false;
    }
    _oxirgiXato.clear();
    _qurilmaId = mik.topildi ? mik.id : std::string();
    // A name that is not UTF-8 is no name, as a failed conversion gives on Windows.
    _qurilmaNomi = kanal::utf8Buzilishi(mik.nom) == std::string::npos ? mik.nom : std::string();
    _tashxis = "dvigatel tayyor (en-US); qurilma=" + _qurilmaNomi;
    return true;
}

void NutqXizmati::_dvigatelniBuz() {
    _tinglash = false;
    _taymer.toxtat();
    _d.buz();
    _qurilmaId.clear();
    _qurilmaNomi.clear();
}

std::string NutqXizmati::_tinglashgaTayyorla(const std::vector<std::string>& variantlar) {
    if (!_dvigatelniTayyorla()) return _oxirgiXato.empty() ? "dvigatel_yoq" : _oxirgiXato;
    if (auto sabab = _d.grammatikaQur(variantlar)) {
        _tashxis = *sabab;
        return "sozlanmadi";
    }
    _tashxis = "grammatika tayyor (" + std::to_string(variantlar.size()) + " variant)";
    if (auto holat = _d.faollashtir()) {
        _tashxis = "tinglash yoqilmadi " + *holat + "; qurilma=" + _qurilmaNomi;
        return "dvigatel_yoq";
    }
    return {};
}

void NutqXizmati::_tinglashniToxtat() {
    _tinglash = false;
    _taymer.toxtat();
    if (_d.bormi()) _d.toxtat();
}

void NutqXizmati::sorov() {
    if (!_tinglash || !_d.bormi()) return;
    // Events first: a recognition queued in the last tick wins over the deadline.
    while (auto h = _d.keyingiHodisa()) {
        switch (h->turi) {
            case NutqHodisasi::Turi::tanildi:
                // A text that cannot be read is skipped, as an empty one is.
                if (h->matn.empty() || kanal::utf8Buzilishi(h->matn) != std::string::npos) break;
                _tinglashniToxtat();
                _tashxis = _statistika("tanildi");
                _hodisa("tanildi", "matn", h->matn);
                return;
            case NutqHodisasi::Turi::rad:
                ++_rad;
                break;
            case NutqHodisasi::Turi::ovozBoshlandi:
                _ovozBoshlandi = true;
                break;
            case NutqHodisasi::Turi::signalYoq:
                _jimlikKorildi = true;
                ++_jim;
                break;
            case NutqHodisasi::Turi::judaPast:
                ++_past;
                break;
        }
    }
    if (_taymer.hozirMs() >= _muddat) {
        _tinglashniToxtat();
        const bool jim = _jimlikKorildi && !_ovozBoshlandi;
        _tashxis = _statistika(jim ? "mikrofon jim (SPINTERFERENCE_NOSIGNAL, ovoz boshlanmadi)"
                                   : "tanilmadi");
        _hodisa("xato", "kod", jim ? "signal_yoq" : "eshitilmadi");
    }
}

std::string NutqXizmati::_statistika(const std::string& boshi) const {
    return boshi + "; qurilma=" + _qurilmaNomi + "; ms=" +
           std::to_string(_taymer.hozirMs() - _boshlanish) + "; ovoz=" +
           (_ovozBoshlandi ? "1" : "0") + "; rad=" + std::to_string(_rad) +
           "; past=" + std::to_string(_past) + "; jim=" + std::to_string(_jim);
}

void NutqXizmati::_hodisa(const char* usul, const char* kalit, const std::string& matn) {
    if (!_kanal) return;
    kanal::Lugat l;
    l.qoy(kalit, matn);
    l.qoy("tashxis", togriUtf8(_tashxis));
    _kanal->hodisaYubor(usul, kanal::Qiymat(std::move(l)));
}

}  // namespace zumrak::host
