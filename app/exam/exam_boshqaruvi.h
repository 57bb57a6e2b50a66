#pragma once

#include "app/core/aloqa_xatosi.h"
#include "app/core/toast.h"
#include "app/core/vaqt_manbai.h"
#include "app/core/vazifa.h"
#include "app/exam/exam_manba.h"
#include "app/exam/exam_vaqt.h"
#include "app/exam/exam_yakuni.h"
#include "app/platforma/exam_qulfi.h"
#include "app/platforma/nutq.h"
#include "app/platforma/ovoz.h"
#include "app/royxat/oquvchi.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace zumrak {

// The phrases a speaking question listens for: its recogniser options, else its variants.
QStringList savolGrammatikasi(const ExamSavoli& savol);

// The question an interrupted exam continues from: the current one, or the next once the current
// one is counted (right, or wrong with the attempt going on); without a question, the one after
// those answered.
int davomRaqami(const std::optional<ExamSavoli>& savol, Faza faza,
                const std::optional<ExamUrinishi>& urinish);

// The step before the first question that is under way; a start past its deadline names it.
enum class BoshlashQadami { oldingiHukm, boshlash, qulf, tayyor };

// Runs one exam for one student, from the countdown to the result view. Headless: the exam
// screen reads its state and calls its operations; `ozgardi` fires on every change and tick.
class ExamBoshqaruvi : public QObject {
    Q_OBJECT
public:
    ExamBoshqaruvi(std::shared_ptr<ExamManba> manba, std::shared_ptr<Nutq> nutq, Oquvchi oquvchi,
                   std::shared_ptr<Ovoz> ovoz, std::shared_ptr<ExamQulfi> qulf,
                   std::function<void(QString)> radEtilganda,
                   std::function<void(ExamYakuni)> yopilganda, QObject* ota = nullptr);
    ~ExamBoshqaruvi() override;

    // Operations of the views.
    void boshla();
    void tanla(int indeks);
    void mikBosildi();
    void toastKorsat();
    void natijadanChiq(bool davom, bool qayta = false);
    void dispose();

    // State.
    const Oquvchi& oquvchi() const { return _oquvchi; }
    ExamBosqich bosqich() const { return _bosqich; }
    const std::optional<ExamUrinishi>& urinish() const { return _urinish; }
    const std::optional<ExamSavoli>& savol() const { return _savol; }
    Faza faza() const { return _faza; }
    int savolTartibi() const { return _savolTartibi; }
    std::optional<int> tanlangan() const { return _tanlangan; }
    bool ovozliJavob() const { return _ovozliJavob; }
    bool tinglanmoqda() const { return _tinglanmoqda; }
    std::optional<NutqXato> nutqXato() const { return _nutqXato; }
    std::optional<AloqaXatoTuri> uzilish() const { return _uzilish; }
    const std::optional<Toast>& toast() const { return _toast; }
    const std::optional<ExamYakuni>& yakun() const { return _yakun; }
    bool yopilgan() const { return _yopilgan; }

    // Derived values, computed from stored times on each call.
    int sanoqRaqami() const;
    qint64 qolganMs() const;
    double oqishUlushi() const;
    qint64 oqishOtganMs() const;
    bool tanilmadi() const;
    qint64 natijaQoldiMs() const;
    int davomiylikSoniya() const;
    // While the start waits for a verdict of an earlier exam to reach the server, past the
    // first moments: why it has not got there yet, empty while it is being sent. Nothing
    // otherwise.
    std::optional<QString> oldingiHukm() const;
    // When the result view began (the confetti's seed).
    const QDateTime& natijaVaqti() const { return _natijaVaqti; }

    // Sends a verdict the lock keeps ("oyna", "vaqt") as the attempt's finish. A refusal is
    // passed on as HukmRadEtildi for the lock to judge; `natijada` gets the finish's result.
    static HukmYuboruvchi qulfHukminiYubor(
        std::shared_ptr<ExamManba> manba, std::function<void(const ExamNatijasi&)> natijada = {});

    // The refusal of a start whose step was still under way at the deadline.
    static QString muddatRadi(BoshlashQadami qadam);

Q_SIGNALS:
    void ozgardi();

private:
    using JavobYuboruvchi = std::function<QCoro::Task<JavobNatijasi>()>;

    // A failure of a server exchange that is neither a connection error nor a refusal (a
    // broken reply, a fault of ours): reported, and then handled as the server failing.
    static AloqaXatoTuri _kutilmagan(const char* qayerda, const std::exception& e);

    QDateTime _hozir() const;
    void _xabarBer();
    void _taymer(qint64 ms, std::function<void()> ish);

    // Background work that needs nothing of the controller, so it may outlive it.
    static QCoro::Task<> _jimTugat(std::shared_ptr<ExamManba> manba, QString examId);
    static QCoro::Task<> _qulfniOch(std::shared_ptr<ExamQulfi> qulf);
    static QCoro::Task<> _ovozniToxtat(std::shared_ptr<Ovoz> ovoz);

