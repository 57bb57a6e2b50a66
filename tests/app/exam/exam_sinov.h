#pragma once

// Scripted stand-ins for the exam controller's collaborators, and a fixture that runs one exam
// on virtual time with a real exam lock over a scripted host.

#include "app/core/soat.h"
#include "app/exam/exam_boshqaruvi.h"
#include "app/exam/exam_rad.h"
#include "app/platforma/platforma_qulf_kanali.h"
#include "app/platforma/qulf_jurnali.h"
#include "ortaq/virtual_vaqt.h"
#include "../platforma/sinov_host.h"

#include <gtest/gtest.h>

#include <deque>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace zumrak::sinov {

// Replies of one operation, in call order. A call with nothing queued waits until the test
// ends: then `bekorQil` ends it.
template <class T>
struct Navbat {
    std::deque<Tamomlovchi<T>> javoblar;
    // Every reply handed to a caller, given or not.
    std::vector<Tamomlovchi<T>> berilgan;

    void qiymat(T v) {
        Tamomlovchi<T> t;
        t.tugat(std::move(v));
        javoblar.push_back(t);
    }
    template <class E>
    void xato(E e) {
        Tamomlovchi<T> t;
        t.xatoBilanTugat(std::make_exception_ptr(std::move(e)));
        javoblar.push_back(t);
    }
    // A reply the test releases later.
    Tamomlovchi<T> ushla() {
        Tamomlovchi<T> t;
        javoblar.push_back(t);
        return t;
    }
    Tamomlovchi<T> ol() {
        Tamomlovchi<T> t;
        if (!javoblar.empty()) {
            t = javoblar.front();
            javoblar.pop_front();
        }
        berilgan.push_back(t);
        return t;
    }
    // Ends every reply a caller still waits for with `xato`; the ones already given stay. True
    // when one was still open.
    bool bekorQil(const std::exception_ptr& xato) {
        bool bor = false;
        for (Tamomlovchi<T>& t : berilgan) bor |= t.xatoBilanTugat(xato);
        return bor;
    }
};

inline AloqaXatosi oflayn() { return AloqaXatosi(AloqaXatoTuri::oflayn, QStringLiteral("yo'q")); }
inline AloqaXatosi serverXato() {
    return AloqaXatosi(AloqaXatoTuri::server, QStringLiteral("502"));
}

// The server's times are stamped when a reply is delivered, as a real server would: a reply
// without `serverNow` gets the current time, a question without a deadline gets one counted
// from then.
inline void muhrla(ExamSavoli& s) {
    if (!s.deadlineAt.isValid() && !s.muddatsiz)
        s.deadlineAt = Soat::hozir().addMSecs(s.readMs + s.answerMs);
}
inline void muhrla(ExamUrinishi& u) {
    if (!u.serverNow.isValid()) u.serverNow = Soat::hozir();
    if (u.question) muhrla(*u.question);
}
inline void muhrla(JavobNatijasi& j) {
    if (!j.serverNow.isValid()) j.serverNow = Soat::hozir();
}
template <class T>
void muhrla(T&) {}

class SinovManba final : public ExamManba {
public:
    QCoro::Task<ExamUrinishi> boshla(QString studentId) override {
        return javobBer(boshlash, "boshla " + studentId);
    }
    QCoro::Task<ExamUrinishi> savol(QString attemptId) override {
        return javobBer(savollar, "savol " + attemptId);
    }
    QCoro::Task<JavobNatijasi> javob(QString, QString questionId, int optionIndex) override {
        return javobBer(javoblar, "javob " + questionId + " " + QString::number(optionIndex));
    }
    QCoro::Task<JavobNatijasi> nutqJavob(QString, QString questionId,
                                         QString givenAnswer) override {
        return javobBer(javoblar, "nutqJavob " + questionId + " " + givenAnswer);
    }
    QCoro::Task<std::optional<ExamNatijasi>> tugat(QString,
                                                   std::optional<QString> reason) override {
        tugatishVaqtlari.push_back(Soat::hozir());
        return javobBer(tugatishlar, "tugat " + reason.value_or(QStringLiteral("-")));
    }
    QCoro::Task<ExamUrinishi> holat(QString attemptId) override {
        return javobBer(holatlar, "holat " + attemptId);
    }
    QCoro::Task<> qaytaOch(QString studentId) override {
        chaqiruvlar.push_back("qaytaOch " + studentId.toStdString());
        co_return;
    }

