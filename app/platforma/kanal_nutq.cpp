#include "app/platforma/kanal_nutq.h"

#include "app/platforma/grammatika.h"
#include "app/platforma/kanal_chaqiruvi.h"
#include "app/platforma/platforma_messengeri.h"

namespace zumrak {

KanalNutq::KanalNutq(std::shared_ptr<kanal::Messenger> messenger,
                     std::chrono::milliseconds zaxira, JurnalFn jurnal)
    : _messenger(std::move(messenger)),
      _zaxira(zaxira),
      _jurnal(std::move(jurnal)),
      _kanal(_messenger->ilova(), kanalNomi) {
    _kanal.setMethodHandler(
        [this](const kanal::UsulChaqiruvi& c, kanal::UsulJavobi j) { _hodisa(c, std::move(j)); });
}

KanalNutq::~KanalNutq() { _tugat(NutqBekor{}); }

KanalNutq::JurnalFn KanalNutq::jurnalga(std::shared_ptr<NutqJurnali> jurnal) {
    return [jurnal = std::move(jurnal)](const QString& hodisa, const std::optional<QString>& matn,
                                        const std::optional<QString>& tashxis) {
        jurnal->yoz(hodisa, matn, tashxis);
    };
}

void KanalNutq::_log(const QString& hodisa, const std::optional<QString>& matn,
                     const std::optional<QString>& tashxis) const {
    if (_jurnal) _jurnal(hodisa, matn, tashxis);
}

void KanalNutq::_tugat(NutqNatija natija) {
    _zaxiraTaymer.bekor();
    auto joriy = std::exchange(_joriy, std::nullopt);
    if (joriy) joriy->tugat(std::move(natija));
}

QCoro::Task<NutqNatija> KanalNutq::tingla(QStringList variantlar,
                                          std::chrono::milliseconds muddat) {
    _tugat(NutqBekor{});

    kanal::Qiymat::Royxat iboralar;
    for (const QString& v : variantlar) {
        const QString t = v.trimmed();
        if (!t.isEmpty()) iboralar.push_back(matnQiymati(sapiYozuvi(t)));
    }
    if (iboralar.empty()) co_return NutqXatosi{NutqXato::variantYoq, std::nullopt};

    const std::uint64_t raqam = ++_oxirgiRaqam;
    const Tamomlovchi<NutqNatija> natija;
    _joriy = natija;
    _joriyRaqam = raqam;

    // The work goes on by itself, so a caller whose request is superseded hears it at once.
    yolgaQoy(_boshlat(raqam, std::move(iboralar), muddat.count(), natija), "nutq");
    co_return co_await natija;
}

QCoro::Task<> KanalNutq::_boshlat(std::uint64_t raqam, kanal::Qiymat::Royxat iboralar, qint64 ms,
                                  Tamomlovchi<NutqNatija> natija) {
    const Qorovul q = _tirik.qorovul();
    try {
        kanal::Qiymat argumentlar =
            kanal::Qiymat::map({{"variantlar", std::move(iboralar)}, {"muddatMs", ms}});
        const kanal::Konvert k = co_await chaqir(_kanal, "tingla", std::move(argumentlar));
        if (!q) co_return;  // gone: the destructor has ended the request

        if (xizmatYoq(k)) {
            _log(QStringLiteral("kanal-xato"), std::nullopt,
                 QStringLiteral("kanal yo'q (Windows emas)"));
            if (_joriymi(raqam)) _tugat(NutqXatosi{NutqXato::dvigatelYoq, std::nullopt});
        } else if (kanalXatosimi(k)) {
            const QString xabar = kanalXatosi(k).xabar();
            _log(QStringLiteral("kanal-xato"), std::nullopt, xabar);
            if (_joriymi(raqam)) _tugat(NutqXatosi{NutqXato::dvigatelYoq, xabar});
        } else if (k.natija["ok"] != kanal::Qiymat(true)) {
            // A null or non-map answer reads as an empty map: not started.
            const QString kod = kalitMatni(k.natija, "xato").value_or(QString());
            const std::optional<QString> tashxis = kalitMatni(k.natija, "tashxis");
            _log("yoqilmadi:" + kod, std::nullopt, tashxis);
            if (_joriymi(raqam)) _tugat(NutqXatosi{nutqXatoOqi(kod), tashxis});
        } else if (_joriymi(raqam)) {
            _zaxiraTaymer = keyin(ms + _zaxira.count(), [this, raqam, ms] {
                if (!_joriymi(raqam)) return;
                _log(QStringLiteral("zaxira-muddat"), std::nullopt,
                     QStringLiteral("native %1 ms da javob bermadi").arg(ms));
                _tugat(NutqXatosi{NutqXato::eshitilmadi, QStringLiteral("zaxira muddat")});
                // The host may still be listening; whatever it answers changes nothing now.
                _kanal.chaqir("bekor", {}, [](kanal::Konvert) {});
            });
        }
    } catch (...) {
        // Unexpected failures reach the caller of this request, and only it.
        if (q && _joriymi(raqam)) {
            _zaxiraTaymer.bekor();
            _joriy.reset();
        }
        natija.xatoBilanTugat(std::current_exception());
    }
}

QCoro::Task<> KanalNutq::bekor() {
    _tugat(NutqBekor{});
    const kanal::Konvert k = co_await chaqir(_kanal, "bekor");
    if (kanalXatosimi(k)) throw kanalXatosi(k);
}

void KanalNutq::_hodisa(const kanal::UsulChaqiruvi& c, kanal::UsulJavobi j) {
    j.natija();
    const kanal::Qiymat& a = c.argumentlar;  // not a map: every key reads as missing
    if (c.usul == "tanildi") {
        const QString matn = kalitMatni(a, "matn").value_or(QString());
        _log(QStringLiteral("tanildi"), matn, kalitMatni(a, "tashxis"));
        _tugat(NutqTanildi{matn});
    } else if (c.usul == "xato") {
        const QString kod = kalitMatni(a, "kod").value_or(QString());
        const std::optional<QString> tashxis = kalitMatni(a, "tashxis");
        _log("xato:" + kod, std::nullopt, tashxis);
        _tugat(NutqXatosi{nutqXatoOqi(kod), tashxis});
    }
}

std::shared_ptr<Nutq> standartNutq(Reyestr& r) {
    return std::make_shared<KanalNutq>(r.oqi(platformaMessengerProvider));
}

}  // namespace zumrak
