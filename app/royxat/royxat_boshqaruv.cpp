#include "app/royxat/royxat_boshqaruv.h"

#include "app/core/aloqa_xatosi.h"
#include "app/exam/exam_boshqaruvi.h"
#include "app/exam/exam_manba.h"
#include "app/exam/exam_rad.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>

namespace zumrak {

namespace {

constexpr int sahifaHajmi = 50;

const QString internetYoqBoshlanmaydi = QStringLiteral("Internet yo'q — exam boshlanmaydi");
const QString internetYoqOchilmaydi = QStringLiteral("Internet yo'q — exam ochilmaydi");

int qisilgan(int hl, qsizetype soni) {
    return soni > 0 ? std::clamp(hl, 0, static_cast<int>(soni) - 1) : 0;
}

std::optional<Oquvchi> topish(const QList<Oquvchi>& qatorlar, const QString& studentId) {
    for (const auto& o : qatorlar)
        if (o.studentId == studentId) return o;
    return std::nullopt;
}

const QString kirishRadXabari = QStringLiteral("Stansiya hisobi rad etildi");

}  // namespace

RoyxatBoshqaruv::RoyxatBoshqaruv(Reyestr& reyestr, QObject* ota)
    : QObject(ota), _reyestr(reyestr), _qulf(reyestr.oqi(examQulfiProvider)) {
    connect(_qulf.get(), &ExamQulfi::ozgardi, this, [this] { _qulfniOqi(); });
    _qulfniOqi();
    if (RoyxatVaqt::yangilash)
        _davriyTaymer = harSafar(*RoyxatVaqt::yangilash, [this] { _davriyYangila(); });
    // Not inside construction: the screen gets the initial state first.
    navbatga([this, q = _qorovul()] {
        if (q) _yurgiz(yangila(), "royxat: birinchi yuklash");
    });
}

RoyxatBoshqaruv::~RoyxatBoshqaruv() { dispose(); }

void RoyxatBoshqaruv::dispose() {
    disconnect(_qulf.get(), nullptr, this, nullptr);
    _qidiruvTaymeri.bekor();
    _davriyTaymer.bekor();
    _toastTaymeri.bekor();
    _tirik.reset();
}

void RoyxatBoshqaruv::_ozgart(const RoyxatOzgarishi& o) {
    _holat = _holat.copyWith(o);
    // A closed confirmation has nothing in its way; the next one starts clean.
    if (!_holat.tasdiq) _holat.tasdiqTosiq.reset();
    Q_EMIT ozgardi();
}

std::shared_ptr<TesterManba> RoyxatBoshqaruv::_manba() { return _reyestr.oqi(testerManbaProvider); }

void RoyxatBoshqaruv::_qulfniOqi() {
    if (!_tirikmi()) return;
    std::optional<QString> kutmoqda;
    if (!_qulf->qoldiqXatosi().isEmpty()) kutmoqda = _qulf->qoldiqXatosi();
    std::optional<QString> buzuq;
    if (const auto yol = _qulf->chetgaOlinganJurnal()) buzuq = QFileInfo(*yol).fileName();
    if (kutmoqda == _holat.hukmKutmoqda && buzuq == _holat.buzuqJurnal) return;
    _ozgart({.hukmKutmoqda = [kutmoqda] { return kutmoqda; },
             .buzuqJurnal = [buzuq] { return buzuq; }});
}

QCoro::Task<> RoyxatBoshqaruv::hukmniYubor() {
    const Qorovul q = _qorovul();
    try {
        auto qulf = _qulf;
        auto manba = _reyestr.oqi(examManbaProvider);
        co_await qulf->qoldiqniYubor(ExamBoshqaruvi::qulfHukminiYubor(manba));
    } catch (const std::exception& e) {
        // What is not delivered stays in the journal; the lock says why, and it is tried again.
        qWarning().noquote() << "royxat: oldingi natija yuborilmadi:" << e.what();
    }
    if (q) _qulfniOqi();
}

void RoyxatBoshqaruv::_yurgiz(QCoro::Task<> t, const char* nom) { yolgaQoy(std::move(t), nom); }

void RoyxatBoshqaruv::_davriyYangila() {
    // A reload still fetching its pages is not overtaken by the next tick: on a slow server
    // each tick would drop the one before, and the list would never be brought up to date.
    if (_ishdagiRaqam && _ishdagiRaqam == _sorovRaqami) return;
    if (_holat.ekran == Ekran::royxat && !_holat.urinmoqda)
        _yurgiz(yangila(), "royxat: davriy yangilash");
}

QCoro::Task<> RoyxatBoshqaruv::yangila() {
    const int raqam = ++_sorovRaqami;
    const QString sorov = _holat.sorov;
    const Filtr filtr = _holat.filtr;
    const RoyxatKaliti kalit = _kalit();
    auto manba = _manba();
    const Qorovul q = _qorovul();
    // A reload of the list on screen brings back as many rows as are loaded, page after page:
    // rows past the first page stay, and the view keeps its place. A next page appended while
    // this runs counts too.
    const bool shu = _royxatKaliti == kalit;
    auto kerak = [this, shu] { return shu ? _yuklanganSoni : 0; };
    RoyxatSahifasi jami;  // every row fetched, with the last page's cursor, counts and rules
    bool keldi = false;
    std::optional<AloqaXatosi> xato;
    _ishdagiRaqam = raqam;
    struct Tugadi {
        RoyxatBoshqaruv* b;
        Qorovul q;
        int raqam;
        ~Tugadi() {
            if (q && b->_ishdagiRaqam == raqam) b->_ishdagiRaqam = 0;
        }
    } tugadi{this, q, raqam};
    try {
        jami = co_await manba->royxat(filtr, sahifaHajmi, sorov);
        keldi = true;
        while (q && raqam == _sorovRaqami && jami.nextCursor && jami.items.size() < kerak()) {
            RoyxatSahifasi s = co_await manba->royxat(filtr, sahifaHajmi, sorov, jami.nextCursor);
            s.items = jami.items + s.items;
            jami = std::move(s);
        }
    } catch (const AloqaXatosi& e) {
        xato = e;
    }
    if (!q || raqam != _sorovRaqami) co_return;
    if (keldi) {
        // The server answers again: a verdict that could not reach it is tried once more, now
        // rather than at the next start (by then the student may have finished elsewhere). Not
        // while an exam runs or a delivery is under way: they see to it themselves.
        if (_holat.hukmKutmoqda && _holat.ekran == Ekran::royxat && !_qulf->bandmi() &&
            !_qulf->yuborilmoqdami() && !_qulf->qoldiqYuborilmoqdami())
            _yurgiz(hukmniYubor(), "royxat: oldingi natija");
        if (xato) {
            // A later page failed: the server answers, and the rows not asked again stay as
            // they were, with the cursor that follows them.
            jami.items = birlashtir(jami.items, _holat.oquvchilar);
            jami.nextCursor = _holat.keyingi;
        }
        _qabul(jami, shu ? Qabul::yangilash : Qabul::yangi, kalit);
        if (kalit.toliqmi()) _keshgaQosh(jami.items, !jami.nextCursor);
    } else if (xato->turi == AloqaXatoTuri::oflayn) {
        _oflaynFiltr();
    } else {
        _ozgart({.aloqa = Aloqa::server, .kirishRad = xato->kirishRad});
    }
}

QCoro::Task<> RoyxatBoshqaruv::keyingiSahifa() {
    if (_holat.keyingiXato) co_return;
    co_await _keyingiYukla();
}

QCoro::Task<> RoyxatBoshqaruv::keyinginiQaytaUrin() { co_await _keyingiYukla(); }

QCoro::Task<> RoyxatBoshqaruv::_keyingiYukla() {
    if (!_holat.keyingi || _holat.keyingiYuklanmoqda || _holat.aloqa != Aloqa::onlayn) co_return;
    const RoyxatKaliti kalit = _kalit();
    // A search typed but not sent yet: the cursor belongs to the rows on screen, not to it.
    if (_royxatKaliti != kalit) co_return;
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
    // A reload started meanwhile owns the list now, and clears the loading flag when it lands;
    // one that landed meanwhile replaced the rows this page would follow.
    if (!q || raqam != _sorovRaqami || _holat.keyingi != kursor) co_return;
    if (sahifa) {
        _qabul(*sahifa, Qabul::qoshish, kalit);
        if (kalit.toliqmi()) _keshgaQosh(_holat.oquvchilar, !_holat.keyingi);
    } else if (*xato == AloqaXatoTuri::oflayn) {
        _ozgart({.aloqa = Aloqa::oflayn, .keyingiYuklanmoqda = false});
    } else {
        // The rows stay on screen; the list ends with the failure and its retry.
        _ozgart({.keyingiYuklanmoqda = false, .keyingiXato = true});
    }
}

void RoyxatBoshqaruv::_keshgaQosh(const QList<Oquvchi>& qatorlar, bool oxirigacha) {
    // A list fetched to its end is the whole truth; a shorter one leaves the rows it did not
    // ask for again in the cache, so offline search still finds them.
    _toliqRoyxat = OflaynKesh(oxirigacha ? qatorlar : birlashtir(qatorlar, _toliqRoyxat.qatorlar));
}

void RoyxatBoshqaruv::_qabul(const RoyxatSahifasi& sahifa, Qabul tur, const RoyxatKaliti& kalit) {
    const QList<Oquvchi> qatorlar =
        tur == Qabul::qoshish ? _holat.oquvchilar + sahifa.items : sahifa.items;
    std::optional<Oquvchi> tanlangan;
    if (!_holat.tanlangan) {
        if (!qatorlar.isEmpty()) tanlangan = qatorlar.first();
    } else {
        tanlangan = topish(qatorlar, _holat.tanlangan->studentId);
        if (!tanlangan) tanlangan = _holat.tanlangan;
    }
    int hl = qisilgan(_holat.hl, qatorlar.size());
    // The same list brought up to date: the highlight stays on its student.
    if (tur == Qabul::yangilash && _holat.hl >= 0 && _holat.hl < _holat.oquvchilar.size()) {
        const QString id = _holat.oquvchilar.at(_holat.hl).studentId;
        const auto it = std::find_if(qatorlar.begin(), qatorlar.end(),
                                     [&](const Oquvchi& o) { return o.studentId == id; });
        if (it != qatorlar.end()) hl = static_cast<int>(it - qatorlar.begin());
    }
    RoyxatOzgarishi o{.aloqa = Aloqa::onlayn,
                      .yuklangan = true,
                      .sonlar = sahifa.counts,
                      .mos = sahifa.matched,
                      .oquvchilar = qatorlar,
                      .keyingi = [k = sahifa.nextCursor] { return k; },
                      .qoidalar = sahifa.rules,
                      .hl = hl,
                      .tanlangan = [tanlangan] { return tanlangan; },
                      .keyingiYuklanmoqda = false,
                      .kirishRad = false,
                      // A failed next page still waits for its retry after the list is refreshed.
                      .keyingiXato = tur == Qabul::yangilash && _holat.keyingiXato &&
                                     sahifa.nextCursor.has_value()};
    _tasdiqniYangila(qatorlar, kalit.toliqmi() && !sahifa.nextCursor, o);
    _royxatKaliti = kalit;
    _yuklanganSoni = static_cast<int>(qatorlar.size());
    _ozgart(o);
}

void RoyxatBoshqaruv::_tasdiqniYangila(const QList<Oquvchi>& qatorlar, bool toliqRoyxat,
                                       RoyxatOzgarishi& o) {
    if (!_holat.tasdiq) return;
    // An unhindered dialog offers a reopen exactly for a reopenable row; once hindered, the
    // action it was opened for is remembered.
    if (!_holat.tasdiqTosiq) _tosiqQaytaOch = qaytaOchsaBoladi(*_holat.tasdiq);
    const auto yangi = topish(qatorlar, _holat.tasdiq->studentId);
    std::optional<QString> tosiq = _holat.tasdiqTosiq;
    if (yangi) {
        // The dialog shows the student as the fresh list does, and says when it can no longer
        // do what it was opened for: the operator must never start what the server refuses.
        o.tasdiq = qiymat(*yangi);
        tosiq = tasdiqTosigi(_tosiqQaytaOch, *yangi);
    } else if (toliqRoyxat) {
        tosiq = royxatdaYoq;
    }
    o.tasdiqTosiq = [tosiq] { return tosiq; };
}

void RoyxatBoshqaruv::_oflaynFiltr() {
    const QList<Oquvchi> mos = oflaynSuz(_toliqRoyxat, _holat.filtr, _holat.sorov);
    if (_toliqRoyxat.qatorlar.isEmpty()) {
        // Nothing was ever cached: keep what is on screen.
        _ozgart({.aloqa = Aloqa::oflayn,
                 .hl = qisilgan(_holat.hl, mos.size()),
                 .kirishRad = false,
                 .keyingiXato = false});
        return;
    }
    _ozgart({.aloqa = Aloqa::oflayn,
             .mos = static_cast<int>(mos.size()),
             .oquvchilar = mos,
             .keyingi = yoq<QString>(),
             .hl = qisilgan(_holat.hl, mos.size()),
             .kirishRad = false,
             .keyingiXato = false});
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
    if (!_holat.tasdiq || _holat.tasdiqTosiq) return;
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
    if (!_holat.tasdiq || _holat.tasdiqTosiq || !qaytaOchsaBoladi(*_holat.tasdiq) ||
        _holat.qaytaOchilmoqda)
        co_return;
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
                : e.kirishRad                   ? kirishRadXabari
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
    // The reopen is what the dialog was for: it turns into a start, whatever a reload said.
    _ozgart({.tanlangan = yangi ? qiymat(*yangi) : Beruvchi<Oquvchi>(),
             .tasdiq = yangi && yangi->canStart ? qiymat(*yangi) : yoq<Oquvchi>(),
             .tasdiqTosiq = yoq<QString>()});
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
    if (_holat.aloqa == Aloqa::server)
        toastKorsat(_holat.kirishRad ? QStringLiteral("Stansiya hisobi hali ham rad etilmoqda")
                                     : QStringLiteral("Server hali javob bermadi"));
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
