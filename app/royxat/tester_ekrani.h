#pragma once

#include "app/core/korinish_tanlovi.h"
#include "app/royxat/royxat_holati.h"
#include "app/royxat/royxat_qismi.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QKeyEvent;
class QScrollArea;

namespace zumrak {

class Banner;
class ExamEkrani;
class Korinish;
class QidiruvMaydoni;
class Reyestr;
class RoyxatBoshqaruv;
class Sarlavha;
class ServerXatosi;
class SozlamaOynasi;
class TasdiqOynasi;
class ToastKorinishi;
class YupqaAylantirgich;
class Yozuv;

// The server-error view (key "server-xato"): a card centred in the list area with the retry
// button "Qayta urinish" (key "qayta-urinish"), which spins while a retry runs. When the centre
// refused the station's sign-in it says so, and who is to mend it, so a station set up wrong
// is not taken for a server that is down.
class ServerXatosi : public QWidget {
    Q_OBJECT
public:
    explicit ServerXatosi(RoyxatBoshqaruv& b, QWidget* ota = nullptr);
    void ornat(bool urinmoqda, bool kirishRad, int maydonBoyi);
    QWidget* tugma() const;

private:
    QWidget* _karta;
    Yozuv* _sarlavha;
    Yozuv* _matn;
    QWidget* _tugma;
    bool _urinmoqda = false;
};

// The application's page: the waiting list with its header, banner, error view, dialogs and
// toasts, or the exam screen in its place while an exam runs. It reads the list state and the
// view preferences from the registry, redraws on every change of either, calls the list
// controller's operations, and handles the keyboard for the list: Esc closes a dialog, Ctrl+comma
// opens the settings, and a letter typed anywhere goes to the search field.
class TesterEkrani : public QWidget {
    Q_OBJECT
public:
    explicit TesterEkrani(std::shared_ptr<Reyestr> reyestr, QWidget* ota = nullptr);
    ~TesterEkrani() override;

    RoyxatBoshqaruv& boshqaruv() const { return *_b; }
    QidiruvMaydoni* qidiruvMaydoni() const { return _qidiruv; }
    // The list view now shown; null while the server-error view or the exam is shown.
    RoyxatKorinishAsosi* korinish() const { return _korinish; }
    QScrollArea* royxatMaydoni() const { return _maydon; }
    ExamEkrani* examEkrani() const;

protected:
    bool eventFilter(QObject* obyekt, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void _qur();
    void _mazmun(const RoyxatHolati& h);
    void _qulfIzohlari(const RoyxatHolati& h);
    void _oynalar(const RoyxatHolati& h);
    bool _kalit(QKeyEvent* k);
    void _hlSur(int qadam);
    void _hlOch();
    void _oxirgami();
    void _qisqaRoyxatniTekshir();
    void _qidiruvniQaytar();
    void _joyla();
    RoyxatQismi _qism();

    std::shared_ptr<Reyestr> _reyestr;
    std::shared_ptr<RoyxatBoshqaruv> _b;
    std::shared_ptr<Korinish> _tanlov;
    QWidget* _karkas;
    Sarlavha* _sarlavha;
    QScrollArea* _maydon;
    YupqaAylantirgich* _aylantirgich;
    QWidget* _ichi;
    QWidget* _bannerJoyi;
    // The lock's notices: a verdict that has not reached the server, a journal kept aside.
    QWidget* _hukmJoyi;
    Banner* _hukmBanneri;
    QWidget* _jurnalJoyi;
    Banner* _jurnalBanneri;
    ServerXatosi* _serverXato = nullptr;
    RoyxatKorinishAsosi* _korinish = nullptr;
    std::optional<RoyxatKorinishi> _korinishTuri;
    QidiruvMaydoni* _qidiruv;
    SozlamaOynasi* _sozlama = nullptr;
    TasdiqOynasi* _tasdiq = nullptr;
    ToastKorinishi* _toast = nullptr;
    QPointer<QWidget> _exam;
    QString _examdagi;
    std::optional<RoyxatHolati> _oldingi;
    std::optional<KorinishTanlovi> _oldingiTanlov;
    int _oldingiEn = -1;
    bool _korsatilgan = false;
    bool _tekshiruvKutilmoqda = false;
};

}  // namespace zumrak
