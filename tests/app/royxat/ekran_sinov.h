#pragma once

// The tester screen on virtual time, against a list service that answers from a list of rows
// (filtered, searched and paged as the server does) or with the failure the test sets, and an
// exam service whose reopen the test answers by hand.

#include "app/core/aloqa_xatosi.h"
#include "app/core/fayl_ombor.h"
#include "app/core/korinish.h"
#include "app/core/reyestr.h"
#include "app/core/stansiya.h"
#include "app/exam/exam_manba.h"
#include "app/exam/exam_rad.h"
#include "app/platforma/nutq.h"
#include "app/platforma/ovoz.h"
#include "app/royxat/royxat_boshqaruv.h"
#include "app/core/ism.h"
#include "app/karkas/yozuv.h"
#include "app/karkas/yupqa_aylantirgich.h"
#include "app/royxat/parda.h"
#include "app/royxat/tester_ekrani.h"
#include "app/theme/tashqi_soya.h"
#include "app/theme/shriftlar.h"

#include "ortaq/kutib_ol.h"
#include "ortaq/virtual_vaqt.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace zumrak::sinov {

class RoyxatManbai : public TesterManba {
public:
    QCoro::Task<RoyxatSahifasi> royxat(Filtr filtr, int limit, QString query,
                                       std::optional<QString> kursor) override {
        ++sorovlar;
        oxirgiSorov = query;
        oxirgiKursor = kursor;
        if (kutish) {
            kutayotgan = std::make_shared<Tamomlovchi<RoyxatSahifasi>>();
            kutilganlar.push_back(kutayotgan);
            auto t = kutayotgan;
            co_return co_await *t;
        }
        if (xato) throw AloqaXatosi(*xato, QStringLiteral("sinov"));
        if (radHolati) throw AloqaXatosi::holatdan(*radHolati);
        if (kursor && keyingiXato) throw AloqaXatosi(*keyingiXato, QStringLiteral("sinov"));
        co_return sahifa(filtr, limit, query, kursor);
    }

    RoyxatSahifasi sahifa(Filtr filtr, int limit, const QString& query,
                          const std::optional<QString>& kursor) const {
        QList<Oquvchi> mos;
        const QString q = query.trimmed().toLower();
        for (const Oquvchi& o : qatorlar)
            if ((filtr == Filtr::hammasi || o.filter == filtr) &&
                (q.isEmpty() || o.fullName.toLower().contains(q)))
                mos.append(o);
        RoyxatSahifasi s;
        for (Filtr f : barchaFiltrlar) s.counts[f] = 0;
        for (const Oquvchi& o : qatorlar) {
            ++s.counts[Filtr::hammasi];
            ++s.counts[o.filter];
        }
        s.matched = int(mos.size());
        const int boshi = kursor ? kursor->toInt() : 0;
        const int hajm = sahifaHajmi ? *sahifaHajmi : limit;
        s.items = mos.mid(boshi, hajm);
        if (boshi + hajm < mos.size()) s.nextCursor = QString::number(boshi + hajm);
        s.rules = qoidalar;
        return s;
    }

    QList<Oquvchi> qatorlar;
    // A server that sends fewer rows a page than asked for.
    std::optional<int> sahifaHajmi;
    Qoidalar qoidalar{1, 20};
    std::optional<AloqaXatoTuri> xato;
    // A status the server answers every request with (401 and 403 refuse the station).
    std::optional<int> radHolati;
    // Only the pages after the first fail.
    std::optional<AloqaXatoTuri> keyingiXato;
    bool kutish = false;
    // The latest request held by `kutish`, and all of them.
    std::shared_ptr<Tamomlovchi<RoyxatSahifasi>> kutayotgan;
    std::vector<std::shared_ptr<Tamomlovchi<RoyxatSahifasi>>> kutilganlar;
    int sorovlar = 0;
    QString oxirgiSorov;
    std::optional<QString> oxirgiKursor;
};

