#include "app/royxat/royxat_boshqaruv.h"

#include "app/core/aloqa_xatosi.h"
#include "app/exam/exam_manba.h"
#include "app/exam/exam_rad.h"

#include <QDebug>

#include <algorithm>

namespace zumrak {

namespace {

constexpr int sahifaHajmi = 50;

const QString internetYoqBoshlanmaydi = QStringLiteral("Internet yo'q — exam boshlanmaydi");
const QString internetYoqOchilmaydi = QStringLiteral("Internet yo'q — exam ochilmaydi");

Aloqa aloqaga(AloqaXatoTuri t) {
    return t == AloqaXatoTuri::oflayn ? Aloqa::oflayn : Aloqa::server;
}

int qisilgan(int hl, qsizetype soni) {
    return soni > 0 ? std::clamp(hl, 0, static_cast<int>(soni) - 1) : 0;
}

std::optional<Oquvchi> topish(const QList<Oquvchi>& qatorlar, const QString& studentId) {
    for (const auto& o : qatorlar)
        if (o.studentId == studentId) return o;
    return std::nullopt;
}

// The cache mirrors the server's unnarrowed list only.
bool toliqmi(const QString& sorov, Filtr filtr) {
    return sorov.trimmed().isEmpty() && filtr == Filtr::hammasi;
}

}  // namespace

RoyxatBoshqaruv::RoyxatBoshqaruv(Reyestr& reyestr, QObject* ota)
    : QObject(ota), _reyestr(reyestr) {
    if (RoyxatVaqt::yangilash)
        _davriyTaymer = harSafar(*RoyxatVaqt::yangilash, [this] { _davriyYangila(); });
    // Not inside construction: the screen gets the initial state first.
    navbatga([this, q = _qorovul()] {
        if (q) _yurgiz(yangila(), "royxat: birinchi yuklash");
    });
}

RoyxatBoshqaruv::~RoyxatBoshqaruv() { dispose(); }

void RoyxatBoshqaruv::dispose() {
    _qidiruvTaymeri.bekor();
    _davriyTaymer.bekor();
    _toastTaymeri.bekor();
    _tirik.reset();
}

void RoyxatBoshqaruv::_ozgart(const RoyxatOzgarishi& o) {
    _holat = _holat.copyWith(o);
    Q_EMIT ozgardi();
}

std::shared_ptr<TesterManba> RoyxatBoshqaruv::_manba() { return _reyestr.oqi(testerManbaProvider); }

void RoyxatBoshqaruv::_yurgiz(QCoro::Task<> t, const char* nom) { yolgaQoy(std::move(t), nom); }

void RoyxatBoshqaruv::_davriyYangila() {
    if (_holat.ekran == Ekran::royxat && !_holat.urinmoqda)
        _yurgiz(yangila(), "royxat: davriy yangilash");
}

QCoro::Task<> RoyxatBoshqaruv::yangila() {
    const int raqam = ++_sorovRaqami;
    const QString sorov = _holat.sorov;
    const Filtr filtr = _holat.filtr;
    auto manba = _manba();
    const Qorovul q = _qorovul();
    std::optional<RoyxatSahifasi> sahifa;
    std::optional<AloqaXatoTuri> xato;
    try {
        sahifa = co_await manba->royxat(filtr, sahifaHajmi, sorov);
    } catch (const AloqaXatosi& e) {
        xato = e.turi;
    }
    if (!q || raqam != _sorovRaqami) co_return;
    if (sahifa) {
        _qabul(*sahifa, false);
        if (toliqmi(sorov, filtr)) _toliqRoyxat = OflaynKesh(sahifa->items);
    } else if (*xato == AloqaXatoTuri::oflayn) {
        _oflaynFiltr();
    } else {
        _ozgart({.aloqa = Aloqa::server});
    }
}

QCoro::Task<> RoyxatBoshqaruv::keyingiSahifa() {
    if (!_holat.keyingi || _holat.keyingiYuklanmoqda || _holat.aloqa != Aloqa::onlayn) co_return;
    _ozgart({.keyingiYuklanmoqda = true});
    const int raqam = _sorovRaqami;
    const QString sorov = _holat.sorov;
    const Filtr filtr = _holat.filtr;
    const QString kursor = *_holat.keyingi;
    auto manba = _manba();
    const Qorovul q = _qorovul();
    std::optional<RoyxatSahifasi> sahifa;
    std::optional<AloqaXatoTuri> xato;
    try {
        sahifa = co_await manba->royxat(filtr, sahifaHajmi, sorov, kursor);
    } catch (const AloqaXatosi& e) {
        xato = e.turi;
    }
    // A reload started meanwhile owns the list now, and clears the loading flag when it lands.
    if (!q || raqam != _sorovRaqami) co_return;
    if (sahifa) {
        _qabul(*sahifa, true);
        if (toliqmi(sorov, filtr)) _toliqRoyxat = OflaynKesh(_holat.oquvchilar);
    } else {
        _ozgart({.aloqa = aloqaga(*xato), .keyingiYuklanmoqda = false});
    }
}

void RoyxatBoshqaruv::_qabul(const RoyxatSahifasi& sahifa, bool qoshib) {
    const QList<Oquvchi> qatorlar = qoshib ? _holat.oquvchilar + sahifa.items : sahifa.items;
    std::optional<Oquvchi> tanlangan;
    if (!_holat.tanlangan) {
        if (!qatorlar.isEmpty()) tanlangan = qatorlar.first();
    } else {
        tanlangan = topish(qatorlar, _holat.tanlangan->studentId);
        if (!tanlangan) tanlangan = _holat.tanlangan;
    }
    _ozgart({.aloqa = Aloqa::onlayn,
             .yuklangan = true,
             .sonlar = sahifa.counts,
             .mos = sahifa.matched,
             .oquvchilar = qatorlar,
             .keyingi = [k = sahifa.nextCursor] { return k; },
             .qoidalar = sahifa.rules,
             .hl = qisilgan(_holat.hl, qatorlar.size()),
             .tanlangan = [tanlangan] { return tanlangan; },
             .keyingiYuklanmoqda = false});
}

void RoyxatBoshqaruv::_oflaynFiltr() {
    const QList<Oquvchi> mos = oflaynSuz(_toliqRoyxat, _holat.filtr, _holat.sorov);
    if (_toliqRoyxat.qatorlar.isEmpty()) {
        // Nothing was ever cached: keep what is on screen.
        _ozgart({.aloqa = Aloqa::oflayn, .hl = qisilgan(_holat.hl, mos.size())});
        return;
    }
    _ozgart({.aloqa = Aloqa::oflayn,
             .mos = static_cast<int>(mos.size()),
             .oquvchilar = mos,
             .keyingi = yoq<QString>(),
             .hl = qisilgan(_holat.hl, mos.size())});
}

void RoyxatBoshqaruv::sorovYoz(const QString& matn) {
    if (matn == _holat.sorov) return;
    _ozgart({.sorov = matn, .hl = 0});
    _qidiruvTaymeri.bekor();
    _qidiruvTaymeri = keyin(RoyxatVaqt::qidiruvKutish, [this, q = _qorovul()] {
        if (q) _yurgiz(yangila(), "royxat: qidiruv");
    });
}

void RoyxatBoshqaruv::tozala() {
    if (_holat.sorov.isEmpty()) return;
    _qidiruvTaymeri.bekor();
    _ozgart({.sorov = QString(), .hl = 0});
    _yurgiz(yangila(), "royxat: tozalash");
}

void RoyxatBoshqaruv::filtrTanla(Filtr f) {
    const Filtr yangi = f == _holat.filtr ? Filtr::hammasi : f;
    _ozgart({.filtr = yangi, .hl = 0});
    _qidiruvTaymeri.bekor();
    _yurgiz(yangila(), "royxat: filtr");
}

void RoyxatBoshqaruv::hlSur(int qadam) {
    if (_holat.oquvchilar.isEmpty()) return;
    _ozgart({.hl = qisilgan(_holat.hl + qadam, _holat.oquvchilar.size())});
}

void RoyxatBoshqaruv::hlOch() {
    if (_holat.hl >= 0 && _holat.hl < _holat.oquvchilar.size()) och(_holat.oquvchilar.at(_holat.hl));
}

void RoyxatBoshqaruv::tanla(const Oquvchi& o) { _ozgart({.tanlangan = qiymat(o)}); }

void RoyxatBoshqaruv::och(const Oquvchi& o) {
    _ozgart({.tanlangan = qiymat(o)});
    if (_holat.aloqa != Aloqa::onlayn) {
        toastKorsat(internetYoqBoshlanmaydi);
        return;
    }
    if (o.canStart || qaytaOchsaBoladi(o)) {
        _ozgart({.tasdiq = qiymat(o)});
        return;
    }
    toastKorsat(sababSarlavha(o).value_or(QStringLiteral("Boshlab bo'lmaydi")));
}

void RoyxatBoshqaruv::boshla() {
    if (!_holat.tasdiq) return;
    if (_holat.aloqa == Aloqa::onlayn) {
        _qidiruvTaymeri.bekor();
        _ozgart({.sorov = QString(),
                 .hl = 0,
                 .tasdiq = yoq<Oquvchi>(),
                 .ekran = Ekran::exam,
                 .examdagi = qiymat(*_holat.tasdiq)});
        return;
    }
    _ozgart({.tasdiq = yoq<Oquvchi>()});
    toastKorsat(internetYoqBoshlanmaydi);
}

QCoro::Task<> RoyxatBoshqaruv::qaytaOch() {
    if (!_holat.tasdiq || !qaytaOchsaBoladi(*_holat.tasdiq) || _holat.qaytaOchilmoqda) co_return;
    if (_holat.aloqa != Aloqa::onlayn) {
        _ozgart({.tasdiq = yoq<Oquvchi>()});
        toastKorsat(internetYoqOchilmaydi);
        co_return;
    }
    const Oquvchi talaba = *_holat.tasdiq;
    _ozgart({.qaytaOchilmoqda = true});
    const Qorovul q = _qorovul();
    std::optional<QString> xabar;
    try {
        auto exam = _reyestr.oqi(examManbaProvider);
        co_await exam->qaytaOch(talaba.studentId);
    } catch (const ExamRad& e) {
        xabar = e.message;
    } catch (const AloqaXatosi& e) {
        xabar = e.turi == AloqaXatoTuri::oflayn ? internetYoqOchilmaydi
                                                : QStringLiteral("Server javob bermadi");
    } catch (const std::exception& e) {
        // Anything else (an unreadable reply, a missing client) must not leave the dialog's
        // button disabled: it ends like a refusal.
        qWarning().noquote() << "royxat: qayta ochish:" << e.what();
        xabar = QStringLiteral("Exam qayta ochilmadi");
    }
    if (!q) co_return;
    _ozgart({.qaytaOchilmoqda = false});
    if (xabar) {
        _ozgart({.tasdiq = yoq<Oquvchi>()});
        toastKorsat(*xabar, ToastOhang::qizil);
        co_return;
    }
    co_await yangila();
    if (!q) co_return;
    if (!_holat.tasdiq || _holat.tasdiq->studentId != talaba.studentId) co_return;
    const auto yangi = topish(_holat.oquvchilar, talaba.studentId);
    _ozgart({.tanlangan = yangi ? qiymat(*yangi) : Beruvchi<Oquvchi>(),
             .tasdiq = yangi && yangi->canStart ? qiymat(*yangi) : yoq<Oquvchi>()});
    toastKorsat(QStringLiteral("Exam qayta ochildi"), ToastOhang::yashil);
}

void RoyxatBoshqaruv::tasdiqYop() { _ozgart({.tasdiq = yoq<Oquvchi>()}); }

void RoyxatBoshqaruv::sozlamaOch() {
    if (_holat.ekran != Ekran::royxat) return;
    _ozgart({.tasdiq = yoq<Oquvchi>(), .sozlama = true});
}

void RoyxatBoshqaruv::sozlamaYop() { _ozgart({.sozlama = false}); }

QCoro::Task<> RoyxatBoshqaruv::qaytaUrin() {
    if (_holat.urinmoqda) co_return;
    _ozgart({.urinmoqda = true});
    const Qorovul q = _qorovul();
    co_await yangila();
    if (!q) co_return;
    _ozgart({.urinmoqda = false});
    if (_holat.aloqa == Aloqa::server) toastKorsat(QStringLiteral("Server hali javob bermadi"));
}

void RoyxatBoshqaruv::royxatga() {
    _ozgart({.ekran = Ekran::royxat, .examdagi = yoq<Oquvchi>()});
    _yurgiz(yangila(), "royxat: ro'yxatga");
}

void RoyxatBoshqaruv::examRad(const QString& xabar) {
    royxatga();
    toastKorsat(xabar);
}

void RoyxatBoshqaruv::examYopildi(const ExamYakuni& yakun) {
    std::optional<QString> xabar = yakun.xabar;
    if (!xabar && yakun.uzilgan && yakun.savolRaqami)
        xabar = QString::number(*yakun.savolRaqami) + QStringLiteral("-savoldan davom etadi");
    if (!yakun.natija || !_holat.examdagi) {
        royxatga();
    } else {
        const Oquvchi talaba = *_holat.examdagi;
        _ozgart({.tanlangan = qiymat(talaba), .ekran = Ekran::royxat, .examdagi = yoq<Oquvchi>()});
        _yurgiz(_natijadanKeyin(talaba.studentId, yakun.keyingiga, yakun.qaytaTopshir),
                "royxat: natijadan keyin");
    }
    if (xabar) toastKorsat(*xabar);
}

QCoro::Task<> RoyxatBoshqaruv::_natijadanKeyin(QString studentId, bool keyingiga,
                                               bool qaytaTopshir) {
    const Qorovul q = _qorovul();
    co_await yangila();
    if (!q || _holat.ekran != Ekran::royxat) co_return;
    const auto qator = topish(_holat.oquvchilar, studentId);
    if (!qator) co_return;
    _ozgart({.tanlangan = qiymat(*qator)});
    const bool ochsaBoladi =
        _holat.aloqa == Aloqa::onlayn && !_holat.tasdiq && !_holat.sozlama;
    if (qaytaTopshir && ochsaBoladi && qaytaOchsaBoladi(*qator)) {
        _ozgart({.tasdiq = qiymat(*qator)});
        co_return;
    }
    if (keyingiga && ochsaBoladi && qator->canStart) _ozgart({.tasdiq = qiymat(*qator)});
}

void RoyxatBoshqaruv::toastKorsat(const QString& xabar, ToastOhang ohang) {
    _toastTaymeri.bekor();
    const int raqam = ++_toastRaqami;
    _ozgart({.toast = qiymat(Toast{xabar, ohang, raqam})});
    _toastTaymeri = keyin(Toast::korinishMs, [this, q = _qorovul(), raqam] {
        if (q && _holat.toast && _holat.toast->id == raqam) _ozgart({.toast = yoq<Toast>()});
    });
}

}  // namespace zumrak
