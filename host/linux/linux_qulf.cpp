#include "host/linux/linux_qulf.h"

#include "host/linux/sessiya_kuzatuvchi.h"
#include "host/xizmatlar.h"
#include "host/host_oynasi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

namespace zumrak::host {

namespace {
// A window manager may map the window a little after we ask; the grab needs it mapped.
constexpr int urinishMs = 50;
constexpr int urinishlar = 20;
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
}

LinuxQulfOynasi::~LinuxQulfOynasi() {
    qApp->removeEventFilter(this);
    tugmalarniQoy();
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
}

void LinuxQulfOynasi::ekrangaMosla() {
    if (!_oyna) return;
    if (QScreen* e = _ekran()) _oyna->setGeometry(e->geometry());
    // Full screen, not only on top: window managers keep panels and docks above a window that
    // merely covers the screen, but put a full-screen one above them.
    _oyna->setWindowState(Qt::WindowFullScreen);
}

void LinuxQulfOynasi::tikla() {
    if (!_oyna) return;
    _ekranSaqlovchi.qoyibYubor();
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
