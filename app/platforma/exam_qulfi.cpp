#include "app/platforma/exam_qulfi.h"

#include "app/core/vaqt_manbai.h"
#include "app/platforma/kanal_chaqiruvi.h"

namespace zumrak {

namespace {
const QString yoqilmadi = QStringLiteral("Windows qulfi yoqilmadi");
}  // namespace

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
    const std::uint64_t tugatishlar = _tugatishlar;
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
        emit ozgardi();
    }
    if (xato) std::rethrow_exception(xato);
}

void ExamQulfi::_chiqildi(const QString& sabab) {
    if (_holat != QulfHolati::qulflangan || !_examId || !_hukmYuboruvchi) return;
    _holat = QulfHolati::chiqildi;
    KutilayotganYiqilish yozuv{*_examId, sabab, VaqtManbai::joriy().hozir()};
    Tamomlovchi<bool> natija;
    _yuborish = natija;
    // The delivery keeps its own copies: it goes on after `tugat` and after this object.
    yetkazishniKuzat(_yubor(_jurnal, std::move(yozuv), _hukmYuboruvchi, _yetkazish, natija), "qulf hukmi");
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
                                Tamomlovchi<bool> natija) {
    try {
        co_await jurnal->yoz(yozuv);
    } catch (...) {
        // Without the journal only the safety across a restart is lost; still send it now.
    }
    for (int urinish = 1; urinish <= yetkazish.urinishlar; ++urinish) {
        bool yetkazildi = false;
        try {
            co_await yuboruvchi(yozuv.examId, QStringLiteral("oyna"));
            yetkazildi = true;
        } catch (...) {
        }
        if (yetkazildi) {
            try {
                co_await jurnal->ochir();
            } catch (...) {
                // Delivered; a journal that stays is sent again and refused as already done.
            }
            natija.tugat(true);
            co_return;
        }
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
    const auto jurnal = _jurnal;
    // A delivery still running owns the journal until it ends; sending the same verdict
    // twice at once would race on removing it.
    if (_yuborish) {
        const Tamomlovchi<bool> t = *_yuborish;
        co_await t;
    }
    try {
        const auto yozuv = co_await jurnal->oqi();
        if (!yozuv) co_return true;
        co_await yuboruvchi(yozuv->examId, QStringLiteral("oyna"));
        co_await jurnal->ochir();
        co_return true;
    } catch (...) {
        co_return false;
    }
}

}  // namespace zumrak
