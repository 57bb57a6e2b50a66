#include "host/linux/linux_qulf.h"

#include "host/linux/sessiya_kuzatuvchi.h"
#include "host/xizmatlar.h"
#include "host/host_oynasi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QScreen>
#include <QWindow>

#ifdef ZUMRAK_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace zumrak::host {

namespace {
// A window manager may map the window a little after we ask; the grab needs it mapped.
constexpr int urinishMs = 50;
constexpr int urinishlar = 20;
// How often a lock looks whether its window has the focus yet.
constexpr int fokusQarashMs = 50;

Tortburchak tortburchak(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// A blank window over one monitor: above everything, never the focus, outside the window
// manager (so none gives it the focus or moves it), not in the taskbar.
std::unique_ptr<QWidget> qoplama() {
    auto w = std::make_unique<QWidget>(
        nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                     Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint);
    w->setObjectName(QStringLiteral("qulf-qoplamasi"));
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setAttribute(Qt::WA_QuitOnClose, false);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::black);
    w->setPalette(p);
    w->setAutoFillBackground(true);
    return w;
}
}  // namespace

LinuxQulfOynasi::LinuxQulfOynasi(QWidget& oyna, QObject* ota)
    : QObject(ota), _oyna(&oyna), _sessiya(new SessiyaKuzatuvchi(this)) {
    qApp->installEventFilter(this);
    connect(_sessiya, &SessiyaKuzatuvchi::qulflandi, this, [this] {
        if (_xizmat) _xizmat->sessiyaQulflandi();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (!_xizmat || !_xizmat->qulflanganmi()) return;
        if (s == Qt::ApplicationActive) {
            _faolKorildi = true;
        } else if (_faolKorildi) {
            _xizmat->fokusYoqotildi();
        }
    });
    for (QScreen* e : QGuiApplication::screens())
        connect(e, &QScreen::geometryChanged, this, [this] {
            if (_xizmat) _xizmat->ekranOzgardi();
        });
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* e) {
        connect(e, &QScreen::geometryChanged, this, [this] {
            if (_xizmat) _xizmat->ekranOzgardi();
        });
        if (_xizmat) _xizmat->ekranOzgardi();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, [this] {
        if (_xizmat) _xizmat->ekranOzgardi();
    });
    _urinishTaymeri.setInterval(urinishMs);
    connect(&_urinishTaymeri, &QTimer::timeout, this, &LinuxQulfOynasi::_ushlashgaUrin);
    _fokusTaymeri.setInterval(fokusQarashMs);
    connect(&_fokusTaymeri, &QTimer::timeout, this, &LinuxQulfOynasi::_fokusniTekshir);
    connect(&_yopilish, &YopilishTaqiqi::tugayapti, this, &LinuxQulfOynasi::_yopilmoqda);
}

LinuxQulfOynasi::~LinuxQulfOynasi() {
    qApp->removeEventFilter(this);
    tugmalarniQoy();
    fokusKutishniQoy();
    _qoplamalar.clear();
}

bool LinuxQulfOynasi::sessiyaKuzatiladimi() const { return _sessiya->kuzatadi(); }

QScreen* LinuxQulfOynasi::_ekran() const {
    if (QScreen* e = QGuiApplication::screenAt(_oyna->geometry().center())) return e;
    if (QScreen* e = _oyna->screen()) return e;
    return QGuiApplication::primaryScreen();
}

void LinuxQulfOynasi::_bayroqlar(Qt::WindowFlags f) {
    // Through the native window when there is one: changing a shown widget's flags would unmap
    // it, and the focus loss that causes would look like the student leaving.
    if (QWindow* w = _oyna->windowHandle()) {
        _oyna->overrideWindowFlags(f);
        w->setFlags(f);
    } else {
        _oyna->setWindowFlags(f);
    }
}

void LinuxQulfOynasi::holatniSaqla() {
    if (!_oyna) return;
    _saqlanganBayroq = _oyna->windowFlags();
    _saqlanganGeometriya = _oyna->geometry();
    _saqlanganHolat = _oyna->windowState();
    _korinardi = _oyna->isVisible();
}

