#include "app/exam/exam_ekrani.h"

#include "app/core/korinish.h"
#include "app/core/reyestr.h"
#include "app/exam/exam_boshqaruvi.h"
#include "app/exam/exam_manba.h"
#include "app/exam/exam_pardalari.h"
#include "app/exam/natija_korinishi.h"
#include "app/exam/sanoq_korinishi.h"
#include "app/exam/savol_korinishi.h"
#include "app/karkas/toast_korinishi.h"
#include "app/platforma/exam_qulfi.h"
#include "app/platforma/nutq.h"
#include "app/platforma/ovoz.h"
#include "app/theme/rang.h"

#include <QApplication>
#include <QKeyEvent>

namespace zumrak {

namespace {

// The outcome reaches the waiting list on the next turn of the event loop: the list then
// replaces this screen, which must not happen inside the controller's own call.
template <class T>
std::function<void(T)> sonraChaqir(std::function<void(T)> f) {
    return [f = std::move(f)](T qiymat) {
        if (!f)
            return;
        QMetaObject::invokeMethod(
            qApp, [f, qiymat = std::move(qiymat)] { f(qiymat); }, Qt::QueuedConnection);
    };
}

bool yolKaliti(const QKeyEvent* k) {
    // The keys that move between and press the screen's own buttons.
    return k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Space;
}

}  // namespace

ExamEkrani::ExamEkrani(Oquvchi oquvchi, Qoidalar qoidalar,
                       std::function<void(ExamYakuni)> yopilganda,
                       std::function<void(QString)> radEtilganda, QWidget* ota)
    : QWidget(ota), _oquvchi(std::move(oquvchi)), _qoidalar(qoidalar) {
    setObjectName(QStringLiteral("exam-") + _oquvchi.studentId);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, rang::sahifa);
    setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);

    Reyestr& r = Reyestr::joriy();
    // Read once: a change in the settings applies from the next exam.
    const KorinishTanlovi tanlov = r.oqi(korinishProvider)->joriy();
    _taymer = tanlov.taymer();
    _speaking = tanlov.speaking();

    _b = std::make_unique<ExamBoshqaruvi>(
        r.oqi(examManbaProvider), r.oqi(nutqProvider), _oquvchi, r.oqi(ovozProvider),
        r.oqi(examQulfiProvider), sonraChaqir(std::move(radEtilganda)),
        sonraChaqir(std::move(yopilganda)));
    ExamBoshqaruvi* b = _b.get();
    _amallar.tanla = [b](int i) { b->tanla(i); };
    _amallar.mikBosildi = [b] { b->mikBosildi(); };
    _amallar.natijadanChiq = [b](bool davom, bool qayta) { b->natijadanChiq(davom, qayta); };
    connect(b, &ExamBoshqaruvi::ozgardi, this, &ExamEkrani::_qayta);

    qApp->installEventFilter(this);
    _qayta();
    b->boshla();
}

ExamEkrani::~ExamEkrani() {
    qApp->removeEventFilter(this);
    disconnect(_b.get(), nullptr, this, nullptr);
    // The views go first: they hold the controller's operations.
    delete _toast;
    delete _uzildi;
    delete _nutqXatosi;
    delete _asosiy;
    _b->dispose();
}

void ExamEkrani::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Keys go to the exam from the first moment, not to whatever had the focus before.
    setFocus(Qt::OtherFocusReason);
}

void ExamEkrani::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    for (QWidget* w : {_asosiy, static_cast<QWidget*>(_nutqXatosi),
                       static_cast<QWidget*>(_uzildi)})
        if (w)
            w->setGeometry(rect());
    if (_toast)
        _toast->joylash(toastPastdan);
}

void ExamEkrani::_qayta() {
    const ExamHolati h = ExamHolati::olish(*_b);
    const bool natijaBor = h.yakun && h.yakun->natija;
    const AsosiyKorinish tur = asosiyKorinish(h.bosqich, h.savol.has_value(), natijaBor);
    const QString kalit =
        tur == AsosiyKorinish::natija ? natijaKaliti(h.yakun->natija->otdi) : QString();
    if (!_asosiy || tur != _tur || kalit != _asosiyKaliti)
        _asosiyniQur(h, tur);
    _asosiyKaliti = kalit;
    switch (_tur) {
    case AsosiyKorinish::sanoq:
        static_cast<SanoqKorinishi*>(_asosiy)->setRaqam(h.sanoqRaqami);
        static_cast<SanoqKorinishi*>(_asosiy)->setOldingiHukm(h.oldingiHukm);
        break;
    case AsosiyKorinish::savol: static_cast<SavolKorinishi*>(_asosiy)->yangila(h); break;
    case AsosiyKorinish::natija: static_cast<NatijaKorinishi*>(_asosiy)->yangila(h); break;
    }
    _ustQatlamlar(h);
}

