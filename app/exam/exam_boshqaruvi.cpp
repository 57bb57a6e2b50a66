#include "app/exam/exam_boshqaruvi.h"

#include "app/core/soat.h"
#include "app/exam/exam_rad.h"
#include "app/platforma/grammatika.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace zumrak {

namespace {

QString fazaSababi(Faza f) {
    switch (f) {
        case Faza::vaqt: return QStringLiteral("vaqt");
        case Faza::oyna: return QStringLiteral("oyna");
        default: return QStringLiteral("xato");
    }
}

QCoro::Task<> hukmYubor(std::shared_ptr<ExamManba> manba, QString examId, QString sabab,
                        std::function<void(const ExamNatijasi&)> natijada) {
    std::optional<ExamNatijasi> r;
    try {
        r = co_await manba->tugat(examId, sabab);
    } catch (const ExamRad& e) {
        // Whether the refusal settles the verdict is the lock's to judge: only one that no
        // retry can change does (the attempt already ended, or is unknown).
        throw HukmRadEtildi(e.kod, e.message);
    }
    if (r && natijada) natijada(*r);
}

// The result of a finished attempt, or nothing. A verdict the lock is still delivering decides
// it: its own answer carries the result, or the attempt is asked after it has landed.
QCoro::Task<> natijaniSora(std::shared_ptr<ExamManba> manba, std::shared_ptr<ExamQulfi> qulf,
                           std::shared_ptr<std::optional<ExamNatijasi>> hukmNatijasi,
                           QString examId, Tamomlovchi<std::optional<ExamNatijasi>> javob) {
    if (qulf->yuborilmoqdami()) co_await qulf->yuborishniKut();
    if (*hukmNatijasi) {
        javob.tugat(*hukmNatijasi);
        co_return;
    }
    std::optional<ExamNatijasi> r;
    try {
        ExamUrinishi u = co_await manba->holat(examId);
        if (u.tugagan()) r = u.result;
    } catch (...) {
    }
    javob.tugat(r);
}

QCoro::Task<> muddatTugasa(qint64 ms, Tamomlovchi<std::optional<ExamNatijasi>> javob) {
    co_await kut(ms);
    javob.tugat(std::nullopt);
}

}  // namespace

int davomRaqami(const std::optional<ExamSavoli>& savol, Faza faza,
                const std::optional<ExamUrinishi>& urinish) {
    if (savol) return savol->number + (faza == Faza::togri || faza == Faza::notogri ? 1 : 0);
    return urinish ? urinish->answeredCount + 1 : 1;
}

QStringList savolGrammatikasi(const ExamSavoli& savol) {
    QJsonArray stt;
    for (const QString& s : savol.sttOptions) stt.append(s);
    QJsonArray variantlar;
    for (const QString& v : savol.options) variantlar.append(QJsonObject{{"text", v}});
    return grammatika(QJsonObject{{"sttOptions", stt}, {"options", variantlar}});
}

ExamBoshqaruvi::ExamBoshqaruvi(std::shared_ptr<ExamManba> manba, std::shared_ptr<Nutq> nutq,
                               Oquvchi oquvchi, std::shared_ptr<Ovoz> ovoz,
                               std::shared_ptr<ExamQulfi> qulf,
                               std::function<void(QString)> radEtilganda,
                               std::function<void(ExamYakuni)> yopilganda, QObject* ota)
    : QObject(ota),
      _manba(std::move(manba)),
      _nutq(std::move(nutq)),
      _oquvchi(std::move(oquvchi)),
      _ovoz(std::move(ovoz)),
      _qulf(std::move(qulf)),
      _radEtilganda(std::move(radEtilganda)),
      _yopilganda(std::move(yopilganda)) {
    _sanoqBoshi = _boshlanganVaqt = _fazaBoshi = _oxirgiAloqa = _natijaVaqti = _hozir();
}

ExamBoshqaruvi::~ExamBoshqaruvi() { dispose(); }

HukmYuboruvchi ExamBoshqaruvi::qulfHukminiYubor(std::shared_ptr<ExamManba> manba,
                                               std::function<void(const ExamNatijasi&)> natijada) {
    return [manba, natijada](QString examId, QString sabab) {
        return hukmYubor(manba, examId, sabab, natijada);
    };
}

HukmYuboruvchi ExamBoshqaruvi::_hukmYuboruvchi() const {
    // The delivery may outlive the controller: the result goes to a slot it shares.
    return qulfHukminiYubor(_manba, [slot = _hukmNatijasi](const ExamNatijasi& r) { *slot = r; });
}

