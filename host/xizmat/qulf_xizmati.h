#pragma once

#include "kanal/usul_kanali.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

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

// A rectangle of the desktop in the window system's pixels: a monitor, or where a cover goes.
struct Tortburchak {
    int x = 0, y = 0, kenglik = 0, balandlik = 0;
    bool boshmi() const { return kenglik <= 0 || balandlik <= 0; }
    bool operator==(const Tortburchak&) const = default;
};

// Where blank covers go while locked: every monitor but the one the exam window covers. A cover
// never reaches into the exam's monitor: a monitor inside it (a mirror) gets none, one that
// overlaps it (a larger mirror, a projector at the same origin) gets covers on the parts
// outside it only. An empty rectangle is no monitor; a place listed twice gets one cover. The
// order is kept; unknown (empty) `exam`: every monitor whole.
std::vector<Tortburchak> qoplanadiganMonitorlar(const std::vector<Tortburchak>& monitorlar,
                                                const Tortburchak& exam);

// How long a lock waits for its window to be in front before it counts as left.
inline constexpr int fokusChegarasiMs = 2000;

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

    // Every monitor of the desktop as it is now, and the one the locked window covers.
    virtual std::vector<Tortburchak> monitorlar() const = 0;
    virtual Tortburchak examMonitori() const = 0;
    // A blank cover above everything on each rectangle, the locked window above the covers and
    // the pointer kept off them where the platform can; covers not listed go. Empty: none.
    virtual void qoplamalarniQoy(const std::vector<Tortburchak>& joylar) = 0;
    // Calls `natija` once: true as soon as the window is in front (holds the input focus),
    // false when it still is not after `ms`. A new call replaces one under way, unanswered;
    // `fokusKutishniQoy` drops it unanswered.
    virtual void fokusniKut(int ms, std::function<void(bool)> natija) = 0;
    virtual void fokusKutishniQoy() = 0;
};

// The lock service's behaviour on channel "uz.zumrak/exam/qulf": "yoq" turns the lock on only
// for a map whose "qulf" is the boolean true; "holat" tells "qulf", "hook", "sessiya"; at most
// one "chiqildi" per lock, sent as a call whose answer says the application has taken it in.
// While locked every other monitor is covered (again whenever the monitors change), and a
// window not in front within `fokusChegarasiMs` of the lock-on counts as left. Lives from the
// window's creation (attach) to its destruction (detach); the window is not restored on detach,
// since it is going away, but the covers go.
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
    // A monitor came, went or changed: the window covers its monitor again and every other
    // monitor gets its cover.
    void ekranOzgardi();
    // The session is ending (signing out, restart, shutdown) and the process with it. While
    // locked it is reported as "sessiya" unless an exit was already; `qabulQilindi` is called
    // once the application has taken the report in (its answer came back), at once when there
    // is nothing to wait for. The caller bounds the wait.
    void sessiyaTugayapti(std::function<void()> qabulQilindi);
    TugmaQarori tugma(const TugmaHodisasi& h) const noexcept {
        return tugmaQarori(_qulflangan, h);
    }
    // A close request (window manager, Alt+F4 reaching the window) is refused while locked.
    bool yopishRadEtiladimi() const { return _qulflangan; }

private:
    void _yoq(bool qulf, kanal::UsulJavobi javob);
    void _chiqildi(const char* sabab);
    void _qopla();
    void _qabulQilindi(std::uint64_t tartib);

    QulfOynasi* _oyna;
    bool _qulflangan = false;
    bool _chiqishAytildi = false;
    // Exit reports sent, and the last one the application answered (took in and journaled).
    std::uint64_t _aytilgan = 0;
    std::uint64_t _qabulQilingan = 0;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> _qabulniKutganlar;
    // Every lock-on and unlock; a focus answer for an earlier one is void.
    std::uint64_t _nesil = 0;
    // Answers of grab attempts still on their way check it, so none lands after detach.
    std::shared_ptr<bool> _tirik = std::make_shared<bool>(true);
    std::unique_ptr<kanal::UsulKanali> _kanal;
};

}  // namespace zumrak::host
