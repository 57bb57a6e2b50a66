#include "host/xizmat/qulf_xizmati.h"

#include <algorithm>

namespace zumrak::host {

namespace {

// What of `m` lies outside `e`: nothing, `m` itself, or up to four strips (above, below, then
// left and right of `e` between them). A window system's coordinates plus sizes are added in
// 64 bits, so nothing wraps.
std::vector<Tortburchak> tashqarisi(const Tortburchak& m, const Tortburchak& e) {
    using L = long long;
    const L mx2 = L{m.x} + m.kenglik, my2 = L{m.y} + m.balandlik;
    const L ex2 = L{e.x} + e.kenglik, ey2 = L{e.y} + e.balandlik;
    const L ix1 = std::max<L>(m.x, e.x), iy1 = std::max<L>(m.y, e.y);
    const L ix2 = std::min(mx2, ex2), iy2 = std::min(my2, ey2);
    if (e.boshmi() || ix1 >= ix2 || iy1 >= iy2) return {m};
    std::vector<Tortburchak> r;
    auto qosh = [&r](L x1, L y1, L x2, L y2) {
        if (x2 > x1 && y2 > y1)
            r.push_back({static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2 - x1),
                         static_cast<int>(y2 - y1)});
    };
    qosh(m.x, m.y, mx2, iy1);
    qosh(m.x, iy2, mx2, my2);
    qosh(m.x, iy1, ix1, iy2);
    qosh(ix2, iy1, mx2, iy2);
    return r;
}

}  // namespace

std::vector<Tortburchak> qoplanadiganMonitorlar(const std::vector<Tortburchak>& monitorlar,
                                                const Tortburchak& exam) {
    std::vector<Tortburchak> natija;
    for (const Tortburchak& m : monitorlar) {
        if (m.boshmi()) continue;
        for (const Tortburchak& q : tashqarisi(m, exam))
            if (std::find(natija.begin(), natija.end(), q) == natija.end()) natija.push_back(q);
    }
    return natija;
}

TugmaQarori tugmaQarori(bool qulflangan, const TugmaHodisasi& h) noexcept {
    if (!qulflangan) return TugmaQarori::otkaz;
    switch (h.tugma) {
        case Tugma::superChap:
        case Tugma::superOng:
        case Tugma::menyu:
            return TugmaQarori::yut;
        case Tugma::tab:
        case Tugma::f4:
            return h.alt ? TugmaQarori::yut : TugmaQarori::otkaz;
        case Tugma::escape:
            return h.alt || h.ctrl ? TugmaQarori::yut : TugmaQarori::otkaz;
        case Tugma::boshqa:
            break;
    }
    return TugmaQarori::otkaz;
}

QulfXizmati::QulfXizmati(kanal::Uch& hostUchi, QulfOynasi* oyna)
    : _oyna(oyna), _kanal(std::make_unique<kanal::UsulKanali>(hostUchi, qulfKanali)) {
    _kanal->setMethodHandler([this](const kanal::UsulChaqiruvi& c, kanal::UsulJavobi javob) {
        if (c.usul == "yoq") {
            const kanal::Qiymat& q = c.argumentlar["qulf"];
            _yoq(q.mantiqiymi() && q.mantiqiy(), std::move(javob));
        } else if (c.usul == "holat") {
            const bool hook = _oyna && _oyna->tugmalarUshlanganmi();
            const bool sessiya = _oyna && _oyna->sessiyaKuzatiladimi();
            javob.natija(kanal::Qiymat::map(
                {{"qulf", _qulflangan}, {"hook", hook}, {"sessiya", sessiya}}));
        } else {
            javob.amalgaOshirilmagan();
        }
    });
}

QulfXizmati::~QulfXizmati() {
    *_tirik = false;
    if (_oyna) {
        _oyna->fokusKutishniQoy();
        _oyna->tugmalarniQoy();
        // The window may stay as it is, the covers may not: they are windows of their own.
        _oyna->qoplamalarniQoy({});
    }
    _qulflangan = false;
    _kanal.reset();
}

void QulfXizmati::_yoq(bool qulf, kanal::UsulJavobi javob) {
    if (!qulf) {
        ++_nesil;
        if (_oyna) {
            _oyna->fokusKutishniQoy();
            _oyna->tugmalarniQoy();
        }
        if (_qulflangan && _oyna) {
            _qulflangan = false;
            _oyna->qoplamalarniQoy({});
            _oyna->tikla();
        }
        _qulflangan = false;
        javob.natija(true);
        return;
    }
    if (!_oyna) {
        javob.natija(false);
        return;
    }
    // Only the first lock remembers: a second one would remember the locked window.
    if (!_qulflangan) _oyna->holatniSaqla();
    _oyna->qulfla();
    _qulflangan = true;
    _chiqishAytildi = false;
    _qopla();
    // A window that never comes to the front is left as surely as one that loses it later.
    const std::uint64_t nesil = ++_nesil;
    _oyna->fokusniKut(fokusChegarasiMs, [this, tirik = _tirik, nesil](bool oldinda) {
        if (*tirik && nesil == _nesil && !oldinda) fokusYoqotildi();
    });
    if (_oyna->tugmalarUshlanganmi()) {
        javob.natija(true);
        return;
    }
    // The lock is in force either way; the reply only says whether the keys are held too.
    _oyna->tugmalarniUshla([tirik = _tirik, javob](bool ushlandi) mutable {
        javob.natija(*tirik && ushlandi);
    });
}

void QulfXizmati::ekranOzgardi() {
    if (!_qulflangan || !_oyna) return;
    _oyna->ekrangaMosla();
    _qopla();
}

void QulfXizmati::_qopla() {
    _oyna->qoplamalarniQoy(qoplanadiganMonitorlar(_oyna->monitorlar(), _oyna->examMonitori()));
}

void QulfXizmati::_chiqildi(const char* sabab) {
    if (!_qulflangan || _chiqishAytildi || !_kanal) return;
    _chiqishAytildi = true;
    // The answer means the application has taken the exit in: a session that is ending waits
    // for it, so the verdict is on disk before the process goes.
    const std::uint64_t tartib = ++_aytilgan;
    _kanal->chaqir("chiqildi", kanal::Qiymat::map({{"sabab", sabab}}),
                   [this, tirik = _tirik, tartib](const kanal::Konvert&) {
                       if (*tirik) _qabulQilindi(tartib);
                   });
}

void QulfXizmati::_qabulQilindi(std::uint64_t tartib) {
    // Replies come in the order the reports went, so this one covers every earlier report.
    _qabulQilingan = std::max(_qabulQilingan, tartib);
    std::vector<std::function<void()>> tayyor;
    for (auto it = _qabulniKutganlar.begin(); it != _qabulniKutganlar.end();) {
        if (it->first <= _qabulQilingan) {
            tayyor.push_back(std::move(it->second));
            it = _qabulniKutganlar.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& k : tayyor) k();
}

void QulfXizmati::sessiyaTugayapti(std::function<void()> qabulQilindi) {
    if (_qulflangan && _kanal && !_chiqishAytildi) _chiqildi("sessiya");
    // Nothing reported, or all of it taken in already: nothing to wait for.
    if (!_qulflangan || !_kanal || _qabulQilingan >= _aytilgan) {
        qabulQilindi();
        return;
    }
    _qabulniKutganlar.emplace_back(_aytilgan, std::move(qabulQilindi));
}

}  // namespace zumrak::host