QCoro::Task<> ExamBoshqaruvi::_jimTugat(std::shared_ptr<ExamManba> manba, QString examId) {
    try {
        co_await manba->tugat(examId, std::nullopt);
    } catch (...) {
    }
}

QCoro::Task<> ExamBoshqaruvi::_qulfniOch(std::shared_ptr<ExamQulfi> qulf) {
    try {
        co_await qulf->tugat();
    } catch (...) {
        // The lock is off on our side whatever the host answered.
    }
}

QCoro::Task<> ExamBoshqaruvi::_ovozniToxtat(std::shared_ptr<Ovoz> ovoz) {
    try {
        co_await ovoz->toxtat();
    } catch (...) {
    }
}

QDateTime ExamBoshqaruvi::_hozir() const { return Soat::hozir(); }

AloqaXatoTuri ExamBoshqaruvi::_kutilmagan(const char* qayerda, const std::exception& e) {
    qWarning().noquote() << "exam:" << qayerda << "kutilmagan xato:" << e.what();
    return AloqaXatoTuri::server;
}

void ExamBoshqaruvi::_xabarBer() { Q_EMIT ozgardi(); }

void ExamBoshqaruvi::_taymer(qint64 ms, std::function<void()> ish) {
    const int raqam = ++_taymerRaqami;
    _taymerlar[raqam] = keyin(ms, [this, raqam, ish = std::move(ish)] {
        auto it = _taymerlar.find(raqam);
        if (it == _taymerlar.end()) return;
        // Keep the work alive past erasing the handle that owns it.
        auto ishNusxa = ish;
        _taymerlar.erase(it);
        if (!_yopilgan) ishNusxa();
    });
}

// --- getters -------------------------------------------------------------------------------

int ExamBoshqaruvi::sanoqRaqami() const {
    const qint64 soniya = _sanoqBoshi.msecsTo(_hozir()) / 1000;
    return static_cast<int>(std::clamp<qint64>(3 - soniya, 1, 3));
}

qint64 ExamBoshqaruvi::qolganMs() const {
    if (!_savol) return ExamVaqt::savolsizJavob;
    if (_faza == Faza::oqish) return _savol->answerMs;
    if (_faza != Faza::javob) return _qotganMs;
    if (_savol->muddatsiz) return _savol->answerMs;
    const qint64 qoldi = _serverSoati.hozir(_hozir()).msecsTo(_savol->deadlineAt);
    return std::clamp<qint64>(qoldi, 0, std::max(0, _savol->answerMs));
}

double ExamBoshqaruvi::oqishUlushi() const {
    if (!_savol || _faza != Faza::oqish || _savol->readMs <= 0) return 1.0;
    return std::clamp(static_cast<double>(oqishOtganMs()) / _savol->readMs, 0.0, 1.0);
}

qint64 ExamBoshqaruvi::oqishOtganMs() const { return _fazaBoshi.msecsTo(_hozir()); }

bool ExamBoshqaruvi::tanilmadi() const {
    return _tanilmadiVaqti && _tanilmadiVaqti->msecsTo(_hozir()) < ExamVaqt::tanilmadi;
}

qint64 ExamBoshqaruvi::natijaQoldiMs() const {
    return std::clamp<qint64>(ExamVaqt::natijaAvto - _natijaVaqti.msecsTo(_hozir()), 0,
                              ExamVaqt::natijaAvto);
}

int ExamBoshqaruvi::davomiylikSoniya() const {
    if (_yakun && _yakun->natija && _yakun->natija->durationSec) return *_yakun->natija->durationSec;
    return static_cast<int>(std::lround(_boshlanganVaqt.msecsTo(_natijaVaqti) / 1000.0));
}

// --- tick, heartbeat, time-out -------------------------------------------------------------

void ExamBoshqaruvi::_tik() {
    if (_yopilgan) return;
    if (_bosqich == ExamBosqich::savol && _faza == Faza::javob && !_uzilish && _savol &&
        !_savol->muddatsiz && qolganMs() <= 0)
        _vaqtTugadi();
    _oqishChegarasi();
    _nutqsizChegara();
    // The attempt is kept alive from the moment the start succeeded: a countdown held up by
    // the lock, or a first question long in coming, must not let the server think us gone.
    const bool sanoqda = _bosqich == ExamBosqich::sanoq && _urinish && !_urinish->tugagan();
    const bool savolda = _bosqich == ExamBosqich::savol &&
                         (_faza == Faza::oqish || _faza == Faza::javob);
    if (!_yopilgan && (sanoqda || savolda) && !_uzilish && !_yurakKetmoqda &&
        _oxirgiAloqa.msecsTo(_hozir()) >= ExamVaqt::yurak)
        yolgaQoy(_yurakUrishi(), "yurak urishi");
    _xabarBer();
}

