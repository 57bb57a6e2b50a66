#include "app/platforma/kanal_ovoz.h"

#include "app/platforma/kanal_chaqiruvi.h"
#include "app/platforma/platforma_messengeri.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace zumrak {

qint64 ovozTaxmini(const QString& matn) {
    static const QRegularExpression bosliq(QStringLiteral("\\s+"));
    const qint64 sozlar = matn.trimmed().split(bosliq, Qt::SkipEmptyParts).size();
    return std::max<qint64>(sozlar * 380 + 800, 1600);
}

KanalOvoz::KanalOvoz(std::shared_ptr<kanal::Messenger> messenger, Mp3Manba mp3)
    : _messenger(std::move(messenger)),
      _mp3(std::move(mp3)),
      _kanal(_messenger->ilova(), kanalNomi) {
    _kanal.setMethodHandler(
        [this](const kanal::UsulChaqiruvi& c, kanal::UsulJavobi j) { _hodisa(c, std::move(j)); });
}

KanalOvoz::~KanalOvoz() { _tugat(OvozToxtatildi{}); }

void KanalOvoz::_tugat(OvozNatija natija) {
    _xavfsizlikTaymer.bekor();
    _joriyId.reset();
    auto joriy = std::exchange(_joriy, std::nullopt);
    if (joriy) joriy->tugat(std::move(natija));
}

void KanalOvoz::_xavfsizlik(std::int64_t id, const QString& matn) {
    _xavfsizlikTaymer = keyin(ovozTaxmini(matn) + xavfsizlikZaxirasiMs, [this, id] {
        if (_joriymi(id)) _tugat(OvozKechikdi{});
    });
}

QCoro::Task<OvozNatija> KanalOvoz::oqi(QString matn, QString til) {
    _tugat(OvozToxtatildi{});
    if (matn.trimmed().isEmpty()) co_return OvozXatosi{OvozXato::matnBosh, std::nullopt};

    const std::int64_t id = _keyingiId++;
    const Tamomlovchi<OvozNatija> natija;
    _joriy = natija;
    _joriyId = id;
    // The work goes on by itself, so a caller whose request is superseded hears it at once
    // rather than after a download it no longer needs.
    yolgaQoy(_ijro(id, std::move(matn), std::move(til), natija), "ovoz");
    co_return co_await natija;
}

QCoro::Task<> KanalOvoz::_ijro(std::int64_t id, QString matn, QString til,
                               Tamomlovchi<OvozNatija> natija) {
    const Qorovul q = _tirik.qorovul();
    try {
        if (_mp3) {
            const bool bajarildi = co_await _yozilganOvoz(id, matn, til);
            if (!q || bajarildi) co_return;
        }
        if (!_joriymi(id)) co_return;

        kanal::Qiymat argumentlar = kanal::Qiymat::map(
            {{"id", id}, {"matn", matnQiymati(matn)}, {"til", matnQiymati(til)}, {"tezlik", 1.0}});
        const kanal::Konvert k = co_await chaqir(_kanal, "oqi", std::move(argumentlar));
        if (!q || !_joriymi(id)) co_return;
        if (xizmatYoq(k)) {
            _tugat(OvozXatosi{OvozXato::dvigatelYoq, std::nullopt});
        } else if (kanalXatosimi(k)) {
            _tugat(OvozXatosi{OvozXato::oqilmadi, kanalXatosi(k).xabar()});
        } else if (k.natija["ok"] == kanal::Qiymat(true)) {
            _xavfsizlik(id, matn);  // the normal end is the host's "tugadi"
        } else {
            const std::optional<QString> xato = kalitMatni(k.natija, "xato");
            _tugat(OvozXatosi{ovozXatoOqi(xato.value_or(QString())), xato});
        }
    } catch (...) {
        // Unexpected failures reach the caller of this request, and only it.
        if (q && _joriymi(id)) {
            _xavfsizlikTaymer.bekor();
            _joriyId.reset();
            _joriy.reset();
        }
        natija.xatoBilanTugat(std::current_exception());
    }
}

QCoro::Task<bool> KanalOvoz::_yozilganOvoz(std::int64_t id, QString matn, QString til) {
    const Qorovul q = _tirik.qorovul();
    const Mp3Manba mp3 = _mp3;  // a copy, so the source outlives its own work even if we go
    QString yol;
    bool bor = false;
    try {
        yol = co_await mp3(matn, til);
        bor = true;
    } catch (...) {
        // No recorded voice: synthesis takes over.
    }
    if (!q || !_joriymi(id)) co_return true;  // a newer request owns the voice now
    if (!bor) co_return false;

    kanal::Qiymat argumentlar = kanal::Qiymat::map({{"id", id}, {"yol", matnQiymati(yol)}});
    const kanal::Konvert k = co_await chaqir(_kanal, "ijro", std::move(argumentlar));
    if (!q || !_joriymi(id)) co_return true;
    if (!k.okmi() || k.natija["ok"] != kanal::Qiymat(true)) co_return false;
    _xavfsizlik(id, matn);
    co_return true;
}

QCoro::Task<> KanalOvoz::toxtat() {
    _tugat(OvozToxtatildi{});
    const kanal::Konvert k = co_await chaqir(_kanal, "toxtat");
    if (kanalXatosimi(k)) throw kanalXatosi(k);
}

void KanalOvoz::_hodisa(const kanal::UsulChaqiruvi& c, kanal::UsulJavobi j) {
    j.natija();
    if (c.usul != "tugadi") return;
    const kanal::Qiymat& id = c.argumentlar["id"];
    if (_joriyId && id.butunmi() && id.butun() == *_joriyId) _tugat(OqibBolindi{});
}

std::shared_ptr<Ovoz> standartOvoz(Reyestr& r) {
    return std::make_shared<KanalOvoz>(r.oqi(platformaMessengerProvider));
}

}  // namespace zumrak
