#include "app/platforma/exam_qulfi.h"

#include "app/core/aloqa_xatosi.h"
#include "app/core/fayl.h"
#include "app/core/vaqt_manbai.h"
#include "app/platforma/kanal_chaqiruvi.h"

namespace zumrak {

namespace {

const QString yoqilmadi = QStringLiteral("Windows qulfi yoqilmadi");

// One try at delivering: nothing when the verdict is delivered or settled by the server's
// refusal, else why not, for the operator.
QCoro::Task<std::optional<QString>> birUrinish(const HukmYuboruvchi& yuboruvchi,
                                                const KutilayotganYiqilish& yozuv) {
    try {
        co_await yuboruvchi(yozuv.examId, yozuv.sabab);
        co_return std::nullopt;
    } catch (const HukmRadEtildi& e) {
        if (radHukmniYakunlaydimi(e.holat)) co_return std::nullopt;
        co_return QStringLiteral("server rad etdi (%1): %2").arg(e.holat).arg(e.xabar);
    } catch (const AloqaXatosi& e) {
        co_return e.turi == AloqaXatoTuri::oflayn ? QStringLiteral("internet yo'q")
                                                  : QStringLiteral("server javob bermadi");
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    } catch (...) {
        co_return QStringLiteral("noma'lum xato");
    }
}

QString yetmadi(const KutilayotganYiqilish& yozuv, const QString& sabab) {
    return QStringLiteral("Exam %1 natijasi (\"%2\") serverga yetmadi: %3")
        .arg(yozuv.examId, yozuv.sabab, sabab);
}

}  // namespace

bool radHukmniYakunlaydimi(int holat) noexcept { return holat == 404 || holat == 409 || holat == 410; }

ExamQulfi::ExamQulfi(std::shared_ptr<PlatformaQulfKanali> kanal,
                     std::shared_ptr<QulfJurnali> jurnal, HukmYetkazish yetkazish)
    : _kanal(std::move(kanal)), _jurnal(std::move(jurnal)), _yetkazish(yetkazish) {
    if (!_kanal || !_jurnal) throw HolatXatosi("ExamQulfi: kanal yoki jurnal berilmagan");
    _kanal->chiqishIshlovchisiniQoy([this](const QString& sabab) { _chiqildi(sabab); });
}

ExamQulfi::~ExamQulfi() { yoqot(); }

void ExamQulfi::yoqot() {
    if (_yoqotilgan) return;
    _yoqotilgan = true;
    _kanal->chiqishIshlovchisiniQoy(nullptr);
}

QCoro::Task<> ExamQulfi::boshla(QString examId, HukmYuboruvchi yuboruvchi) {
    if (examId.isEmpty()) throw QulfXato(QStringLiteral("examId bo'sh"));
    if (_holat != QulfHolati::ochiq && _examId && *_examId != examId)
        throw QulfXato("boshqa exam (" + *_examId + ") tugatilmagan");

    const Qorovul q = _tirik.qorovul();
    const auto kanal = _kanal;
    const auto jurnal = _jurnal;
    const std::uint64_t tugatishlar = _tugatishlar;
    // Before the student is locked in: an exit whose verdict could not be kept must not be
    // risked, the exam is refused instead (and the operator told why).
    std::optional<QString> jurnalXatosi;
    try {
        co_await jurnal->yozishniTekshir();
    } catch (const FaylXatosi& e) {
        jurnalXatosi = QString::fromUtf8(e.what());
    }
    if (jurnalXatosi)
        throw QulfXato("Natijalar jurnali yozilmaydi: " + *jurnalXatosi, QulfXato::Turi::jurnal);
    if (!q) throw QulfXato(yoqilmadi);

    bool yoqildi = false;
    try {
        yoqildi = co_await kanal->yoq(true);
    } catch (const KanalXatosi&) {
        // The host's service never answers with an error; if it does, the lock is not
        // known to be in force, so the start is refused like any other refusal.
        yoqildi = false;
    }
    if (!q) throw QulfXato(yoqilmadi);
    // A `tugat` sent while we waited has already released the host after our request.
    if (_tugatishlar != tugatishlar) throw QulfXato(yoqilmadi);
    if (!yoqildi) {
        try {
            co_await kanal->yoq(false);
        } catch (const KanalXatosi&) {
            // Releasing is best effort here; the refusal is what the caller needs to hear.
        }
        throw QulfXato(yoqilmadi);
    }

    _examId = examId;
    _hukmYuboruvchi = std::move(yuboruvchi);
    if (_holat == QulfHolati::ochiq) _holat = QulfHolati::qulflangan;
    emit ozgardi();
}

QCoro::Task<> ExamQulfi::tugat() {
    ++_tugatishlar;
    const Qorovul q = _tirik.qorovul();
    const auto kanal = _kanal;
    std::exception_ptr xato;
    try {
        co_await kanal->yoq(false);
    } catch (...) {
        xato = std::current_exception();
    }
    if (q) {
        // Off in any case: a lock left "on" here would hold back updates and every next start.
        _holat = QulfHolati::ochiq;
        _examId.reset();
        _hukmYuboruvchi = nullptr;
        _hukmBerildi = false;
        emit ozgardi();
    }
    if (xato) std::rethrow_exception(xato);
}

void ExamQulfi::_chiqildi(const QString& sabab) {
    if (_holat != QulfHolati::qulflangan || !_examId || !_hukmYuboruvchi) return;
    _holat = QulfHolati::chiqildi;
    // A verdict already on its way for this attempt (the time ran out first) is the one.
    if (!_hukmBerildi)
        _hukmniBoshla(KutilayotganYiqilish{*_examId, sabab, VaqtManbai::joriy().hozir()});
    emit ozgardi();
}

void ExamQulfi::yiqildi(const QString& sabab) {
    if (_holat == QulfHolati::ochiq || !_examId || !_hukmYuboruvchi || _hukmBerildi) return;
    _hukmniBoshla(KutilayotganYiqilish{*_examId, QString(), VaqtManbai::joriy().hozir(), sabab});
    emit ozgardi();
}

void ExamQulfi::_hukmniBoshla(KutilayotganYiqilish yozuv) {
    _hukmBerildi = true;
    Tamomlovchi<bool> natija;
    _yuborish = natija;
    // The delivery keeps its own copies: it goes on after `tugat` and after this object.
    yetkazishniKuzat(_yubor(_jurnal, std::move(yozuv), _hukmYuboruvchi, _yetkazish, natija,
                            _yetkazishHolati, QPointer<ExamQulfi>(this)),
                     "qulf hukmi");
    // Its callers notify once the state around it is set.
}

void ExamQulfi::_xatoQoy(const QString& xato) {
    if (_qoldiqXatosi == xato) return;
    _qoldiqXatosi = xato;
    emit ozgardi();
}

void ExamQulfi::yetkazishniKuzat(QCoro::Task<> yetkazish, const char* nom) {
    ++_yetkazishlar;
    auto kuzat = [](ExamQulfi* qulf, Qorovul q, QCoro::Task<> t) -> QCoro::Task<> {
        std::exception_ptr xato;
        try {
            co_await std::move(t);
        } catch (...) {
            xato = std::current_exception();
        }
        if (q) {
            --qulf->_yetkazishlar;
            emit qulf->ozgardi();
        }
        // Reported where every background task's failure is.
        if (xato) std::rethrow_exception(xato);
    };
    yolgaQoy(kuzat(this, _tirik.qorovul(), std::move(yetkazish)), nom);
}

QCoro::Task<> ExamQulfi::_yubor(std::shared_ptr<QulfJurnali> jurnal, KutilayotganYiqilish yozuv,
                                HukmYuboruvchi yuboruvchi, HukmYetkazish yetkazish,
                                Tamomlovchi<bool> natija, std::shared_ptr<Yetkazish> holat,
                                QPointer<ExamQulfi> qulf) {
    bool jurnalda = true;
    try {
        co_await jurnal->yoz(yozuv);
    } catch (...) {
        // Checked writable when the lock came on, yet full or gone now: the verdict is kept in
        // memory instead, and the next start delivers it before anything else.
        jurnalda = false;
        holat->xotirada = yozuv;
    }
    for (int urinish = 1; urinish <= yetkazish.urinishlar; ++urinish) {
        const std::optional<QString> xato = co_await birUrinish(yuboruvchi, yozuv);
        if (!xato) {
            if (jurnalda) {
                try {
                    co_await jurnal->ochir();
                } catch (...) {
                    // Delivered; a journal that stays is sent again and settled by the server.
                }
            }
            if (holat->xotirada == yozuv) holat->xotirada.reset();
            holat->xato.clear();
            if (qulf) qulf->_xatoQoy(QString());
            natija.tugat(true);
            co_return;
        }
        holat->xato = yetmadi(yozuv, *xato);
        if (qulf) qulf->_xatoQoy(holat->xato);
        if (urinish < yetkazish.urinishlar) co_await kut(yetkazish.oraliqMs);
    }
    natija.tugat(false);
}

QCoro::Task<bool> ExamQulfi::yuborishniKut() {
    if (!_yuborish) co_return true;
    const Tamomlovchi<bool> t = *_yuborish;
    co_return co_await t;
}

QCoro::Task<bool> ExamQulfi::qoldiqniYubor(HukmYuboruvchi yuboruvchi) {
    const Qorovul q = _tirik.qorovul();
    // One at a time (the waiting list retries a verdict while an exam may be starting): a later
    // call waits for the one running, and tries again itself only if that one failed.
    while (_qoldiq && !_qoldiq->tugaganmi()) {
        const Tamomlovchi<bool> t = *_qoldiq;
        const bool ok = co_await t;
        if (ok || !q) co_return ok;
    }
    Tamomlovchi<bool> natija;
    _qoldiq = natija;
    bool ok = false;
    try {
        ok = co_await _qoldiqniYubor(std::move(yuboruvchi));
    } catch (...) {
        natija.tugat(false);
        throw;
    }
    natija.tugat(ok);
    co_return ok;
}

QCoro::Task<bool> ExamQulfi::_qoldiqniYubor(HukmYuboruvchi yuboruvchi) {
    const Qorovul q = _tirik.qorovul();
    const auto jurnal = _jurnal;
    const auto holat = _yetkazishHolati;
    // A delivery still running owns the journal until it ends; sending the same verdict
    // twice at once would race on removing it.
    if (_yuborish) {
        const Tamomlovchi<bool> t = *_yuborish;
        co_await t;
    }
    auto xato = [&](const QString& matn) {
        if (q) _xatoQoy(matn);
        return false;
    };
    // A verdict the journal could not take, then the journal's own.
    if (const std::optional<KutilayotganYiqilish> x = holat->xotirada) {
        if (const auto sabab = co_await birUrinish(yuboruvchi, *x)) co_return xato(yetmadi(*x, *sabab));
        if (holat->xotirada == x) holat->xotirada.reset();
    }
    const std::optional<QString> chetgaOldin = jurnal->chetgaOlingan();
    std::optional<KutilayotganYiqilish> yozuv;
    try {
        yozuv = co_await jurnal->oqi();
    } catch (const FaylXatosi& e) {
        co_return xato(QStringLiteral("qulf-jurnal.json o'qilmadi: ") + QString::fromUtf8(e.what()));
    }
    if (q && jurnal->chetgaOlingan() != chetgaOldin) emit ozgardi();  // a garbled one, put aside
    if (yozuv) {
        if (const auto sabab = co_await birUrinish(yuboruvchi, *yozuv))
            co_return xato(yetmadi(*yozuv, *sabab));
        try {
            co_await jurnal->ochir();
        } catch (const FaylXatosi&) {
            // Delivered: a journal that stays is sent again next time and settled by the server.
        }
    }
    if (q) _xatoQoy(QString());
    co_return true;
}

}  // namespace zumrak
