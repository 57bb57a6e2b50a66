#include "app/core/fayl.h"
#include "app/core/fayl_ombor.h"
#include "app/core/reyestr.h"
#include "app/core/stansiya.h"
#include "app/core/stansiya_sessiyasi.h"
#include "app/exam/http_exam_manba.h"
#include "app/ilova.h"
#include "app/royxat/http_tester_manba.h"
#include "app/platforma/exam_qulfi.h"
#include "app/platforma/exam_yangilanish.h"
#include "app/platforma/kanal_nutq.h"
#include "app/platforma/kanal_ovoz.h"
#include "app/royxat/tester_ekrani.h"
#include "ortaq/kutib_ol.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace zumrak {
namespace {

class IlovaMainTest : public ::testing::Test {
protected:
    QTemporaryDir papka;
    std::shared_ptr<Reyestr> reyestr = std::make_shared<Reyestr>();
    QStringList qadamlar;
    std::unique_ptr<QWidget> korsatilgan;

    IlovaSharoiti sharoit() {
        IlovaSharoiti s;
        s.papka = papka.path();
        s.reyestr = reyestr;
        // The updater stays on this machine: a closed port and a private staging folder.
        s.yangilanishAsosi = QUrl(QStringLiteral("http://127.0.0.1:1/api"));
        s.yangilanishTizimi = standartYangilanishTizimi(papka.filePath(QStringLiteral("yangilanish")));
        s.qadam = [this](const QString& q) { qadamlar << q; };
        s.korsat = [this](QWidget* w) { korsatilgan.reset(w); };
        return s;
    }

    void stansiyaFayli(const QByteArray& matn) {
        QFile f(papka.filePath("stansiya.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(matn);
    }
};

TEST_F(IlovaMainTest, QadamlarQatiyTartibda) {
    sinov::kutibOl(ilovaMain(sharoit()));
    const QStringList kutilgan = {"boglash", "papka",    "qulfKanali", "examQulfi",
                                  "stansiya", "sessiya", "kirish",     "xizmatYozuvi",
                                  "ovoz",     "nutq",    "almashtirishlar", "ilova"};
    // Steps of later parts slot in between; the ones here keep this relative order.
    int oldingi = -1;
    for (const QString& q : kutilgan) {
        const int i = qadamlar.indexOf(q);
        EXPECT_GT(i, oldingi) << q.toStdString() << " in " << qadamlar.join(',').toStdString();
        oldingi = i;
    }
    EXPECT_EQ(qadamlar.last(), "ilova") << "the UI starts last";
}

TEST_F(IlovaMainTest, FaylsizHamIlovaKorinadi) {
    sinov::kutibOl(ilovaMain(sharoit()));
    ASSERT_TRUE(korsatilgan);
    EXPECT_EQ(reyestr->oqi(stansiyaProvider), nullptr);
    auto sessiya = reyestr->oqi(sessiyaProvider);
    ASSERT_TRUE(sessiya) << "the session exists even without credentials";
    EXPECT_FALSE(sessiya->joriyToken()) << "without credentials it never signs in";
    auto* ilova = qobject_cast<ExamIlova*>(korsatilgan.get());
    ASSERT_NE(ilova, nullptr);
    EXPECT_EQ(ilova->windowTitle(), "Zumrak Exam");
    EXPECT_EQ(ilova->palette().color(QPalette::Window).rgba(), 0xFFF5F3FBu);
    EXPECT_EQ(ilova->palette().color(QPalette::WindowText).rgba(), 0xFF1B1530u);
    EXPECT_EQ(QApplication::font().family(), "Onest");
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), "Onest") << "the built-in files are loaded";
    EXPECT_NE(ilova->findChild<TesterEkrani*>(), nullptr);
    auto ombor = std::dynamic_pointer_cast<FaylOmbor>(reyestr->oqi(korinishOmborProvider));
    ASSERT_TRUE(ombor) << "view preferences are kept in the support folder";
    EXPECT_EQ(ombor->yol(), faylYoli(papka.path(), "korinish.json"));
    auto qulf = reyestr->oqi(examQulfiProvider);
    ASSERT_TRUE(qulf);
    EXPECT_TRUE(std::dynamic_pointer_cast<FaylQulfJurnali>(qulf->jurnal()))
        << "window-exit verdicts must survive a restart";
    EXPECT_TRUE(std::dynamic_pointer_cast<KanalOvoz>(reyestr->oqi(ovozProvider)));
    EXPECT_TRUE(std::dynamic_pointer_cast<KanalNutq>(reyestr->oqi(nutqProvider)));
    EXPECT_TRUE(std::dynamic_pointer_cast<HttpTesterManba>(reyestr->oqi(testerManbaProvider)));
    EXPECT_TRUE(std::dynamic_pointer_cast<HttpExamManba>(reyestr->oqi(examManbaProvider)));
}

TEST_F(IlovaMainTest, StansiyaNomiReyestrga) {
    stansiyaFayli(R"({"nom": "2-xona", "parol": "p"})");
    sinov::kutibOl(ilovaMain(sharoit()));
    auto nom = reyestr->oqi(stansiyaProvider);
    ASSERT_TRUE(nom);
    EXPECT_EQ(*nom, "2-xona");
}

TEST_F(IlovaMainTest, BuzilganFaylIshgaTushishniToxtatmaydi) {
    stansiyaFayli("\x00\x01{{{");
    sinov::kutibOl(ilovaMain(sharoit()));
    EXPECT_TRUE(korsatilgan);
    EXPECT_EQ(reyestr->oqi(stansiyaProvider), nullptr);
}

}  // namespace
}  // namespace zumrak
