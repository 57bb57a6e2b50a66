#pragma once

#include "app/core/korinish_tanlovi.h"
#include "app/exam/exam_holati.h"
#include "app/exam/exam_yakuni.h"
#include "app/exam/savol_qoidalari.h"
#include "app/royxat/oquvchi.h"
#include "app/royxat/royxat_sahifasi.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace zumrak {

class ExamBoshqaruvi;
class NutqXatosiPardasi;
class ToastKorinishi;
class UzildiPardasi;

// The student's screen for one exam. It builds one exam controller from the registry's
// services for its whole life, starts it, and shows the countdown, the question view or the
// result, with the speech-error panel, the lost-connection overlay and the toast over them.
// While it exists no key reaches anything else: Escape shows the toast, Enter leaves the
// result, Tab and Space move between and press its own buttons, every other key is swallowed.
class ExamEkrani : public QWidget {
    Q_OBJECT
public:
    ExamEkrani(Oquvchi oquvchi, Qoidalar qoidalar, std::function<void(ExamYakuni)> yopilganda,
               std::function<void(QString)> radEtilganda, QWidget* ota = nullptr);
    ~ExamEkrani() override;

    ExamBoshqaruvi& boshqaruvi() const { return *_b; }
    TaymerKorinishi taymer() const { return _taymer; }
    SpeakingKorinishi speaking() const { return _speaking; }
    AsosiyKorinish asosiyTuri() const { return _tur; }
    QWidget* asosiy() const { return _asosiy; }
    NutqXatosiPardasi* nutqXatosi() const { return _nutqXatosi; }
    UzildiPardasi* uzildi() const { return _uzildi; }
    ToastKorinishi* toast() const { return _toast; }

    static constexpr int toastPastdan = 48;

protected:
    bool eventFilter(QObject* obyekt, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void _qayta();
    void _asosiyniQur(const ExamHolati& h, AsosiyKorinish tur);
    void _ustQatlamlar(const ExamHolati& h);
    bool _tugma(QKeyEvent* k, QObject* obyekt);

    Oquvchi _oquvchi;
    Qoidalar _qoidalar;
    TaymerKorinishi _taymer = TaymerKorinishi::halqa;
    SpeakingKorinishi _speaking = SpeakingKorinishi::personaj;
    std::unique_ptr<ExamBoshqaruvi> _b;
    ExamAmallari _amallar;

    AsosiyKorinish _tur = AsosiyKorinish::sanoq;
    QString _asosiyKaliti;
    QWidget* _asosiy = nullptr;
    NutqXatosiPardasi* _nutqXatosi = nullptr;
    UzildiPardasi* _uzildi = nullptr;
    ToastKorinishi* _toast = nullptr;
};

}  // namespace zumrak