class SinovExamManbai : public ExamManba {
public:
    [[noreturn]] static void yoq() { throw std::logic_error("kutilmagan"); }
    // An exam start waits for the test: the exam screen stays on its countdown.
    QCoro::Task<ExamUrinishi> boshla(QString) override { co_return co_await boshlashJavobi; }
    QCoro::Task<ExamUrinishi> savol(QString) override { yoq(); }
    QCoro::Task<JavobNatijasi> javob(QString, QString, int) override { yoq(); }
    QCoro::Task<JavobNatijasi> nutqJavob(QString, QString, QString) override { yoq(); }
    QCoro::Task<std::optional<ExamNatijasi>> tugat(QString id,
                                                   std::optional<QString> sabab) override {
        tugatilganlar.append(id + QLatin1Char(':') + sabab.value_or(QString()));
        if (tugatRadi) throw *tugatRadi;
        co_return std::nullopt;
    }
    QCoro::Task<ExamUrinishi> holat(QString) override { yoq(); }
    QCoro::Task<> qaytaOch(QString studentId) override {
        ochilganlar.append(studentId);
        co_await ochishJavobi;
    }
    QStringList ochilganlar;
    QStringList tugatilganlar;
    // The centre's refusal of every finish, while set.
    std::optional<ExamRad> tugatRadi;
    Tamomlovchi<> ochishJavobi;
    Tamomlovchi<ExamUrinishi> boshlashJavobi;
};

// The exam screen's voice and ears: nothing is ever read aloud or heard until the test ends,
// when every reading ends as stopped and every listening as cancelled.
class JimOvoz final : public Ovoz {
public:
    QCoro::Task<OvozNatija> oqi(QString, QString) override { co_return co_await hech; }
    QCoro::Task<> toxtat() override { co_return; }
    Tamomlovchi<OvozNatija> hech;
};
class JimNutq final : public Nutq {
public:
    QCoro::Task<NutqNatija> tingla(QStringList, std::chrono::milliseconds) override {
        co_return co_await hech;
    }
    QCoro::Task<> bekor() override { co_return; }
    Tamomlovchi<NutqNatija> hech;
};

// The test is over: every request a fake still holds fails as offline, every reading and
// listening ends, so the coroutines behind them finish (a frame left suspended for good is a
// leak).
inline void ochiqlariniBekorQil(RoyxatManbai& royxat, SinovExamManbai& exam,
                                const std::vector<std::shared_ptr<JimOvoz>>& ovozlar,
                                const std::vector<std::shared_ptr<JimNutq>>& nutqlar) {
    const auto xato = std::make_exception_ptr(
        AloqaXatosi(AloqaXatoTuri::oflayn, QStringLiteral("sinov tugadi")));
    for (const auto& t : royxat.kutilganlar) t->xatoBilanTugat(xato);
    exam.ochishJavobi.xatoBilanTugat(xato);
    exam.boshlashJavobi.xatoBilanTugat(xato);
    for (const auto& o : ovozlar) o->hech.tugat(OvozToxtatildi{});
    for (const auto& n : nutqlar) n->hech.tugat(NutqBekor{});
}

inline Oquvchi oquvchi(const QString& id, const QString& ism, TesterKodi kod, bool canStart,
                       Filtr filtr, const QString& chip, std::optional<QString> izoh = {},
                       std::optional<Qadam> qadam = {}, QList<int> navbat = {}) {
    Oquvchi o;
    o.studentId = id;
    o.fullName = ism;
    o.groupName = QStringLiteral("Beginner A1");
    o.code = kod;
    o.canStart = canStart;
    o.filter = filtr;
    o.text = chip;
    o.note = std::move(izoh);
    o.step = std::move(qadam);
    o.queue = std::move(navbat);
    return o;
}

inline Qadam qadam(int n, QadamTuri t, const QString& mavzu, int savollar = 12) {
    return Qadam{n, t, mavzu, savollar};
}