void LinuxQulfOynasi::qulfla() {
    if (!_oyna) return;
    _bayroqlar(_saqlanganBayroq | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    ekrangaMosla();
    _oyna->show();
    _oyna->raise();
    _oyna->activateWindow();
    _faolKorildi = QGuiApplication::applicationState() == Qt::ApplicationActive;
    _ekranSaqlovchi.taqiqla();
    _yopilish.ushla();
}

void LinuxQulfOynasi::ekrangaMosla() {
    if (!_oyna) return;
    if (QScreen* e = _ekran()) {
        _examEkrani = e->geometry();
        _oyna->setGeometry(_examEkrani);
    }
    // Full screen, not only on top: window managers keep panels and docks above a window that
    // merely covers the screen, but put a full-screen one above them.
    _oyna->setWindowState(Qt::WindowFullScreen);
}

void LinuxQulfOynasi::tikla() {
    if (!_oyna) return;
    _ekranSaqlovchi.qoyibYubor();
    _yopilish.qoyibYubor();
    _bayroqlar(_saqlanganBayroq);
    _oyna->setWindowState(_saqlanganHolat);
    if (_saqlanganHolat == Qt::WindowNoState) _oyna->setGeometry(_saqlanganGeometriya);
    if (_korinardi) _oyna->show();
}

void LinuxQulfOynasi::tugmalarniUshla(std::function<void(bool)> natija) {
    _kutganlar.push_back(std::move(natija));
    if (_urinishTaymeri.isActive()) return;
    _urinish = 0;
    _ushlashgaUrin();
}

void LinuxQulfOynasi::_ushlashgaUrin() {
    QWindow* w = _oyna ? _oyna->windowHandle() : nullptr;
    if (w && w->setKeyboardGrabEnabled(true)) {
        _ushlangan = true;
        return _javobBer(true);
    }
    // Only X11 gives a grab that a retry can win; elsewhere the answer is final.
    if (QGuiApplication::platformName() != u"xcb" || ++_urinish >= urinishlar)
        return _javobBer(false);
    _urinishTaymeri.start();
}

void LinuxQulfOynasi::_javobBer(bool ushlandi) {
    _urinishTaymeri.stop();
    auto kutganlar = std::move(_kutganlar);
    _kutganlar.clear();
    for (auto& k : kutganlar) k(ushlandi);
}

void LinuxQulfOynasi::tugmalarniQoy() {
    if (_ushlangan && _oyna && _oyna->windowHandle())
        _oyna->windowHandle()->setKeyboardGrabEnabled(false);
    _ushlangan = false;
    _javobBer(false);
}

std::vector<Tortburchak> LinuxQulfOynasi::monitorlar() const {
    std::vector<Tortburchak> r;
    for (const QScreen* e : QGuiApplication::screens()) r.push_back(tortburchak(e->geometry()));
    return r;
}

Tortburchak LinuxQulfOynasi::examMonitori() const { return tortburchak(_examEkrani); }

void LinuxQulfOynasi::qoplamalarniQoy(const std::vector<Tortburchak>& joylar) {
    _qoplamalar.resize(std::min(_qoplamalar.size(), joylar.size()));
    for (std::size_t i = 0; i < joylar.size(); ++i) {
        if (i == _qoplamalar.size()) _qoplamalar.push_back(qoplama());
        QWidget& w = *_qoplamalar[i];
        const Tortburchak& j = joylar[i];
        w.setGeometry(j.x, j.y, j.kenglik, j.balandlik);
        w.show();
        w.raise();
    }
    // The exam above the covers, should one reach into its monitor.
    if (!joylar.empty() && _oyna) _oyna->raise();
}

std::vector<QWidget*> LinuxQulfOynasi::qoplamalar() const {
    std::vector<QWidget*> r;
    for (const auto& q : _qoplamalar) r.push_back(q.get());
    return r;
}

void LinuxQulfOynasi::fokusniKut(int ms, std::function<void(bool)> natija) {
    _fokusJavobi = std::move(natija);
    _fokusMuddati = QDeadlineTimer(ms);
    _fokusTaymeri.start();
}

void LinuxQulfOynasi::fokusKutishniQoy() {
    _fokusTaymeri.stop();
    _fokusJavobi = nullptr;
}

namespace {

// Whether the window holds the input focus. On X11 the server is asked: Qt also counts the
// keyboard grab's FocusIn as having the focus, while the input focus may be another client's.
bool fokusdami(QWindow& w) {
#ifdef ZUMRAK_XCB
    // Only the xcb platform's own connection (offscreen answers this interface too).
    auto* x11 = QGuiApplication::platformName() == u"xcb"
                    ? qApp->nativeInterface<QNativeInterface::QX11Application>()
                    : nullptr;
    if (xcb_connection_t* c = x11 ? x11->connection() : nullptr) {
        xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        const bool bizda = r != nullptr && r->focus == static_cast<xcb_window_t>(w.winId());
        std::free(r);
        return bizda;
    }
#endif
    return QGuiApplication::focusWindow() == &w;
}

}  // namespace

void LinuxQulfOynasi::_fokusniTekshir() {
    const bool oldinda = _oyna && _oyna->windowHandle() && fokusdami(*_oyna->windowHandle());
    if (!oldinda && !_fokusMuddati.hasExpired()) return;
    _fokusTaymeri.stop();
    if (auto javob = std::exchange(_fokusJavobi, nullptr)) javob(oldinda);
}

void LinuxQulfOynasi::_yopilmoqda() {
    // logind waits for us: it may go on once the application has the verdict on disk, or
    // when the bound is up, whichever comes first.
    // Once: a late bound must not let go of an inhibitor taken again after this shutdown.
    auto otkaz = [t = QPointer<LinuxQulfOynasi>(this), bir = std::make_shared<bool>(false)] {
        if (*bir || !t) return;
        *bir = true;
        t->_yopilish.otkazibYubor();
    };
    QTimer::singleShot(yopilishKutishMs, Qt::PreciseTimer, this, otkaz);
    if (_xizmat)
        _xizmat->sessiyaTugayapti(otkaz);
    else
        otkaz();
}

TugmaHodisasi LinuxQulfOynasi::tugmaHodisasi(int tugma, Qt::KeyboardModifiers mod) {
    TugmaHodisasi h;
    h.alt = mod.testFlag(Qt::AltModifier);
    h.ctrl = mod.testFlag(Qt::ControlModifier);
    switch (tugma) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:  // Shift+Tab arrives as its own key
            h.tugma = Tugma::tab;
            break;
        case Qt::Key_F4: h.tugma = Tugma::f4; break;
        case Qt::Key_Escape: h.tugma = Tugma::escape; break;
        case Qt::Key_Super_L:
        case Qt::Key_Meta:  // X servers often report the Windows key as Meta
            h.tugma = Tugma::superChap;
            break;
        case Qt::Key_Super_R: h.tugma = Tugma::superOng; break;
        case Qt::Key_Menu: h.tugma = Tugma::menyu; break;
        default: h.tugma = Tugma::boshqa; break;
    }
    return h;
}