    // The test is over: every request still waiting fails as if the station went offline, so
    // the coroutines behind it finish (a frame left suspended for good is a leak).
    bool ochiqlariniBekorQil() {
        const auto xato = std::make_exception_ptr(
            AloqaXatosi(AloqaXatoTuri::oflayn, QStringLiteral("sinov tugadi")));
        bool bor = boshlash.bekorQil(xato);
        bor |= savollar.bekorQil(xato);
        bor |= holatlar.bekorQil(xato);
        bor |= javoblar.bekorQil(xato);
        bor |= tugatishlar.bekorQil(xato);
        return bor;
    }

    int sanoq(const std::string& boshi) const {
        int n = 0;
        for (const auto& c : chaqiruvlar) n += c.rfind(boshi, 0) == 0;
        return n;
    }

    Navbat<ExamUrinishi> boshlash, savollar, holatlar;
    Navbat<JavobNatijasi> javoblar;
    Navbat<std::optional<ExamNatijasi>> tugatishlar;
    std::vector<std::string> chaqiruvlar;
    std::vector<QDateTime> tugatishVaqtlari;

private:
    template <class T>
    QCoro::Task<T> javobBer(Navbat<T>& n, const QString& chaqiruv) {
        chaqiruvlar.push_back(chaqiruv.toStdString());
        return yetkaz(n.ol());
    }
    template <class T>
    static QCoro::Task<T> yetkaz(Tamomlovchi<T> t) {
        T v = co_await t;
        muhrla(v);
        co_return v;
    }
};

// Each reading waits until the test ends it.
class SinovOvoz final : public Ovoz {
public:
    QCoro::Task<OvozNatija> oqi(QString matn, QString) override {
        matnlar.push_back(matn);
        Tamomlovchi<OvozNatija> t;
        kutilayotgan.push_back(t);
        co_return co_await t;
    }
    QCoro::Task<> toxtat() override {
        ++toxtatishlar;
        co_return;
    }
    // The test is over: every reading still going ends as stopped.
    bool ochiqlariniBekorQil() {
        bool bor = false;
        for (auto& t : kutilayotgan) bor |= t.tugat(OvozToxtatildi{});
        return bor;
    }
    QStringList matnlar;
    std::vector<Tamomlovchi<OvozNatija>> kutilayotgan;
    int toxtatishlar = 0;
};

// Each listening waits until the test ends it; a newer one or `bekor` ends it as cancelled.
class SinovNutq final : public Nutq {
public:
    QCoro::Task<NutqNatija> tingla(QStringList variantlar,
                                   std::chrono::milliseconds muddat) override {
        if (!kutilayotgan.empty()) kutilayotgan.back().tugat(NutqBekor{});
        grammatikalar.push_back(variantlar);
        muddatlar.push_back(muddat.count());
        Tamomlovchi<NutqNatija> t;
        kutilayotgan.push_back(t);
        co_return co_await t;
    }
    QCoro::Task<> bekor() override {
        if (!kutilayotgan.empty()) kutilayotgan.back().tugat(NutqBekor{});
        co_return;
    }
    // Ends the latest listening.
    void tugat(NutqNatija n) { kutilayotgan.back().tugat(std::move(n)); }
    // The test is over: every listening still going ends as cancelled.
    bool ochiqlariniBekorQil() {
        bool bor = false;
        for (auto& t : kutilayotgan) bor |= t.tugat(NutqBekor{});
        return bor;
    }
    int soni() const { return static_cast<int>(kutilayotgan.size()); }

    std::vector<QStringList> grammatikalar;
    std::vector<qint64> muddatlar;
    std::vector<Tamomlovchi<NutqNatija>> kutilayotgan;
};

