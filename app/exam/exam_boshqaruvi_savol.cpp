// The question half of the exam controller: fetching, reading, listening, answers, reconnects.
#include "app/exam/exam_boshqaruvi.h"

#include "app/exam/exam_rad.h"

#include <QScopeGuard>

#include <variant>

namespace zumrak {

namespace {

QCoro::Task<> jimBekor(std::shared_ptr<Nutq> nutq) {
    try {
        co_await nutq->bekor();
    } catch (...) {
    }
}

}  // namespace

QCoro::Task<> ExamBoshqaruvi::_savolSora() {
    // A failed question ends the exam; no further question is asked for in its last 1.2 s.
    if (!_urinish || _yopilgan || yiqilishFazasimi(_faza)) co_return;
    const Qorovul q = _tirik.qorovul();
    std::optional<ExamUrinishi> u;
    std::optional<AloqaXatoTuri> aloqa;
    bool rad = false;
    try {
        u = co_await _manba->savol(_urinish->attemptId);
    } catch (const AloqaXatosi& e) {
        aloqa = e.turi;
    } catch (const ExamRad&) {
        rad = true;
    } catch (const std::exception& e) {
        aloqa = _kutilmagan("savol", e);
    }
    if (!q) co_return;
    _savolRadEtildi = rad;
    if (aloqa)
        _uzildi(*aloqa);
    else if (rad)
        co_await _qaytaOqi();
    else
        _urinishQabul(*u);
}

void ExamBoshqaruvi::_urinishQabul(const ExamUrinishi& u) {
    if (_yopilgan) return;
    _oxirgiAloqa = _hozir();
    _serverSoati.moslash(u.serverNow, _oxirgiAloqa);
    _urinish = u;
    if (u.tugagan()) {
        ExamYakuni y;
        y.otdi = u.status == u"OTDI";
        y.natija = u.result;
        _yakunla(y);
    } else if (yiqilishFazasimi(_faza)) {
        // The failure display is running out; the exam ends with it.
    } else if (u.question && u.questionState == SavolHolati::jonli) {
        _savolBer(*u.question);
    } else if (u.questionState == SavolHolati::berilmagan) {
        if (_savolRadEtildi)
            _taymer(ExamVaqt::savolniQaytaSorash, [this] { yolgaQoy(_savolSora(), "savol so'rash"); });
        else
            yolgaQoy(_savolSora(), "savol so'rash");
    } else if (_savolTartibi == 0 && _yangiUrinish && u.answeredCount == 0 && !_qaytaBoshlandi) {
        // Cut off before the student saw anything: taken up again at once, once.
        _qaytaBoshlandi = true;
        yolgaQoy(_qaytaBoshla(), "exam davomi");
    } else {
        _uzilganYakun(u.answeredCount + 1);
    }
}

void ExamBoshqaruvi::_savolBer(const ExamSavoli& q) {
    _bosqich = ExamBosqich::savol;
    _savolRadEtildi = false;
    if (_savol && _savol->id == q.id) {
        // Re-delivered after a reconnect: a sent answer that was not counted is sent again.
        _savol = q;
        if (_faza == Faza::tekshirish) {
            _faza = Faza::javob;
            _tanlangan.reset();
            _ovozliJavob = false;
        }
        _xabarBer();
        if (_faza == Faza::javob) _tingla(*_savol, _savolTartibi);
        return;
    }
    _savol = q;
    _faza = Faza::oqish;
    _fazaBoshi = _hozir();
    _tanlangan.reset();
    _ovozliJavob = false;
    _tanilmadiVaqti.reset();
    _qotganMs = q.answerMs;
    _signalYoqSoni = 0;
    _nutqXato.reset();
    ++_savolTartibi;
    _xabarBer();
    yolgaQoy(_oqi(q, _savolTartibi), "savolni o'qish");
    // A question that came late may have no reading time left at all.
    _oqishChegarasi();
}

QCoro::Task<> ExamBoshqaruvi::_oqi(ExamSavoli q, int n) {
    const Qorovul qorovul = _tirik.qorovul();
    OvozNatija natija = OvozXatosi{OvozXato::matnBosh, std::nullopt};
    if (!q.speakText.trimmed().isEmpty()) {
        std::shared_ptr<Ovoz> ovoz = _ovoz;
        bool xato = false;
        try {
            natija = co_await ovoz->oqi(q.speakText, q.speakLang);
        } catch (...) {
            xato = true;  // a broken voice must not hold the question in its reading window
        }
        if (xato) natija = OvozXatosi{OvozXato::dvigatelYoq, std::nullopt};
        if (!qorovul) co_return;
    }
    if (_yopilgan || _savolTartibi != n || _faza != Faza::oqish) co_return;
    if (std::holds_alternative<OvozToxtatildi>(natija)) co_return;
    if (std::holds_alternative<OvozXatosi>(natija)) {
        const qint64 qoldi = q.readMs - _fazaBoshi.msecsTo(_hozir());
        if (qoldi < 1)
            _javobga();
        else
            _taymer(qoldi, [this, n] {
                if (_savolTartibi == n) _javobga();
            });
        co_return;
    }
    _javobga();
}

void ExamBoshqaruvi::_javobga() {
    if (_yopilgan || _faza != Faza::oqish) return;
    _faza = Faza::javob;
    _fazaBoshi = _hozir();
    _xabarBer();
    if (_savol) _tingla(*_savol, _savolTartibi);
}

void ExamBoshqaruvi::_tingla(const ExamSavoli& q, int n) {
    if (_yopilgan || _savolTartibi != n || _faza != Faza::javob || _uzilish || !q.hideText) return;
    const QStringList g = savolGrammatikasi(q);
    const int m = ++_tinglashTartibi;
    if (g.isEmpty()) {
        _tinglanmoqda = false;
        _nutqXato = NutqXato::variantYoq;
        _xabarBer();
        return;
    }
    _tinglanmoqda = true;
    if (!(q.muddatsiz && _nutqXato == NutqXato::signalYoq)) _nutqXato.reset();
    _xabarBer();
    const qint64 muddat = q.muddatsiz ? ExamVaqt::muddatsizTinglash
                                      : std::max(qolganMs(), ExamVaqt::engQisqaTinglash);
    yolgaQoy(_tinglashNatijasi(q, n, m, g, muddat), "tinglash");
}

QCoro::Task<> ExamBoshqaruvi::_tinglashNatijasi(ExamSavoli q, int n, int m, QStringList g,
                                                qint64 muddat) {
    const Qorovul qorovul = _tirik.qorovul();
    std::shared_ptr<Nutq> nutq = _nutq;
    const NutqNatija natija = co_await nutq->tingla(g, std::chrono::milliseconds(muddat));
    if (!qorovul || _tinglashTartibi != m) co_return;
    _tinglanmoqda = false;
    if (_yopilgan || _savolTartibi != n || _faza != Faza::javob) co_return;

    const auto* xato = std::get_if<NutqXatosi>(&natija);
    const bool signalYoq = xato && xato->xato == NutqXato::signalYoq;
    if (!(q.muddatsiz && signalYoq)) {
        _signalYoqSoni = 0;
        if (_nutqXato == NutqXato::signalYoq) _nutqXato.reset();
    }
    auto qaytaTingla = [this, n] {
        _taymer(ExamVaqt::qaytaTinglash, [this, n] {
            if (_savol) _tingla(*_savol, n);
        });
    };

    if (const auto* t = std::get_if<NutqTanildi>(&natija)) {
        if (_uzilish || !_urinish) {
            _xabarBer();
            co_return;
        }
        auto manba = _manba;
        const QString urinishId = _urinish->attemptId;
        const QString savolId = q.id;
        const QString matn = t->matn;
        _javobYubor(q, [manba, urinishId, savolId, matn] {
            return manba->nutqJavob(urinishId, savolId, matn);
        }, true, std::nullopt);
    } else if (std::holds_alternative<NutqBekor>(natija)) {
        _xabarBer();
    } else if (xato->xato == NutqXato::eshitilmadi) {
        _xabarBer();
        qaytaTingla();
    } else if (signalYoq && q.muddatsiz) {
        // A quiet student on an untimed question: say so only from the third time in a row.
        if (++_signalYoqSoni >= 3) _nutqXato = NutqXato::signalYoq;
        _xabarBer();
        qaytaTingla();
    } else {
        _tinglanmoqda = false;
        _nutqXato = xato->xato;
        _xabarBer();
    }
}

void ExamBoshqaruvi::_tinglashniToxtat() {
    ++_tinglashTartibi;
    _tinglanmoqda = false;
    yolgaQoy(jimBekor(_nutq), "tinglashni to'xtatish");
}

void ExamBoshqaruvi::mikBosildi() {
    if (!_savol || !_savol->hideText || _yopilgan || _faza != Faza::javob || _uzilish) return;
    _nutqsizBoshi.reset();  // the student tries again: the bound of a speechless question restarts
    if (!_tinglanmoqda) {
        _nutqXato.reset();
        _signalYoqSoni = 0;
        _tingla(*_savol, _savolTartibi);
    } else if (_savol->muddatsiz && _nutqXato == NutqXato::signalYoq) {
        _nutqXato.reset();
        _signalYoqSoni = 0;
        _xabarBer();
    }
}

void ExamBoshqaruvi::tanla(int indeks) {
    if (!_savol || !_urinish || _yopilgan || _faza != Faza::javob || _uzilish || _savol->hideText)
        return;
    if (indeks < 0 || indeks >= _savol->options.size()) return;
    _tinglashniToxtat();
    auto manba = _manba;
    const QString urinishId = _urinish->attemptId;
    const QString savolId = _savol->id;
    _javobYubor(*_savol, [manba, urinishId, savolId, indeks] {
        return manba->javob(urinishId, savolId, indeks);
    }, false, indeks);
}

void ExamBoshqaruvi::_javobYubor(const ExamSavoli& q, JavobYuboruvchi yubor, bool ovozli,
                                 std::optional<int> indeks) {
    _qotganMs = qolganMs();
    _faza = Faza::tekshirish;
    _tanlangan = indeks;
    _ovozliJavob = ovozli;
    _tanilmadiVaqti.reset();
    _xabarBer();
    yolgaQoy(_hukmniKut(q, std::move(yubor), _savolTartibi), "javob");
}

QCoro::Task<> ExamBoshqaruvi::_hukmniKut(ExamSavoli q, JavobYuboruvchi yubor, int n) {
    const Qorovul qorovul = _tirik.qorovul();
    // A failure on the way must not leave the question checking with nothing to end it: the
    // reconnect poll then asks the server what it counted.
    const XatodaBajar tekshirishdaQolmasin([this, qorovul, n] {
        if (qorovul && !_yopilgan && _savolTartibi == n && _faza == Faza::tekshirish)
            _uzildi(AloqaXatoTuri::server);
    });
    const qint64 boshi = VaqtManbai::joriy().monotonMs();
    std::optional<JavobNatijasi> v;
    std::optional<AloqaXatoTuri> aloqa;
    bool rad = false;
    try {
        v = co_await yubor();
    } catch (const AloqaXatosi& e) {
        aloqa = e.turi;
    } catch (const ExamRad&) {
        rad = true;
    } catch (const std::exception& e) {
        aloqa = _kutilmagan("javob", e);
    }
    if (!qorovul) co_return;
    if (aloqa) {
        _uzildi(*aloqa);  // the phase stays `tekshirish` until the server says what it counted
        co_return;
    }
    if (rad) {
        co_await _qaytaOqi();
        co_return;
    }
    // The server's time goes with the local time it arrived at, not with the end of the hold.
    _oxirgiAloqa = _hozir();
    _serverSoati.moslash(v->serverNow, _oxirgiAloqa);
    // The checking display lasts at least its minimum, however fast the server was.
    const qint64 qoldi = ExamVaqt::tekshirish - (VaqtManbai::joriy().monotonMs() - boshi);
    if (qoldi > 0) {
        co_await kut(qoldi);
        if (!qorovul) co_return;
    }
    // A verdict that finds the question already failed (the student left the window) is late.
    if (_yopilgan || _savolTartibi != n || yiqilishFazasimi(_faza)) co_return;

    if (!v->recognized) {
        _faza = Faza::javob;
        _tanlangan.reset();
        _ovozliJavob = false;
        _tanilmadiVaqti = _hozir();
        _xabarBer();
        if (_savol) _tingla(*_savol, n);
        co_return;
    }
    const JavobNatijasi hukm = *v;
    if (!hukm.isCorrect) {
        _oxirgiNatija = hukm.result;
        // The server decides whether a mistake ends the exam: only a failed attempt fails it.
        if (hukm.status == u"YIQILDI") {
            _yiqil(hukm.late ? Faza::vaqt : Faza::xato);
            co_return;
        }
    }
    _hisoblandi(hukm.isCorrect, n, [this, hukm] { _hukmdanKeyin(hukm); });
    static_cast<void>(q);
}

// A counted answer: shown right for 700 ms or wrong for 1200 ms, then `keyin` goes on unless the
// question changed or failed meanwhile.
void ExamBoshqaruvi::_hisoblandi(bool togri, int n, std::function<void()> keyin) {
    const Faza f = togri ? Faza::togri : Faza::notogri;
    _faza = f;
    _xabarBer();
    _taymer(togri ? ExamVaqt::togri : ExamVaqt::notogri, [this, n, f, keyin = std::move(keyin)] {
        if (_savolTartibi == n && _faza == f) keyin();
    });
}

void ExamBoshqaruvi::_hukmdanKeyin(const JavobNatijasi& hukm) {
    if (hukm.tugadi()) {
        ExamYakuni y;
        y.otdi = hukm.status == u"OTDI";
        y.natija = hukm.result;
        _yakunla(y);
    } else {
        yolgaQoy(_savolSora(), "keyingi savol");
    }
}

// Whether an answer lost on the way and then counted by the server was right: by the count of
// right answers when the server gives it, else only where a wrong one would have ended the
// attempt. Nothing when it cannot be told.
std::optional<bool> ExamBoshqaruvi::_hisoblanganTogrimi(const ExamUrinishi& u) const {
    if (u.correctCount) {
        if (_urinish && _urinish->correctCount) return *u.correctCount > *_urinish->correctCount;
        if (*u.correctCount >= u.answeredCount) return true;
    }
    if (u.maxMistakes <= 1) return true;
    return std::nullopt;
}

void ExamBoshqaruvi::_uzildi(AloqaXatoTuri turi) {
    if (_yopilgan) return;
    _uzilish = turi;
    _xabarBer();
    _qaytaUlanishniBoshla();
}

void ExamBoshqaruvi::_qaytaUlanishniBoshla() {
    if (_qaytaUlanishTaymer.faol()) return;
    _qaytaUlanishTaymer = harSafar(ExamVaqt::qaytaUlanish, [this] {
        if (!_yopilgan) yolgaQoy(_qaytaOqi(), "qayta ulanish");
    });
}

QCoro::Task<> ExamBoshqaruvi::_qaytaOqi() {
    // One reload at a time: a slow server must not pile up a poll every 2 s.
    if (!_urinish || _yopilgan || _qaytaOqilmoqda) co_return;
    const Qorovul qorovul = _tirik.qorovul();
    _qaytaOqilmoqda = true;
    // Cleared on every way out: a reload left marked would block every later one.
    auto tugadi = qScopeGuard([this, qorovul] {
        if (qorovul) _qaytaOqilmoqda = false;
    });
    std::optional<ExamUrinishi> u;
    std::optional<AloqaXatoTuri> aloqa;
    std::optional<QString> rad;
    try {
        u = co_await _manba->holat(_urinish->attemptId);
    } catch (const AloqaXatosi& e) {
        aloqa = e.turi;
    } catch (const ExamRad& e) {
        rad = e.message;
    } catch (const std::exception& e) {
        aloqa = _kutilmagan("qayta o'qish", e);
    }
    if (!qorovul) co_return;
    // What follows may start another reload (a refused fetch of the question it asks for).
    tugadi.dismiss();
    _qaytaOqilmoqda = false;
    if (_yopilgan) co_return;
    if (aloqa) {
        _qaytaUlanishniBoshla();
        if (_uzilish != aloqa) {
            _uzilish = aloqa;
            _xabarBer();
        }
        co_return;
    }
    if (rad) {
        _uzilganYakun(davomRaqami(_savol, _faza, _urinish), rad);
        co_return;
    }
    _qaytaUlanishTaymer.bekor();
    _uzilish.reset();
    if (!u->tugagan() && _faza == Faza::tekshirish && _savol &&
        u->answeredCount > _savol->number - 1) {
        // The answer lost on the way was counted: shown as the server judged it, when that can
        // be told, then the state received is taken.
        if (const std::optional<bool> togri = _hisoblanganTogrimi(*u)) {
            const ExamUrinishi holat = *u;
            _hisoblandi(*togri, _savolTartibi, [this, holat] { _urinishQabul(holat); });
            co_return;
        }
    }
    _xabarBer();
    if (!yiqilishFazasimi(_faza)) _urinishQabul(*u);
}

}  // namespace zumrak
