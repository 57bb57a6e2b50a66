#pragma once

#include "kanal/usul_kanali.h"

#include <functional>
#include <memory>

namespace zumrak::host {

inline constexpr const char* qulfKanali = "uz.zumrak/exam/qulf";

// A key event as the lock sees it, whatever the platform reported.
enum class Tugma { tab, f4, escape, superChap, superOng, menyu, boshqa };
struct TugmaHodisasi {
    Tugma tugma = Tugma::boshqa;
    bool alt = false;   // Alt held
    bool ctrl = false;  // Ctrl held
};
enum class TugmaQarori { otkaz, yut };  // pass on, swallow

// While locked: both Super keys and the Menu key always, Tab and F4 with Alt, Esc with Alt or
// Ctrl are swallowed. Tab, F4 and Esc alone and every other key reach the application.
// Unlocked, nothing is swallowed. Fails open: an unknown key passes.
TugmaQarori tugmaQarori(bool qulflangan, const TugmaHodisasi& h) noexcept;

// The top-level window as the lock needs it. Each platform's is a few lines over its window
// system; the tests' is a simulator that keeps the window's state.
class QulfOynasi {
public:
    virtual ~QulfOynasi() = default;

    // Remembers flags, geometry and stacking as they are now (called before the first lock only).
    virtual void holatniSaqla() = 0;
    // Frameless, always on top, covering its whole monitor, raised and activated.
    virtual void qulfla() = 0;
    // Covers its monitor again (the screen changed while locked).
    virtual void ekrangaMosla() = 0;
    // Puts back what `holatniSaqla` remembered, not on top any more.
    virtual void tikla() = 0;
    // Takes all keyboard input (hook or grab); `natija` is called exactly once, now or a little
    // later, with whether the grab is in force. Not called while one is in force.
    virtual void tugmalarniUshla(std::function<void(bool)> natija) = 0;
    virtual bool tugmalarUshlanganmi() const = 0;
    // Lets the keyboard go, and gives up an attempt still under way; harmless when nothing is held.
    virtual void tugmalarniQoy() = 0;
    // Whether reports of the session being locked or disconnected can reach us.
    virtual bool sessiyaKuzatiladimi() const = 0;
};

// The lock service's behaviour on channel "uz.zumrak/exam/qulf": "yoq" turns the lock on only
// for a map whose "qulf" is the boolean true; "holat" tells "qulf", "hook", "sessiya"; at most
// one "chiqildi" per lock. Lives from the window's creation (attach) to its destruction
// (detach); the window is not restored on detach, since it is going away.
class QulfXizmati {
public:
    // `oyna` null: no window yet; locking then answers false and changes nothing.
    QulfXizmati(kanal::Uch& hostUchi, QulfOynasi* oyna);
    ~QulfXizmati();
    QulfXizmati(const QulfXizmati&) = delete;
    QulfXizmati& operator=(const QulfXizmati&) = delete;

    bool qulflanganmi() const { return _qulflangan; }

    // What the window reports. Only while locked do they do anything.
    void fokusYoqotildi() { _chiqildi("fokus"); }
    void sessiyaQulflandi() { _chiqildi("sessiya"); }
    void ekranOzgardi();
    TugmaQarori tugma(const TugmaHodisasi& h) const noexcept {
        return tugmaQarori(_qulflangan, h);
    }
    // A close request (window manager, Alt+F4 reaching the window) is refused while locked.
    bool yopishRadEtiladimi() const { return _qulflangan; }

private:
    void _yoq(bool qulf, kanal::UsulJavobi javob);
    void _chiqildi(const char* sabab);

    QulfOynasi* _oyna;
    bool _qulflangan = false;
    bool _chiqishAytildi = false;
    // Answers of grab attempts still on their way check it, so none lands after detach.
    std::shared_ptr<bool> _tirik = std::make_shared<bool>(true);
    std::unique_ptr<kanal::UsulKanali> _kanal;
};

}  // namespace zumrak::host