// A waiting list with every kind of row the screens draw differently.
inline QList<Oquvchi> namunaviyRoyxat() {
    QList<Oquvchi> r;
    r << oquvchi("1", QStringLiteral("Karimov Alisher"), TesterKodi::tayyor, true, Filtr::tayyor,
                 QStringLiteral("TAYYOR"), QStringLiteral("Navbatda 2 ta qadam"),
                 qadam(3, QadamTuri::grammatika, QStringLiteral("Present Simple")), {3, 4});
    Oquvchi uz = oquvchi("2", QStringLiteral("Rahimova Zulfiya"), TesterKodi::uzilgan, true,
                         Filtr::uzilgan, QStringLiteral("UZILGAN"),
                         QStringLiteral("5-savoldan davom etadi"),
                         qadam(2, QadamTuri::lugat, QStringLiteral("Oila a'zolari")), {2, 3});
    uz.resume = Davom{4, 10, 5};
    r << uz;
    Oquvchi er = oquvchi("3", QStringLiteral("Toshmatov Jasur"), TesterKodi::ertaga, false,
                         Filtr::bugunEmas, QStringLiteral("YIQILDI"),
                         QStringLiteral("Qayta — ertadan"),
                         qadam(5, QadamTuri::shadowing, QStringLiteral("Daily routine")),
                         {5, 6, 7});
    er.reason = Sabab{5};
    r << er;
    Oquvchi qa = oquvchi("4", QStringLiteral("Yo'ldosheva Oʻgʻiloy"), TesterKodi::qayta, false,
                         Filtr::bugunEmas, QStringLiteral("QAYTA TEST"),
                         QStringLiteral("Planshetda to'liq test"),
                         qadam(4, QadamTuri::speaking, QStringLiteral("My hobby")), {4});
    qa.reason = Sabab{4};
    r << qa;
    r << oquvchi("5", QStringLiteral("Nazarov Bekzod"), TesterKodi::blok, false, Filtr::bugunEmas,
                 QStringLiteral("BLOKLANGAN"), QStringLiteral("To'lov qilinmagan"),
                 qadam(1, QadamTuri::grammatika, QStringLiteral("To be")), {1});
    r << oquvchi("6", QStringLiteral("Abdullayeva Madina"), TesterKodi::yoq, false,
                 Filtr::bugunEmas, QStringLiteral("TASDIQLANGAN"),
                 QStringLiteral("Exam talab qadam yo'q"));
    Oquvchi yq = oquvchi("7", QStringLiteral("Ergasheva Dilnoza"), TesterKodi::tayyor, true,
                         Filtr::tayyor, QStringLiteral("YIQILDI"), std::nullopt,
                         qadam(7, QadamTuri::speaking, QStringLiteral("Travelling")),
                         {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21});
    yq.reason = Sabab{7};
    r << yq;
    r << oquvchi("8",
                 QStringLiteral("Abdurahmonov-Qodirov Sardorbek Anvarbek o'g'li (kichik guruh)"),
                 TesterKodi::tayyor, true, Filtr::tayyor, QStringLiteral("TAYYOR"),
                 QStringLiteral("Navbatda 3 ta qadam"),
                 qadam(12, QadamTuri::shadowing,
                       QStringLiteral("Present Perfect Continuous va uning ishlatilishi")),
                 {12, 13, 14});
    const QStringList ismlar{"Umarov Sherzod", "Qodirova Nilufar", "Ismoilov Doniyor",
                             "Mirzayeva Kamola", "Sobirov Otabek", "Tursunova Sevara",
                             "Haydarov Aziz", "Jo'rayeva Malika", "Olimov Farrux",
                             "Saidova Gulnoza", "Yusupov Javlon", "Ahmedova Shahlo"};
    int n = 9;
    for (const QString& ism : ismlar) {
        r << oquvchi(QString::number(n), ism, TesterKodi::tayyor, true, Filtr::tayyor,
                     QStringLiteral("TAYYOR"), QStringLiteral("Navbatda 1 ta qadam"),
                     qadam(1 + n % 9, static_cast<QadamTuri>(n % 4), QStringLiteral("Unit %1").arg(n)),
                     {1 + n % 9});
        ++n;
    }
    return r;
}

