#pragma once

#include "app/core/reyestr.h"
#include "app/core/vazifa.h"
#include "app/platforma/kutilayotgan_yiqilish.h"
#include "app/platforma/platforma_messengeri.h"
#include "app/platforma/platforma_qulf_kanali.h"
#include "app/platforma/qulf_jurnali.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zumrak {

// ochiq: off; qulflangan: locked for an attempt; chiqildi: the student left while locked.
enum class QulfHolati { ochiq, qulflangan, chiqildi };

// Why the lock could not be turned on. Text form: "QulfXato: " + the message. `jurnal`: the lock
// itself was fine but the journal cannot be written, so a verdict could be lost; the message
// then says why, for the operator.
class QulfXato : public std::runtime_error {
public:
    enum class Turi { qulf, jurnal };
    explicit QulfXato(const QString& xabar, Turi turi = Turi::qulf)
        : std::runtime_error(("QulfXato: " + xabar).toStdString()), _xabar(xabar), _turi(turi) {}
    const QString& xabar() const { return _xabar; }
    Turi turi() const { return _turi; }

private:
    QString _xabar;
    Turi _turi;
};

// A verdict the server refused, with the refusal's HTTP status and text. The sender throws it
// for a refusal; whether the refusal settles the verdict is the lock's to decide.
class HukmRadEtildi : public std::runtime_error {
public:
    HukmRadEtildi(int holat, const QString& xabar)
        : std::runtime_error(QStringLiteral("HukmRadEtildi(%1: %2)").arg(holat).arg(xabar).toStdString()),
          holat(holat),
          xabar(xabar) {}
    int holat;
    QString xabar;
};

// Whether a refusal settles a verdict, so that it counts as delivered: the attempt has already
// ended (409), or the server does not know it (404, 410). Every other refusal depends on who
// asks or on the server's state (401, 403, 5xx, ...): the verdict is kept and sent again.
bool radHukmniYakunlaydimi(int holat) noexcept;

// Sends a failure verdict for an attempt: (attempt id, reason). Returning means delivered;
// `HukmRadEtildi` is judged by `radHukmniYakunlaydimi`; any other exception means "not
// delivered, keep it".
using HukmYuboruvchi = std::function<QCoro::Task<>(QString examId, QString sabab)>;

// How an exit verdict is delivered: attempts, and the pause between two of them.
struct HukmYetkazish {
    int urinishlar = 5;
    qint64 oraliqMs = 3000;
};

// Keeps the student inside the exam window for one attempt, turns a reported exit into the
// verdict "oyna", and makes sure that verdict reaches the server, across restarts if need be.
class ExamQulfi : public QObject {
    Q_OBJECT
public:
    // Takes over the channel's exit handler.
    ExamQulfi(std::shared_ptr<PlatformaQulfKanali> kanal, std::shared_ptr<QulfJurnali> jurnal,
              HukmYetkazish yetkazish = {});
    ~ExamQulfi() override;

    const std::shared_ptr<PlatformaQulfKanali>& kanal() const { return _kanal; }
    const std::shared_ptr<QulfJurnali>& jurnal() const { return _jurnal; }
    QulfHolati holat() const { return _holat; }
    const std::optional<QString>& examId() const { return _examId; }
    // Whether the lock is on in any form; the updater waits while it is.
    bool bandmi() const { return _holat != QulfHolati::ochiq; }

    // Turns the lock on for the attempt. Throws QulfXato: "examId bo'sh", "boshqa exam (<id>)
    // tugatilmagan", "Windows qulfi yoqilmadi" (the host refused, lacks the service, answered
    // with an error, or `tugat` was called while it was being asked), or, of kind `jurnal`,
    // "Natijalar jurnali yozilmaydi: <cause>" (checked before the host is asked: a verdict
    // that could not be kept must not be risked).
    QCoro::Task<> boshla(QString examId, HukmYuboruvchi yuboruvchi);

    // The locked attempt failed for `sabab` (the time ran out: "vaqt"): the verdict is
    // journaled and delivered like a window exit's. Once per lock: a verdict already given for
    // it (an exit, or an earlier call) wins. Nothing happens unless locked.
    void yiqildi(const QString& sabab);

    // Turns the lock off. The state is off afterwards even when the host's answer was an error,
    // which is then passed on (KanalXatosi).
    QCoro::Task<> tugat();

