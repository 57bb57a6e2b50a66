// The start half of the exam controller: the countdown, the steps before the first question
// (an earlier verdict, the server's start, the lock) with their deadline, and taking up again an
// attempt cut off before its first question.
#include "app/exam/exam_boshqaruvi.h"

#include "app/exam/exam_rad.h"

namespace zumrak {

namespace {

const QString internetYoq = QStringLiteral("Internet yo'q — exam boshlanmaydi");

// Why an earlier verdict kept the exam from starting, as the lock last saw it.
QString oldingiHukmRadi(const ExamQulfi& qulf) {
    if (qulf.qoldiqXatosi().isEmpty())
        return QStringLiteral("Oldingi exam natijasi serverga yetkazilmadi — exam boshlanmadi");
    return qulf.qoldiqXatosi() + QStringLiteral(" — exam boshlanmadi");
}

}  // namespace

QString ExamBoshqaruvi::muddatRadi(BoshlashQadami qadam) {
    switch (qadam) {
        case BoshlashQadami::oldingiHukm:
            return QStringLiteral("Oldingi exam natijasi serverga yetkazilmadi — exam boshlanmadi");
        case BoshlashQadami::boshlash:
            return QStringLiteral("Server o'z vaqtida javob bermadi — exam boshlanmadi");
        case BoshlashQadami::qulf:
        case BoshlashQadami::tayyor: break;
    }
    return QStringLiteral("Exam qulfi o'z vaqtida yoqilmadi — exam boshlanmadi");
}

void ExamBoshqaruvi::boshla() {
    if (_boshlangan || _yopilgan) return;
    _boshlangan = true;
    _sanoqBoshi = _boshlanganVaqt = _hozir();
    _tikTaymer = harSafar(ExamVaqt::tik, [this] { _tik(); });
    _qulfUlanishi = connect(_qulf.get(), &ExamQulfi::ozgardi, this, [this] { _qulfOzgardi(); });
    yolgaQoy(_serverdaBoshla(), "exam boshlash");
    _taymer(ExamVaqt::sanoq, [this] { yolgaQoy(_sanoqTugadi(), "exam sanog'i"); });
    _taymer(ExamVaqt::boshlashMuddati, [this] { _boshlashMuddatiOtdi(); });
}

QCoro::Task<> ExamBoshqaruvi::_serverdaBoshla() {
    const Qorovul q = _tirik.qorovul();
    Tamomlovchi<bool> natija = _serverdaBoshlash;
    bool ok = false;
    try {
        ok = co_await _boshlashQadamlari();
    } catch (const std::exception& e) {
        // A start that broke midway must not leave the countdown hanging, nor a lock on.
        natija.tugat(false);
        if (!q || _yopilgan) throw;
        static_cast<void>(_kutilmagan("boshlash", e));
        yolgaQoy(_qulfniOch(_qulf), "qulfni ochish");
        _radEt(QStringLiteral("Server javob bermadi"));
        co_return;
    } catch (...) {
        natija.tugat(false);
        throw;
    }
    natija.tugat(ok);
}

// After every wait the controller may be closed (the deadline passed, the screen went away): a
// fresh attempt the server started is then finished without a mark, and a lock that came on is
// turned off, from local copies, since the controller itself may be gone.
QCoro::Task<bool> ExamBoshqaruvi::_boshlashQadamlari() {
    const Qorovul q = _tirik.qorovul();
    std::shared_ptr<ExamQulfi> qulf = _qulf;
    std::shared_ptr<ExamManba> manba = _manba;
    const QString studentId = _oquvchi.studentId;

    // An earlier window exit is still being delivered: its verdict goes first.
    _boshlashQadami = BoshlashQadami::oldingiHukm;
    if (qulf->yuborilmoqdami()) {
        co_await qulf->yuborishniKut();
        if (!q || _yopilgan) co_return false;
    }
    const bool tozami = co_await qulf->qoldiqniYubor(qulfHukminiYubor(manba));
    if (!q || _yopilgan) co_return false;
    if (!tozami) {
        _radEt(oldingiHukmRadi(*qulf));
        co_return false;
    }

    _boshlashQadami = BoshlashQadami::boshlash;
    std::optional<ExamUrinishi> u;
    std::optional<AloqaXatoTuri> aloqa;
    bool kirishRad = false;
    std::optional<QString> rad;
    try {
        u = co_await manba->boshla(studentId);
    } catch (const AloqaXatosi& e) {
        aloqa = e.turi;
        kirishRad = e.kirishRad;
    } catch (const ExamRad& e) {
        rad = e.message;
    }
    const bool yangi = u && !u->resumed && !u->tugagan();
    if (!q || _yopilgan) {
        if (yangi) yolgaQoy(_jimTugat(manba, u->attemptId), "kech boshlangan exam");
        co_return false;
    }
    if (aloqa) {
        // A refused account is not an outage: the technician has to look at the station file.
        _radEt(kirishRad ? QStringLiteral("Stansiya hisobi rad etildi — exam boshlanmadi")
               : *aloqa == AloqaXatoTuri::oflayn ? internetYoq
                                                 : QStringLiteral("Server javob bermadi"));
        co_return false;
    }
    if (rad) {
        _radEt(*rad);
        co_return false;
    }

    // From here the attempt is kept alive by the heartbeat, the countdown and the lock included.
    _oxirgiAloqa = _hozir();
    _serverSoati.moslash(u->serverNow, _oxirgiAloqa);
    _urinish = u;
    _yangiUrinish = yangi;
    if (u->tugagan()) {
        _radEt(QStringLiteral("Exam allaqachon tugagan"));
        co_return false;
    }

    _boshlashQadami = BoshlashQadami::qulf;
    bool qulfYoqildi = true;
    QString qulfRadi = QStringLiteral("Exam qulfi yoqilmadi — exam boshlanmadi");
    try {
        co_await qulf->boshla(u->attemptId, _hukmYuboruvchi());
    } catch (const QulfXato& e) {
        qulfYoqildi = false;
        // A journal that cannot keep a verdict says so: the technician has a disk to look at,
        // not a lock.
        if (e.turi() == QulfXato::Turi::jurnal) qulfRadi = e.xabar() + QStringLiteral(" — exam boshlanmadi");
    }
    if (!qulfYoqildi) {
        // A fresh attempt that cannot be locked is abandoned on the server without a mark.
        if (yangi) yolgaQoy(_jimTugat(manba, u->attemptId), "qulfsiz exam");
        if (q) _radEt(qulfRadi);
        co_return false;
    }
    if (!q || _yopilgan) {
        // Closed while the lock was being turned on: never leave a student locked in.
        yolgaQoy(_qulfniOch(qulf), "qulfni ochish");
        if (yangi) yolgaQoy(_jimTugat(manba, u->attemptId), "qulfsiz exam");
        co_return false;
    }
    _boshlashQadami = BoshlashQadami::tayyor;
    co_return true;
}

void ExamBoshqaruvi::_boshlashMuddatiOtdi() {
    if (_yopilgan || _boshlashQadami == BoshlashQadami::tayyor) return;
    // A lock being turned on is released at once; its start then fails and drops the attempt.
    if (_boshlashQadami == BoshlashQadami::qulf) yolgaQoy(_qulfniOch(_qulf), "qulfni ochish");
    _radEt(_boshlashQadami == BoshlashQadami::oldingiHukm ? oldingiHukmRadi(*_qulf)
                                                         : muddatRadi(_boshlashQadami));
}

std::optional<QString> ExamBoshqaruvi::oldingiHukm() const {
    if (_yopilgan || _boshlashQadami != BoshlashQadami::oldingiHukm) return std::nullopt;
    // A failure is shown at once; a delivery under way once the countdown would have moved
    // on, so a verdict that goes through at once is not worth a word.
    if (_qulf->qoldiqXatosi().isEmpty() &&
        _sanoqBoshi.msecsTo(_hozir()) < ExamVaqt::sanoq - ExamVaqt::oldingiHukmKorinishi)
        return std::nullopt;
    return _qulf->qoldiqXatosi();
}

void ExamBoshqaruvi::_radEt(const QString& matn) {
    if (_yopilgan) return;
    _yop();
    _xabarBer();
    if (_radEtilganda) _radEtilganda(matn);
}

QCoro::Task<> ExamBoshqaruvi::_sanoqTugadi() {
    const Qorovul q = _tirik.qorovul();
    const bool ok = co_await _serverdaBoshlash;
    if (!q || !ok || _yopilgan) co_return;
    // A heartbeat during the countdown lost the line: the reconnect poll goes on from here.
    if (_uzilish) co_return;
    co_await _savolSora();
}

void ExamBoshqaruvi::_uzilganYakun(int savolRaqami, std::optional<QString> xabar) {
    ExamYakuni y;
    y.uzilgan = true;
    y.savolRaqami = savolRaqami;
    y.xabar = std::move(xabar);
    _yakunla(y);
}

// Our own fresh attempt, cut off before its first question (the station or the centre stalled,
// or the centre's clock stepped forward during the countdown): the centre takes an interrupted
// attempt up again on a second start, with the same id and the lock already on for it.
QCoro::Task<> ExamBoshqaruvi::_qaytaBoshla() {
    const Qorovul q = _tirik.qorovul();
    std::shared_ptr<ExamManba> manba = _manba;
    const QString id = _urinish->attemptId;
    std::optional<ExamUrinishi> u;
    std::optional<AloqaXatoTuri> aloqa;
    std::optional<QString> rad;
    try {
        u = co_await manba->boshla(_oquvchi.studentId);
    } catch (const AloqaXatosi& e) {
        aloqa = e.turi;
    } catch (const ExamRad& e) {
        rad = e.message;
    } catch (const std::exception& e) {
        aloqa = _kutilmagan("qayta boshlash", e);
    }
    // Another attempt than ours is not ours to run: a fresh one is dropped without a mark.
    if (u && u->attemptId != id) {
        if (!u->resumed && !u->tugagan()) yolgaQoy(_jimTugat(manba, u->attemptId), "begona urinish");
        u.reset();
    }
    if (!q || _yopilgan) co_return;
    if (aloqa) {
        // The reconnect poll asks again; this was the one try.
        _uzildi(*aloqa);
    } else if (u) {
        _urinishQabul(*u);
    } else {
        _uzilganYakun(1, rad);
    }
}

}  // namespace zumrak