// Layout faults on a page: visible siblings that overlap, a child that sticks out of its parent,
// a text cut short in height. Layers meant to lie over others (shadows, dialogs, the toast, the
// scroll bar) are left out.
inline QStringList ustmaUst(QWidget* ildiz) {
    auto ustdanmi = [](const QWidget* w) {
        return qobject_cast<const OrqaQatlam*>(w) || qobject_cast<const Parda*>(w) ||
               qobject_cast<const YupqaAylantirgich*>(w) || w->objectName() == u"toast" ||
               w->objectName() == u"exam-ekrani" || w->inherits("QScrollBar");
    };
    auto nomi = [](const QWidget* w) {
        return QString::fromUtf8(w->metaObject()->className()) + QLatin1Char('#') +
               w->objectName();
    };
    QStringList xatolar;
    QList<QWidget*> navbat{ildiz};
    while (!navbat.isEmpty()) {
        QWidget* ota = navbat.takeFirst();
        QList<QWidget*> bolalar;
        for (QObject* o : ota->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || !w->isVisible() || w->isWindow()) continue;
            navbat.append(w);
            if (ustdanmi(w) || w->size().isEmpty()) continue;
            bolalar.append(w);
        }
        // A scroll area's viewport holds content taller than itself, and a line edit its own
        // text widgets.
        const bool aylanadi = qobject_cast<QAbstractScrollArea*>(ota->parentWidget()) &&
                              ota == static_cast<QAbstractScrollArea*>(ota->parentWidget())->viewport();
        for (int i = 0; i < bolalar.size(); ++i) {
            if (!aylanadi && !ota->rect().contains(bolalar[i]->geometry()))
                xatolar << nomi(bolalar[i]) + QStringLiteral(" sticks out of ") + nomi(ota);
            for (int j = i + 1; j < bolalar.size(); ++j)
                if (bolalar[i]->geometry().intersects(bolalar[j]->geometry()))
                    xatolar << nomi(bolalar[i]) + QStringLiteral(" overlaps ") + nomi(bolalar[j]);
        }
        if (auto* y = qobject_cast<Yozuv*>(ota); y && !y->size().isEmpty()) {
            if (y->height() + 1 < y->heightForWidth(y->width()))
                xatolar << nomi(y) + QStringLiteral(" cut: ") + y->matn();
        }
    }
    return xatolar;
}

// The page in a registry of its own, on virtual time, shown at the given size.
class EkranSinovi : public ::testing::Test {
protected:
    void SetUp() override {
        // As the root view does: the program's own fonts for every text.
        shriftlarniYukla();
        QApplication::setFont(QFont(shriftOilasi()));
        vaqt = VirtualVaqt::ornat();
        manba->qatorlar = namunaviyRoyxat();
        qurish();
    }
    void TearDown() override {
        yop();
        ochiqlariniBekorQil(*manba, *exam, ovozlar, nutqlar);
        yurgiz();
        vaqt->qolganlariniYurgiz();
        yurgiz();
        vaqt.reset();
        VaqtManbai::ornat(nullptr);
    }

    // A fresh registry and page on the same support folder (a restart).
    void qurish(QSize olcham = {1280, 720}) {
        reyestr = std::make_shared<Reyestr>();
        reyestr->almashtir(testerManbaProvider, std::shared_ptr<TesterManba>(manba));
        reyestr->almashtir(examManbaProvider, std::shared_ptr<ExamManba>(exam));
        ovozlar.push_back(std::make_shared<JimOvoz>());
        nutqlar.push_back(std::make_shared<JimNutq>());
        reyestr->almashtir(ovozProvider, std::shared_ptr<Ovoz>(ovozlar.back()));
        reyestr->almashtir(nutqProvider, std::shared_ptr<Nutq>(nutqlar.back()));
        reyestr->almashtir(korinishOmborProvider,
                           std::shared_ptr<KorinishOmbor>(std::make_shared<FaylOmbor>(papka.path())));
        reyestr->almashtir(stansiyaProvider,
                           std::make_shared<QString>(QStringLiteral("1-xona, 3-kompyuter")));
        if (qoshimcha) qoshimcha(*reyestr);
        // The exam screen takes its services from the process's registry, as in the program.
        Reyestr::ornat(reyestr);
        ekran = std::make_unique<TesterEkrani>(reyestr);
        ekran->resize(olcham);
        ekran->show();
        QApplication::setActiveWindow(ekran.get());
        yurgiz();
    }
    void yop() {
        ekran.reset();
        Reyestr::ornat(nullptr);
        reyestr.reset();
        yurgiz();
    }

