#include "host/xizmat/qulf_xizmati.h"

namespace zumrak::host {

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
    if (_oyna) _oyna->tugmalarniQoy();
    _qulflangan = false;
    _kanal.reset();
}

void QulfXizmati::_yoq(bool qulf, kanal::UsulJavobi javob) {
    if (!qulf) {
        if (_oyna) _oyna->tugmalarniQoy();
        if (_qulflangan && _oyna) {
            _qulflangan = false;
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
    if (_qulflangan && _oyna) _oyna->ekrangaMosla();
}

void QulfXizmati::_chiqildi(const char* sabab) {
    if (!_qulflangan || _chiqishAytildi || !_kanal) return;
    _chiqishAytildi = true;
    _kanal->hodisaYubor("chiqildi", kanal::Qiymat::map({{"sabab", sabab}}));
}

}  // namespace zumrak::host
