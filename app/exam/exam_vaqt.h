#pragma once

#include <QDateTime>

namespace zumrak {

// Every timing constant of an exam, in milliseconds.
struct ExamVaqt {
    static constexpr qint64 sanoq = 3000;
    static constexpr qint64 tik = 100;
    static constexpr qint64 yurak = 5000;
    static constexpr qint64 qaytaUlanish = 2000;
    static constexpr qint64 natijaKutish = 2000;
    static constexpr qint64 natijaAvto = 12000;
    static constexpr qint64 yiqilish = 1200;
    static constexpr qint64 togri = 700;
    // A counted mistake that leaves the attempt running shows as long as a failure would.
    static constexpr qint64 notogri = 1200;
    static constexpr qint64 tekshirish = 420;
    static constexpr qint64 tanilmadi = 1500;
    static constexpr qint64 qaytaTinglash = 300;
    static constexpr qint64 muddatsizTinglash = 20000;
    // Pause before asking again for a question the server refused and then said it had not
    // issued: a server stuck that way must not be asked in a tight loop.
    static constexpr qint64 savolniQaytaSorash = 2000;

    static constexpr qint64 toast = 2400;
    // Answer window of a missing question, and the shortest listening window of a timed one.
    static constexpr qint64 savolsizJavob = 20000;
    static constexpr qint64 engQisqaTinglash = 1000;
    // How long before the countdown's end a start still held up by an earlier exam's verdict
    // says so on the countdown (at "1").
    static constexpr qint64 oldingiHukmKorinishi = 1000;
    // Everything before the first question (an earlier verdict's delivery, the start, the
    // lock) must be done this long after `boshla`; past it the exam is refused.
    static constexpr qint64 boshlashMuddati = 20000;
};

// Stage of the whole exam.
enum class ExamBosqich { sanoq, savol, yopildi, natija };

// Phase of the current question. `notogri`: a wrong answer the server counted while the attempt
// goes on (more mistakes are allowed); `xato`, `vaqt` and `oyna` fail the exam. All four are
// final for the question.
enum class Faza { oqish, javob, tekshirish, togri, notogri, xato, vaqt, oyna };

inline bool yiqilishFazasimi(Faza f) { return f == Faza::xato || f == Faza::vaqt || f == Faza::oyna; }

// The station's estimate of the server's clock: one offset, replaced on every reply that
// carries the server's time (no averaging, no latency correction).
class ServerSoati {
public:
    void moslash(const QDateTime& server, const QDateTime& mahalliy) {
        _farqMs = mahalliy.msecsTo(server);
    }
    QDateTime hozir(const QDateTime& mahalliy) const { return mahalliy.addMSecs(_farqMs); }
    qint64 farqMs() const { return _farqMs; }

private:
    qint64 _farqMs = 0;
};

}  // namespace zumrak
