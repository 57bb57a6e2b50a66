#pragma once

#include "app/core/reyestr.h"
#include "app/core/vaqt_manbai.h"
#include "app/core/vazifa.h"
#include "app/exam/exam_yakuni.h"
#include "app/platforma/exam_qulfi.h"
#include "app/royxat/royxat_holati.h"
#include "app/royxat/tester_manba.h"

#include <QObject>

#include <memory>
#include <optional>

namespace zumrak {

// The controller behind the tester screen. Headless: the screen reads `holat()` and calls the
// operations; `ozgardi` fires whenever the state record is replaced.
class RoyxatBoshqaruv : public QObject {
    Q_OBJECT
public:
    // Sets up the periodic reload and schedules the first load right after the current step.
    explicit RoyxatBoshqaruv(Reyestr& reyestr, QObject* ota = nullptr);
    ~RoyxatBoshqaruv() override;

    const RoyxatHolati& holat() const { return _holat; }

    QCoro::Task<> yangila();
    // Nothing while the last next page failed: that waits for `keyinginiQaytaUrin`.
    QCoro::Task<> keyingiSahifa();
    // The retry at the end of the list after a next page failed.
    QCoro::Task<> keyinginiQaytaUrin();
    void sorovYoz(const QString& matn);
    void tozala();
    void filtrTanla(Filtr f);
    void hlSur(int qadam);
    void hlOch();
    void tanla(const Oquvchi& o);
    void och(const Oquvchi& o);
    void boshla();
    QCoro::Task<> qaytaOch();
    void tasdiqYop();
    void sozlamaOch();
    void sozlamaYop();
    QCoro::Task<> qaytaUrin();
    void royxatga();
    void examRad(const QString& xabar);
    void examYopildi(const ExamYakuni& yakun);
    void toastKorsat(const QString& xabar, ToastOhang ohang = ToastOhang::qora);
    // Delivers a failure verdict an earlier exam or run left behind (the exam lock's journal).
    // The screen asks on its first showing; the list asks again after each reload while one
    // waits, so a verdict reaches the server as soon as it can, not only at the next start.
    QCoro::Task<> hukmniYubor();

    // Cancels the timers; nothing awaited afterwards touches the state.
    void dispose();

    int sorovRaqami() const { return _sorovRaqami; }
    const QList<Oquvchi>& toliqRoyxat() const { return _toliqRoyxat.qatorlar; }

Q_SIGNALS:
    void ozgardi();

private:
    // The query (trimmed) and filter a list of rows belongs to.
    struct RoyxatKaliti {
        QString sorov;
        Filtr filtr = Filtr::hammasi;
        bool toliqmi() const { return sorov.isEmpty() && filtr == Filtr::hammasi; }
        bool operator==(const RoyxatKaliti&) const = default;
    };
    // How a page meets the rows on screen: a list for another query or filter, the same list
    // brought up to date, or the next page after it.
    enum class Qabul { yangi, yangilash, qoshish };

    RoyxatKaliti _kalit() const { return {_holat.sorov.trimmed(), _holat.filtr}; }
    void _ozgart(const RoyxatOzgarishi& o);
    bool _tirikmi() const { return _tirik.has_value(); }
    Qorovul _qorovul() const { return _tirik ? _tirik->qorovul() : Qorovul(); }
    void _qabul(const RoyxatSahifasi& sahifa, Qabul tur, const RoyxatKaliti& kalit);
    void _tasdiqniYangila(const QList<Oquvchi>& qatorlar, bool toliqRoyxat, RoyxatOzgarishi& o);
    void _keshgaQosh(const QList<Oquvchi>& qatorlar, bool oxirigacha);
    QCoro::Task<> _keyingiYukla();
    void _oflaynFiltr();
    void _davriyYangila();
    QCoro::Task<> _natijadanKeyin(QString studentId, bool keyingiga, bool qaytaTopshir);
    std::shared_ptr<TesterManba> _manba();
    // The lock's notices for the operator, into the state.
    void _qulfniOqi();
    void _yurgiz(QCoro::Task<> t, const char* nom);

    Reyestr& _reyestr;
    std::shared_ptr<ExamQulfi> _qulf;
    RoyxatHolati _holat;
    Taymer _qidiruvTaymeri;
    Taymer _davriyTaymer;
    Taymer _toastTaymeri;
    int _sorovRaqami = 0;
    // The serial of the latest reload while it still runs, 0 otherwise.
    int _ishdagiRaqam = 0;
    int _toastRaqami = 0;
    OflaynKesh _toliqRoyxat;
    // The list on screen as last received online: its query and filter, and how many rows of
    // it are loaded (what a reload of it brings back).
    std::optional<RoyxatKaliti> _royxatKaliti;
    int _yuklanganSoni = 0;
    // The action the open confirmation was opened for, once a reload has disabled it.
    bool _tosiqQaytaOch = false;
    std::optional<Tirik> _tirik{std::in_place};
};

// Built on first use by the tester screen; its timers stop when the registry goes away.
inline const Provider<RoyxatBoshqaruv> royxatProvider{
    QStringLiteral("royxatProvider"), [](Reyestr& r) -> std::shared_ptr<RoyxatBoshqaruv> {
        auto b = std::make_shared<RoyxatBoshqaruv>(r);
        r.yoqotilganda([w = std::weak_ptr<RoyxatBoshqaruv>(b)] {
            if (auto s = w.lock()) s->dispose();
        });
        return b;
    }};

}  // namespace zumrak
