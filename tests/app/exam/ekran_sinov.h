#pragma once

// Support for the exam screen's tests: the exam fixture with the registry filled with its fakes,
// scripted moments of an exam for the views, and pictures of what they show.

#include "app/core/korinish.h"
#include "app/core/reyestr.h"
#include "app/exam/exam_ekrani.h"
#include "app/exam/exam_holati.h"
#include "app/karkas/yozuv.h"
#include "app/theme/rang.h"
#include "app/theme/shriftlar.h"
#include "exam_sinov.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QWidget>

#include <memory>

namespace zumrak::sinov {

// Every text a person sees on `w`: the lines of each visible Yozuv and the names of the
// visible widgets that paint their own text (pills, chips, painted labels).
inline QStringList koringanMatnlar(const QWidget* w) {
    QStringList m;
    for (const QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(w))
            continue;
        if (auto* y = qobject_cast<const Yozuv*>(c)) {
            if (!y->matn().isEmpty())
                m << y->matn();
        } else if (!c->accessibleName().isEmpty()) {
            m << c->accessibleName();
        }
    }
    return m;
}

// The widget's picture as it is now.
inline QImage surat(QWidget& w, qreal dpr = 1) {
    QImage r(w.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    r.setDevicePixelRatio(dpr);
    r.fill(rang::sahifa);
    w.render(&r);
    return r;
}

// Saved under <test program folder>/ekranlar for a person to look at.
inline QString suratniSaqla(const QImage& r, const QString& nom) {
    const QString papka = QCoreApplication::applicationDirPath() + QStringLiteral("/ekranlar");
    QDir().mkpath(papka);
    const QString fayl = papka + QLatin1Char('/') + nom + QStringLiteral(".png");
    r.save(fayl);
    return fayl;
}

// The exam fixture with fonts, and a registry whose services are the fixture's fakes.
class EkranSinovi : public ExamSinovi {
public:
    void SetUp() override {
        ASSERT_TRUE(shriftlarniYukla());
        ExamSinovi::SetUp();
        oquvchi.fullName = QStringLiteral("Karimova Dilnoza");
        oquvchi.step = Qadam{3, QadamTuri::lugat, QStringLiteral("Food and drinks"), 10};
        reyestrniQur();
    }
    void TearDown() override {
        ekran.reset();
        Reyestr::ornat(nullptr);
        ExamSinovi::TearDown();
    }

    // The registry over the current fakes (again after `yangila`).
    void reyestrniQur() {
        reyestr = std::make_shared<Reyestr>();
        reyestr->almashtir(examManbaProvider, std::shared_ptr<ExamManba>(manba));
        reyestr->almashtir(nutqProvider, std::shared_ptr<Nutq>(nutq));
        reyestr->almashtir(ovozProvider, std::shared_ptr<Ovoz>(ovoz));
        reyestr->almashtir(examQulfiProvider, qulf);
        korinish = std::make_shared<Korinish>(std::make_shared<XotiraOmbor>());
        reyestr->almashtir(korinishProvider, korinish);
        Reyestr::ornat(reyestr);
    }

    void tanlov(TaymerKorinishi t, SpeakingKorinishi s) {
        korinish->tanla(KorinishTanlovi().copyWith(t, s));
        v->oldinga(0);
    }

    // Builds the screen as the tester screen does; the controller starts at once.
    ExamEkrani& ekranQur(QSize olcham = {1280, 720}) {
        ekran = std::make_unique<ExamEkrani>(
            oquvchi, qoidalar, [this](ExamYakuni y) { ekranYakunlari.push_back(y); },
            [this](QString m) { ekranRadlari.push_back(m); });
        ekran->resize(olcham);
        ekran->show();
        v->oldinga(0);
        return *ekran;
    }

    std::shared_ptr<Reyestr> reyestr;
    std::shared_ptr<Korinish> korinish;
    Qoidalar qoidalar{2, 20};
    std::unique_ptr<ExamEkrani> ekran;
    std::vector<ExamYakuni> ekranYakunlari;
    std::vector<QString> ekranRadlari;
};

// --- scripted moments ----------------------------------------------------------------------

inline Oquvchi namunaOquvchi() {
    Oquvchi o;
    o.studentId = QStringLiteral("s7");
    o.fullName = QStringLiteral("Karimova Dilnoza");
    o.step = Qadam{3, QadamTuri::lugat, QStringLiteral("Food and drinks"), 10};
    return o;
}

inline ExamSavoli namunaSavol(int n = 3, int jami = 10) {
    ExamSavoli s;
    s.id = QStringLiteral("q%1").arg(n);
    s.number = n;
    s.total = jami;
    s.type = SavolTuri::boshJoy;
    s.prompt = QStringLiteral("I ___ a student at this school.");
    s.options = {QStringLiteral("am"), QStringLiteral("is"), QStringLiteral("are"),
                 QStringLiteral("be")};
    s.speakText = QStringLiteral("I am a student at this school.");
    s.readMs = 3000;
    s.answerMs = 20000;
    return s;
}

inline ExamSavoli namunaNutqSavoli(int n = 4, int jami = 10) {
    ExamSavoli s = namunaSavol(n, jami);
    s.id = QStringLiteral("n%1").arg(n);
    s.type = SavolTuri::ayting;
    s.hideText = true;
    s.prompt = QStringLiteral("Good morning, teacher!");
    s.options = {QStringLiteral("Good morning, teacher!")};
    s.sttOptions = s.options;
    s.readMs = 4200;
    return s;
}

inline ExamUrinishi namunaUrinish(const ExamSavoli& s, int xatolar = 2) {
    ExamUrinishi u;
    u.attemptId = QStringLiteral("a1");
    u.status = QStringLiteral("JARAYONDA");
    u.totalQuestions = s.total;
    u.answeredCount = s.number - 1;
    u.maxMistakes = xatolar;
    u.questionState = SavolHolati::jonli;
    u.question = s;
    return u;
}

// A moment of a question in phase `f` with `qolganMs` left.
inline ExamHolati savolOni(const ExamSavoli& s, Faza f, qint64 qolganMs = 14200) {
    ExamHolati h;
    h.oquvchi = namunaOquvchi();
    h.bosqich = ExamBosqich::savol;
    h.faza = f;
    h.savol = s;
    h.urinish = namunaUrinish(s);
    h.qolganMs = f == Faza::oqish ? s.answerMs : qolganMs;
    h.oqishUlushi = f == Faza::oqish ? 0.45 : 1;
    h.oqishOtganMs = f == Faza::oqish ? 1900 : 4200;
    if (f != Faza::oqish && f != Faza::javob && !s.hideText)
        h.tanlangan = 0;
    if (f == Faza::xato && !s.hideText)
        h.tanlangan = 2;
    if (f == Faza::vaqt)
        h.qolganMs = 0;
    return h;
}

inline ExamNatijasi namunaNatija(bool otdi) {
    ExamNatijasi n;
    n.otdi = otdi;
    n.correctCount = otdi ? 10 : 6;
    n.totalQuestions = 10;
    n.durationSec = 148;
    if (otdi)
        n.next = KeyingiQadam{4, QStringLiteral("SHADOWING"), QStringLiteral("Daily routines")};
    else
        n.reason = QStringLiteral("xato");
    return n;
}

inline ExamHolati natijaOni(const ExamNatijasi& n, qint64 qoldiMs = 9400) {
    ExamHolati h;
    h.oquvchi = namunaOquvchi();
    h.bosqich = ExamBosqich::natija;
    h.faza = n.otdi ? Faza::togri : Faza::xato;
    ExamYakuni y;
    y.otdi = n.otdi;
    y.natija = n;
    h.yakun = y;
    h.natijaQoldiMs = qoldiMs;
    h.davomiylikSoniya = n.durationSec.value_or(0);
    h.natijaVaqti = QDateTime::fromMSecsSinceEpoch(1765774800123, Qt::UTC);
    return h;
}

}  // namespace zumrak::sinov