// A timed question's answer window opens when the server's deadline leaves exactly its length,
// whatever the voice is doing: a slow download or a long reading must not eat into it.
void ExamBoshqaruvi::_oqishChegarasi() {
    if (_bosqich != ExamBosqich::savol || _faza != Faza::oqish || !_savol || _savol->muddatsiz)
        return;
    const QDateTime ochilish = _savol->deadlineAt.addMSecs(-std::max(0, _savol->answerMs));
    if (_serverSoati.hozir(_hozir()) < ochilish) return;
    yolgaQoy(_ovozniToxtat(_ovoz), "ovozni to'xtatish");
    _javobga();
}

// An untimed spoken question has no deadline to end it: when speech does not work (no
// microphone, no recogniser, nothing to listen for, a silent microphone) and nothing changes
// for the length of its answer window, it ends as timed out, and the server is told "vaqt".
void ExamBoshqaruvi::_nutqsizChegara() {
    const bool nutqsiz = _bosqich == ExamBosqich::savol && _faza == Faza::javob && _savol &&
                         _savol->muddatsiz && _savol->hideText && !_uzilish && _nutqXato;
    if (!nutqsiz) {
        _nutqsizBoshi.reset();
        return;
    }
    if (!_nutqsizBoshi) _nutqsizBoshi = _hozir();
    const qint64 chegara =
        _savol->answerMs > 0 ? _savol->answerMs : ExamVaqt::muddatsizTinglash;
    if (_nutqsizBoshi->msecsTo(_hozir()) >= chegara) _vaqtTugadi();
}

QCoro::Task<> ExamBoshqaruvi::_yurakUrishi() {
    if (!_urinish) co_return;
    const Qorovul q = _tirik.qorovul();
    _yurakKetmoqda = true;
    // Cleared on every way out: a heartbeat left marked in flight would never be sent again.
    const auto tugadi = qScopeGuard([this, q] {
        if (q) _yurakKetmoqda = false;
    });
    std::optional<ExamUrinishi> u;
    std::optional<AloqaXatoTuri> aloqa;
    bool rad = false;
    try {
        u = co_await _manba->holat(_urinish->attemptId);
    } catch (const AloqaXatosi& e) {
        aloqa = e.turi;
    } catch (const ExamRad&) {
        rad = true;
    } catch (const std::exception& e) {
        aloqa = _kutilmagan("yurak urishi", e);
    }
    if (!q || _yopilgan) co_return;
    if (aloqa) {
        _uzildi(*aloqa);
    } else if (rad) {
        _oxirgiAloqa = _hozir();
    } else {
        _oxirgiAloqa = _hozir();
        _serverSoati.moslash(u->serverNow, _oxirgiAloqa);
        if (u->tugagan()) {
            ExamYakuni y;
            y.otdi = u->status == u"OTDI";
            y.natija = u->result;
            _yakunla(y);
        }
    }
}

void ExamBoshqaruvi::_vaqtTugadi() {
    if (!_urinish || yiqilishFazasimi(_faza)) return;
    _yiqil(Faza::vaqt);
    // The server only learns of a time-out from us: the lock journals the verdict and delivers
    // it like a window exit's, across a lost connection and a restart.
    _qulf->yiqildi(QStringLiteral("vaqt"));
}

void ExamBoshqaruvi::_yiqil(Faza f) {
    if (_yopilgan || yiqilishFazasimi(_faza)) return;
    _tinglashniToxtat();
    if (f == Faza::vaqt)
        _qotganMs = 0;
    else if (_faza == Faza::javob)
        _qotganMs = qolganMs();
    else if (_faza == Faza::oqish)
        _qotganMs = _savol ? _savol->answerMs : ExamVaqt::savolsizJavob;
    _faza = f;
    _xabarBer();
    _taymer(ExamVaqt::yiqilish, [this, f] {
        ExamYakuni y;
        y.sabab = fazaSababi(f);
        _yakunla(y);
    });
}

void ExamBoshqaruvi::_qulfOzgardi() {
    if (!_yopilgan && _qulf->holat() == QulfHolati::chiqildi) _yiqil(Faza::oyna);
}