inline const char* fazaNomi(Faza f) {
    switch (f) {
        case Faza::oqish: return "oqish";
        case Faza::javob: return "javob";
        case Faza::tekshirish: return "tekshirish";
        case Faza::togri: return "togri";
        case Faza::notogri: return "notogri";
        case Faza::xato: return "xato";
        case Faza::vaqt: return "vaqt";
        case Faza::oyna: return "oyna";
    }
    return "?";
}

// Public: tables of cases script the fixture through lambdas.
class ExamSinovi : public ::testing::Test {
public:
    void SetUp() override {
        v = VirtualVaqt::ornat();
        host.javob = [this](const kanal::UsulChaqiruvi& c, kanal::UsulJavobi& j) {
            const bool qulf = c.argumentlar["qulf"].mantiqiyYoki(false);
            j.natija(qulf ? qulfYoqilsin : true);
        };
        qulfYarat();
        oquvchi.studentId = QStringLiteral("s1");
        oquvchi.fullName = QStringLiteral("Ali Valiyev");
    }
    void TearDown() override {
        b.reset();
        qulf.reset();
        ochiqJavoblarniYop();
        VaqtManbai::ornat(nullptr);
    }

    // The fakes end what they still hold open, and what waited on it or on a delay runs to its
    // end now, while the time source and the event loop still serve it. What that resumes may
    // ask again (a verdict's delivery retries a few times), and fails the same way, until
    // nothing is left open.
    void ochiqJavoblarniYop() {
        for (int i = 0; i < 100; ++i) {
            bool ochiq = manba->ochiqlariniBekorQil();
            ochiq |= ovoz->ochiqlariniBekorQil();
            ochiq |= nutq->ochiqlariniBekorQil();
            VirtualVaqt::hodisalarniYurgiz();
            ochiq |= v->qolganlariniYurgiz();
            if (!ochiq) break;
        }
    }

    void qulfYarat() {
        qulf.reset();
        jurnal = std::make_shared<XotiraQulfJurnali>();
        qulf = std::make_shared<ExamQulfi>(std::make_shared<PlatformaQulfKanali>(host.messenger),
                                           jurnal);
    }
    // A fresh exam with fresh collaborators, for tables of whole exams in one test.
    void yangila() {
        b.reset();
        ochiqJavoblarniYop();
        qulfYarat();
        host.chaqiruvlar.clear();
        qulfYoqilsin = true;
        manba = std::make_shared<SinovManba>();
        ovoz = std::make_shared<SinovOvoz>();
        nutq = std::make_shared<SinovNutq>();
        radlar.clear();
        yakunlar.clear();
        izlar.clear();
    }

    void yarat() {
        b = std::make_unique<ExamBoshqaruvi>(
            manba, nutq, oquvchi, ovoz, qulf, [this](QString m) { radlar.push_back(m); },
            [this](ExamYakuni y) { yakunlar.push_back(y); });
        QObject::connect(b.get(), &ExamBoshqaruvi::ozgardi, [this] { yozibOl(); });
    }

    // Every distinct phase the view could have seen, as "bosqich/faza".
    void yozibOl() {
        std::string s;
        switch (b->bosqich()) {
            case ExamBosqich::sanoq: s = "sanoq"; break;
            case ExamBosqich::savol: s = std::string(fazaNomi(b->faza())); break;
            case ExamBosqich::yopildi: s = "yopildi"; break;
            case ExamBosqich::natija: s = "natija"; break;
        }
        if (b->bosqich() == ExamBosqich::savol && b->savol()) s += std::to_string(b->savol()->number);
        if (izlar.empty() || izlar.back() != s) izlar.push_back(s);
    }