    // The sender this exam's verdicts go through; their result lands in `_hukmNatijasi`.
    HukmYuboruvchi _hukmYuboruvchi() const;
    QCoro::Task<> _serverdaBoshla();
    QCoro::Task<bool> _boshlashQadamlari();
    void _boshlashMuddatiOtdi();
    void _radEt(const QString& matn);
    QCoro::Task<> _sanoqTugadi();
    QCoro::Task<> _qaytaBoshla();
    void _uzilganYakun(int savolRaqami, std::optional<QString> xabar = std::nullopt);
    QCoro::Task<> _savolSora();
    void _urinishQabul(const ExamUrinishi& u);
    void _savolBer(const ExamSavoli& q);
    QCoro::Task<> _oqi(ExamSavoli q, int n);
    void _javobga();
    void _tingla(const ExamSavoli& q, int n);
    QCoro::Task<> _tinglashNatijasi(ExamSavoli q, int n, int m, QStringList grammatika,
                                    qint64 muddat);
    void _tinglashniToxtat();
    void _javobYubor(const ExamSavoli& q, JavobYuboruvchi yubor, bool ovozli,
                     std::optional<int> indeks);
    QCoro::Task<> _hukmniKut(ExamSavoli q, JavobYuboruvchi yubor, int n);
    void _hisoblandi(bool togri, int n, std::function<void()> keyin);
    void _hukmdanKeyin(const JavobNatijasi& hukm);
    std::optional<bool> _hisoblanganTogrimi(const ExamUrinishi& u) const;
    void _tik();
    void _oqishChegarasi();
    void _nutqsizChegara();
    QCoro::Task<> _yurakUrishi();
    void _vaqtTugadi();
    void _yiqil(Faza f);
    void _qulfOzgardi();
    void _uzildi(AloqaXatoTuri turi);
    void _qaytaUlanishniBoshla();
    QCoro::Task<> _qaytaOqi();
    void _yop();
    void _yakunla(ExamYakuni y);
    QCoro::Task<> _natijaga(ExamYakuni y);
    ExamNatijasi _mahalliyNatija(const ExamYakuni& y) const;

    std::shared_ptr<ExamManba> _manba;
    std::shared_ptr<Nutq> _nutq;
    Oquvchi _oquvchi;
    std::shared_ptr<Ovoz> _ovoz;
    std::shared_ptr<ExamQulfi> _qulf;
    std::function<void(QString)> _radEtilganda;
    std::function<void(ExamYakuni)> _yopilganda;

    ExamBosqich _bosqich = ExamBosqich::sanoq;
    std::optional<ExamUrinishi> _urinish;
    std::optional<ExamSavoli> _savol;
    Faza _faza = Faza::oqish;
    int _savolTartibi = 0;
    std::optional<int> _tanlangan;
    bool _ovozliJavob = false;
    bool _tinglanmoqda = false;
    std::optional<NutqXato> _nutqXato;
    std::optional<AloqaXatoTuri> _uzilish;
    std::optional<Toast> _toast;
    std::optional<ExamYakuni> _yakun;

    bool _yopilgan = false;
    bool _boshlangan = false;
    BoshlashQadami _boshlashQadami = BoshlashQadami::oldingiHukm;
    bool _yangiUrinish = false;   // the start made a fresh attempt (not a resumed one)
    bool _qaytaBoshlandi = false; // an attempt cut off before its first question was taken up
    // Since when speech has not worked on an untimed question (the question ends after a while).
    std::optional<QDateTime> _nutqsizBoshi;
    QDateTime _sanoqBoshi;
    QDateTime _boshlanganVaqt;
    QDateTime _fazaBoshi;
    qint64 _qotganMs = 0;
    std::optional<QDateTime> _tanilmadiVaqti;
    QDateTime _oxirgiAloqa;
    bool _yurakKetmoqda = false;
    bool _qaytaOqilmoqda = false;
    bool _savolRadEtildi = false;  // the last question fetch was refused
    int _tinglashTartibi = 0;
    int _signalYoqSoni = 0;
    std::optional<ExamNatijasi> _oxirgiNatija;
    QDateTime _natijaVaqti;
    bool _natijadanChiqildi = false;
    bool _tashlandi = false;
    int _toastTartibi = 0;
    // The result of the finish a verdict of this exam was delivered with.
    std::shared_ptr<std::optional<ExamNatijasi>> _hukmNatijasi =
        std::make_shared<std::optional<ExamNatijasi>>();
    ServerSoati _serverSoati;
    Tamomlovchi<bool> _serverdaBoshlash;

    Taymer _tikTaymer;
    Taymer _qaytaUlanishTaymer;
    Taymer _toastTaymer;
    Taymer _natijaTikTaymer;
    Taymer _natijaAvtoTaymer;
    std::map<int, Taymer> _taymerlar;
    int _taymerRaqami = 0;
    QMetaObject::Connection _qulfUlanishi;
    Tirik _tirik;
};

}  // namespace zumrak