bool LinuxQulfOynasi::eventFilter(QObject* kimga, QEvent* e) {
    if (!_xizmat || !_xizmat->qulflanganmi()) return false;
    switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride: {
            auto* k = static_cast<QKeyEvent*>(e);
            return _xizmat->tugma(tugmaHodisasi(k->key(), k->modifiers())) == TugmaQarori::yut;
        }
        case QEvent::ContextMenu:
            // The Menu key is swallowed; the context menu Qt makes of it must not open either.
            return static_cast<QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Keyboard;
        case QEvent::Close:
            if (kimga == _oyna.data() && _xizmat->yopishRadEtiladimi()) {
                e->ignore();
                return true;
            }
            return false;
        default:
            return false;
    }
}

std::unique_ptr<Xizmat> qulfXizmatiniUla(kanal::Uch& hostUchi, HostOynasi& oyna) {
    struct Egasi final : Xizmat {
        Egasi(kanal::Uch& u, QWidget& w) : oynasi(w), xizmat(u, &oynasi) { oynasi.ulan(&xizmat); }
        ~Egasi() override { oynasi.ulan(nullptr); }
        LinuxQulfOynasi oynasi;
        QulfXizmati xizmat;
    };
    return std::make_unique<Egasi>(hostUchi, oyna);
}

}  // namespace zumrak::host