    static ExamSavoli tanlovSavoli(int n, int jami = 2) {
        ExamSavoli s;
        s.id = QStringLiteral("q%1").arg(n);
        s.number = n;
        s.total = jami;
        s.prompt = QStringLiteral("kitob");
        s.options = {QStringLiteral("book"), QStringLiteral("pen"), QStringLiteral("cup")};
        s.speakText = QStringLiteral("book");
        s.readMs = 2000;
        s.answerMs = 10000;
        return s;
    }
    static ExamSavoli nutqSavoli(int n, int jami = 2) {
        ExamSavoli s = tanlovSavoli(n, jami);
        s.hideText = true;
        s.sttOptions = {QStringLiteral("book"), QStringLiteral("a book")};
        return s;
    }
    static ExamUrinishi jonli(const ExamSavoli& s, int jami = 2) {
        ExamUrinishi u;
        u.attemptId = QStringLiteral("a1");
        u.status = QStringLiteral("JARAYONDA");
        u.totalQuestions = jami;
        u.answeredCount = s.number - 1;
        u.questionState = SavolHolati::jonli;
        u.question = s;
        return u;
    }
    static ExamUrinishi berilmagan(int javoblar = 0, int jami = 2) {
        ExamUrinishi u;
        u.attemptId = QStringLiteral("a1");
        u.status = QStringLiteral("JARAYONDA");
        u.totalQuestions = jami;
        u.answeredCount = javoblar;
        u.questionState = SavolHolati::berilmagan;
        return u;
    }
    static ExamNatijasi natija(bool otdi, std::optional<QString> sabab = std::nullopt) {
        ExamNatijasi r;
        r.otdi = otdi;
        r.reason = sabab;
        r.correctCount = otdi ? 2 : 0;
        r.totalQuestions = 2;
        r.durationSec = 41;
        if (otdi) r.next = KeyingiQadam{4, QStringLiteral("LUGAT"), QStringLiteral("Food")};
        return r;
    }
    static JavobNatijasi hukm(bool togri, bool tanildi = true, bool kech = false) {
        JavobNatijasi j;
        j.recognized = tanildi;
        j.isCorrect = togri;
        j.late = kech;
        return j;
    }
    static JavobNatijasi oxirgiHukm(const ExamNatijasi& r) {
        JavobNatijasi j = hukm(r.otdi);
        j.status = r.otdi ? QStringLiteral("OTDI") : QStringLiteral("YIQILDI");
        j.result = r;
        return j;
    }
    static ExamUrinishi tugagan(const ExamNatijasi& r) {
        ExamUrinishi u = berilmagan(r.correctCount);
        u.questionState.reset();
        u.status = r.otdi ? QStringLiteral("OTDI") : QStringLiteral("YIQILDI");
        u.result = r;
        return u;
    }

    // Starts the exam with the attempt `u` and runs the countdown; the first question's
    // reading is then outstanding.
    void boshlaVaBirinchiSavol(const ExamSavoli& birinchi) {
        manba->boshlash.qiymat(berilmagan());
        manba->savollar.qiymat(jonli(birinchi));
        yarat();
        b->boshla();
        v->oldinga(ExamVaqt::sanoq);
    }
    // Ends the current reading as finished.
    void oqibBoldi() {
        ovoz->kutilayotgan.back().tugat(OqibBolindi{});
        v->oldinga(0);
    }

    std::vector<bool> qulfYoqlari() const {
        std::vector<bool> r;
        for (const auto& c : host.chaqiruvlar)
            if (c.usul == "yoq") r.push_back(c.argumentlar["qulf"].mantiqiyYoki(false));
        return r;
    }

    std::shared_ptr<VirtualVaqt> v;
    SinovHost host{PlatformaQulfKanali::kanalNomi};
    bool qulfYoqilsin = true;
    std::shared_ptr<XotiraQulfJurnali> jurnal;
    std::shared_ptr<ExamQulfi> qulf;
    std::shared_ptr<SinovManba> manba = std::make_shared<SinovManba>();
    std::shared_ptr<SinovOvoz> ovoz = std::make_shared<SinovOvoz>();
    std::shared_ptr<SinovNutq> nutq = std::make_shared<SinovNutq>();
    Oquvchi oquvchi;
    std::unique_ptr<ExamBoshqaruvi> b;
    std::vector<QString> radlar;
    std::vector<ExamYakuni> yakunlar;
    std::vector<std::string> izlar;
};

}  // namespace zumrak::sinov