    // Delivers a verdict left in the journal by an earlier exit or run (or kept in memory when
    // the journal could not take it); true when nothing is pending any more. Run before every
    // exam start; false means the start must be refused, and `qoldiqXatosi` says why.
    QCoro::Task<bool> qoldiqniYubor(HukmYuboruvchi yuboruvchi);
    // A `qoldiqniYubor` is under way.
    bool qoldiqYuborilmoqdami() const { return _qoldiq && !_qoldiq->tugaganmi(); }
    // Why the last `qoldiqniYubor` (or the delivery under way) could not deliver, for the
    // operator; empty when nothing failed.
    const QString& qoldiqXatosi() const { return _qoldiqXatosi; }
    // Where an unreadable journal was kept aside, when one was found in this run.
    std::optional<QString> chetgaOlinganJurnal() const { return _jurnal->chetgaOlingan(); }

    // The delivery started by the last exit, if it is still running.
    bool yuborilmoqdami() const { return _yuborish && !_yuborish->tugaganmi(); }
    // Waits for that delivery: true when it delivered (or there was none), false when the
    // verdict stayed in the journal.
    QCoro::Task<bool> yuborishniKut();

    // Runs another verdict's delivery in the background (the exam controller's time-out finish)
    // and counts it as on its way until it ends; `ozgardi` fires when it does.
    void yetkazishniKuzat(QCoro::Task<> yetkazish, const char* nom);
    // A verdict (window exit or another) is still on its way to the server: the updater does not
    // restart the station meanwhile.
    bool yetkazilmoqdami() const { return _yetkazishlar > 0; }

    // Releases the channel's exit handler; the registry calls it when it goes away. A delivery
    // already running goes on.
    void yoqot();

signals:
    void ozgardi();

private:
    // What a delivery shares with its lock, which it may outlive: a verdict the journal could
    // not take (kept here until delivered) and why the last attempt failed.
    struct Yetkazish {
        std::optional<KutilayotganYiqilish> xotirada;
        QString xato;
    };

    QCoro::Task<bool> _qoldiqniYubor(HukmYuboruvchi yuboruvchi);
    void _chiqildi(const QString& sabab);
    void _hukmniBoshla(KutilayotganYiqilish yozuv);
    void _xatoQoy(const QString& xato);
    static QCoro::Task<> _yubor(std::shared_ptr<QulfJurnali> jurnal, KutilayotganYiqilish yozuv,
                                HukmYuboruvchi yuboruvchi, HukmYetkazish yetkazish,
                                Tamomlovchi<bool> natija, std::shared_ptr<Yetkazish> holat,
                                QPointer<ExamQulfi> qulf);

    std::shared_ptr<PlatformaQulfKanali> _kanal;
    std::shared_ptr<QulfJurnali> _jurnal;
    HukmYetkazish _yetkazish;
    QulfHolati _holat = QulfHolati::ochiq;
    std::optional<QString> _examId;
    HukmYuboruvchi _hukmYuboruvchi;
    std::optional<Tamomlovchi<bool>> _yuborish;
    std::optional<Tamomlovchi<bool>> _qoldiq;  // the `qoldiqniYubor` running, if any
    std::shared_ptr<Yetkazish> _yetkazishHolati = std::make_shared<Yetkazish>();
    QString _qoldiqXatosi;
    bool _hukmBerildi = false;  // a verdict is on its way for the locked attempt
    std::uint64_t _tugatishlar = 0;  // `tugat` calls so far; a start that saw one is void
    int _yetkazishlar = 0;           // deliveries still running
    bool _yoqotilgan = false;
    Tirik _tirik;
};

// The exam lock. Without an override: a lock on the registry's messenger with an in-memory
// journal, released with the registry. Startup installs one on the file journal.
inline const Provider<ExamQulfi> examQulfiProvider{
    QStringLiteral("examQulfiProvider"), [](Reyestr& r) {
        auto q = std::make_shared<ExamQulfi>(
            std::make_shared<PlatformaQulfKanali>(r.oqi(platformaMessengerProvider)),
            std::make_shared<XotiraQulfJurnali>());
        r.yoqotilganda([w = std::weak_ptr<ExamQulfi>(q)] {
            if (auto qulf = w.lock()) qulf->yoqot();
        });
        return q;
    }};

}  // namespace zumrak