    static void yurgiz() {
        for (int i = 0; i < 3; ++i) VirtualVaqt::hodisalarniYurgiz();
    }
    void oldinga(qint64 ms) {
        vaqt->oldinga(ms);
        yurgiz();
    }

    RoyxatBoshqaruv& b() { return ekran->boshqaruv(); }
    const RoyxatHolati& h() { return b().holat(); }
    QString toast() { return h().toast ? h().toast->xabar : QString(); }
    std::shared_ptr<Korinish> tanlov() { return reyestr->oqi(korinishProvider); }
    void korinishTanla(RoyxatKorinishi k) {
        auto t = tanlov();
        yolgaQoy(t->tanla(t->joriy().copyWith(k)));
        yurgiz();
    }

    template <class T = QWidget>
    T* top(const QString& kalit) {
        return ekran->findChild<T*>(kalit);
    }
    template <class T = QWidget>
    T* korinadigan(const QString& kalit) {
        for (T* w : ekran->findChildren<T*>(kalit))
            if (w->isVisible()) return w;
        return nullptr;
    }

    // A key as the platform delivers it: to the focus widget, else to the window.
    QWidget* fokus() {
        QWidget* f = QApplication::focusWidget();
        return f && f->window() == ekran.get() ? f : nullptr;
    }
    void tugma(Qt::Key kalit, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(fokus() ? fokus() : ekran.get(), kalit, m);
        yurgiz();
    }
    void harf(char c, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(fokus() ? fokus() : ekran.get(), c, m);
        yurgiz();
    }
    // A click as the platform delivers it: to the innermost widget under the point.
    void bos(QWidget* w, QPoint joy = {}) {
        ASSERT_NE(w, nullptr);
        if (joy.isNull()) joy = w->rect().center();
        QWidget* nishon = w;
        if (QWidget* c = w->childAt(joy)) {
            joy = c->mapFrom(w, joy);
            nishon = c;
        }
        QTest::mouseClick(nishon, Qt::LeftButton, Qt::NoModifier, joy);
        yurgiz();
    }

    // No layout fault on the page as it stands.
    void tekisMi(const QString& qayerda) {
        const QStringList x = ustmaUst(ekran.get());
        EXPECT_TRUE(x.isEmpty()) << qayerda.toStdString() << ":\n"
                                 << x.join(QLatin1Char('\n')).toStdString();
    }

    // Saves the page as <test folder>/ekranlar/<nom>.png and returns the image.
    QImage rasm(const QString& nom) {
        yurgiz();
        const QString yol = QCoreApplication::applicationDirPath() + QStringLiteral("/ekranlar");
        QDir().mkpath(yol);
        const QImage r = ekran->grab().toImage();
        r.save(yol + QLatin1Char('/') + nom + QStringLiteral(".png"));
        return r;
    }

    std::shared_ptr<VirtualVaqt> vaqt;
    QTemporaryDir papka;
    std::shared_ptr<RoyxatManbai> manba = std::make_shared<RoyxatManbai>();
    std::shared_ptr<SinovExamManbai> exam = std::make_shared<SinovExamManbai>();
    // Every page's voice and ears, ended when the test ends.
    std::vector<std::shared_ptr<JimOvoz>> ovozlar;
    std::vector<std::shared_ptr<JimNutq>> nutqlar;
    std::shared_ptr<Reyestr> reyestr;
    std::unique_ptr<TesterEkrani> ekran;
    // Further overrides for the next `qurish`.
    std::function<void(Reyestr&)> qoshimcha;
};

}  // namespace zumrak::sinov