// --- the end -------------------------------------------------------------------------------

void ExamBoshqaruvi::_yop() {
    _yopilgan = true;
    _bosqich = ExamBosqich::yopildi;
    _tikTaymer.bekor();
    _qaytaUlanishTaymer.bekor();
    _taymerlar.clear();
    disconnect(_qulfUlanishi);
    yolgaQoy(_ovozniToxtat(_ovoz), "ovozni to'xtatish");
    _tinglashniToxtat();
}

void ExamBoshqaruvi::_yakunla(ExamYakuni y) {
    if (_yopilgan) return;
    _yop();
    yolgaQoy(_qulfniOch(_qulf), "qulfni ochish");
    if (y.uzilgan || y.xabar) {
        _xabarBer();
        if (_yopilganda) _yopilganda(y);
        return;
    }
    _xabarBer();
    yolgaQoy(_natijaga(std::move(y)), "natija");
}

ExamNatijasi ExamBoshqaruvi::_mahalliyNatija(const ExamYakuni& y) const {
    ExamNatijasi r;
    r.otdi = y.otdi;
    r.reason = y.sabab;
    if (y.otdi)
        r.correctCount = _urinish ? _urinish->totalQuestions : 0;
    else
        r.correctCount = _savol ? _savol->number - 1 : 0;
    r.totalQuestions = _urinish ? _urinish->totalQuestions : _savol ? _savol->total : 0;
    r.retakeNeedsTest = !(_oquvchi.step && _oquvchi.step->type == QadamTuri::shadowing);
    return r;
}

QCoro::Task<> ExamBoshqaruvi::_natijaga(ExamYakuni y) {
    const Qorovul q = _tirik.qorovul();
    std::optional<ExamNatijasi> r = y.natija ? y.natija : _oxirgiNatija;
    if (!r && _urinish) {
        Tamomlovchi<std::optional<ExamNatijasi>> javob;
        yolgaQoy(natijaniSora(_manba, _qulf, _hukmNatijasi, _urinish->attemptId, javob),
                 "natija so'rash");
        yolgaQoy(muddatTugasa(ExamVaqt::natijaKutish, javob), "natija muddati");
        r = co_await javob;
        if (!q) co_return;
    }
    if (_tashlandi) co_return;
    if (!r) r = _mahalliyNatija(y);

    ExamYakuni yakun;
    yakun.otdi = r->otdi;
    if (!r->otdi) yakun.sabab = y.sabab ? y.sabab : r->reason;
    yakun.natija = r;
    _yakun = yakun;
    _natijaVaqti = _hozir();
    _bosqich = ExamBosqich::natija;
    _xabarBer();
    _natijaAvtoTaymer = keyin(ExamVaqt::natijaAvto, [this] { natijadanChiq(true); });
    _natijaTikTaymer = harSafar(ExamVaqt::tik, [this] {
        if (!_tashlandi) _xabarBer();
    });
}

void ExamBoshqaruvi::natijadanChiq(bool davom, bool qayta) {
    if (_natijadanChiqildi || _bosqich != ExamBosqich::natija || !_yakun) return;
    _natijadanChiqildi = true;
    _natijaAvtoTaymer.bekor();
    _natijaTikTaymer.bekor();
    const bool qaytaTopshir = qayta && !_yakun->otdi;
    const bool keyingiga =
        !qaytaTopshir && davom && _yakun->natija && _yakun->natija->next.has_value();
    if (_yopilganda) _yopilganda(_yakun->tasdiqBilan(keyingiga, qaytaTopshir));
}

void ExamBoshqaruvi::toastKorsat() {
    _toastTaymer.bekor();
    const int k = ++_toastTartibi;
    _toast = Toast{QStringLiteral("Exam paytida chiqib bo'lmaydi"), ToastOhang::qora, k};
    _xabarBer();
    _toastTaymer = keyin(Toast::korinishMs, [this, k] {
        if (_toast && _toast->id == k) {
            _toast.reset();
            if (!_yopilgan) _xabarBer();
        }
    });
}

void ExamBoshqaruvi::dispose() {
    if (_tashlandi) return;
    // Closing here neither turns the lock off nor calls back: the screen is going away.
    if (!_yopilgan) _yop();
    _tashlandi = true;
    _toastTaymer.bekor();
    _natijaTikTaymer.bekor();
    _natijaAvtoTaymer.bekor();
}

}  // namespace zumrak