void ExamEkrani::_asosiyniQur(const ExamHolati& h, AsosiyKorinish tur) {
    const bool fokusIchida = _asosiy && _asosiy->isAncestorOf(focusWidget());
    delete _asosiy;
    _tur = tur;
    switch (tur) {
    case AsosiyKorinish::sanoq: _asosiy = new SanoqKorinishi(_oquvchi, _qoidalar, this); break;
    case AsosiyKorinish::savol:
        _asosiy = new SavolKorinishi(_taymer, _speaking, _amallar, this);
        break;
    case AsosiyKorinish::natija: _asosiy = new NatijaKorinishi(h, _amallar, this); break;
    }
    _asosiy->setGeometry(rect());
    _asosiy->show();
    _asosiy->lower();
    if (fokusIchida)
        setFocus(Qt::OtherFocusReason);
}

void ExamEkrani::_ustQatlamlar(const ExamHolati& h) {
    if (nutqXatosiKorinadimi(h.bosqich, h.nutqXato, h.uzilish)) {
        if (!_nutqXatosi) {
            _nutqXatosi = new NutqXatosiPardasi(_amallar.mikBosildi, this);
            _nutqXatosi->setGeometry(rect());
            _nutqXatosi->show();
        }
        _nutqXatosi->setXato(*h.nutqXato);
        _nutqXatosi->setOrqa(_asosiy);
    } else if (_nutqXatosi) {
        delete _nutqXatosi;
        _nutqXatosi = nullptr;
    }

    if (h.uzilish) {
        if (!_uzildi) {
            _uzildi = new UzildiPardasi(this);
            _uzildi->setGeometry(rect());
            _uzildi->show();
        }
        _uzildi->setHolat(*h.uzilish, davomRaqami(h.savol, h.faza, h.urinish));
        _uzildi->setOrqa(_asosiy);
    } else if (_uzildi) {
        delete _uzildi;
        _uzildi = nullptr;
    }

    if (h.toast) {
        if (!_toast) {
            _toast = new ToastKorinishi(*h.toast, uslub::toast, this);
            _toast->show();
        }
        _toast->setToast(*h.toast);
        _toast->joylash(toastPastdan);
    } else if (_toast) {
        delete _toast;
        _toast = nullptr;
    }

    // From the bottom: the main view, the speech-error panel, the lost connection, the toast.
    if (_nutqXatosi)
        _nutqXatosi->raise();
    if (_uzildi)
        _uzildi->raise();
    if (_toast)
        _toast->raise();
}

bool ExamEkrani::eventFilter(QObject* obyekt, QEvent* e) {
    switch (e->type()) {
    case QEvent::ShortcutOverride:
        // Accepted, so no shortcut of any window fires; the key then comes as a key press.
        e->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: return _tugma(static_cast<QKeyEvent*>(e), obyekt);
    default: break;
    }
    return QWidget::eventFilter(obyekt, e);
}

bool ExamEkrani::_tugma(QKeyEvent* k, QObject* obyekt) {
    // A key reaches its window first and then the focused widget: decide at the widget.
    auto* w = qobject_cast<QWidget*>(obyekt);
    if (!w)
        return false;
    const bool ichida = w == this || isAncestorOf(w);
    if (k->type() == QEvent::KeyPress) {
        const bool natijada = _b->bosqich() == ExamBosqich::natija;
        if (natijada && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            _b->natijadanChiq(true);
            return true;
        }
        if (!natijada && k->key() == Qt::Key_Escape) {
            _b->toastKorsat();
            return true;
        }
    }
    // Only the screen's own widgets may move the focus or press a button; a key they do not
    // take goes no further.
    if (!yolKaliti(k))
        return true;
    if (w == this)
        return !(k->type() == QEvent::KeyPress && k->key() != Qt::Key_Space);
    return !ichida;
}

}  // namespace zumrak
