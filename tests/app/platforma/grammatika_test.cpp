#include "app/platforma/grammatika.h"
#include "app/platforma/nutq.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace zumrak {
namespace {

QJsonObject jsonObyekt(const char* s) { return QJsonDocument::fromJson(s).object(); }

TEST(GrammatikaTest, SttOptionsYutadiBoshBolsaVariantMatnlari) {
    struct Hol {
        const char* savol;
        QStringList kutilgan;
    } hollar[] = {
        {R"({"sttOptions":["yes","yes ","no"],"options":[{"text":"x"}]})", {"yes", "no"}},
        {R"({"sttOptions":[" ",5],"options":[{"text":" Red "},"blue",{"text":"Red"},{"text":3}]})",
         {"Red"}},
        {R"({"sttOptions":"yes","options":[{"text":"a"},{"text":"b"}]})", {"a", "b"}},
        {R"({"options":{"text":"a"}})", {}},
        {R"({})", {}},
    };
    for (const auto& h : hollar) EXPECT_EQ(grammatika(jsonObyekt(h.savol)), h.kutilgan) << h.savol;
}

TEST(GrammatikaTest, SapiYozuviHarfNomlariVaJuftlar) {
    struct Hol {
        const char* ibora;
        const char* kutilgan;
    } hollar[] = {
        {"bi", "/bi/B;"},           {"Dabl-yu", "/Dabl-yu/W;"}, {"a A", "/a A/A;"},
        {"a B", "a B"},             {"yes/no", "yes/no"},       {"/bi/B;", "/bi/B;"},
        {" zi ", "/zi/Z;"},         {"UAY", "/UAY/Y;"},         {"good morning", "good morning"},
        {"i", "/i/E;"},             {"ab", "ab"},
    };
    for (const auto& h : hollar)
        EXPECT_EQ(sapiYozuvi(QString::fromUtf8(h.ibora)), QString::fromUtf8(h.kutilgan)) << h.ibora;
}

TEST(NutqXatoTest, KodlarIkkiTomongaMosVaNotanishiDvigatelYoq) {
    for (auto x : {NutqXato::mikrofonYoq, NutqXato::tilPaketiYoq, NutqXato::dvigatelYoq,
                   NutqXato::variantYoq, NutqXato::sozlanmadi, NutqXato::eshitilmadi,
                   NutqXato::mikrofonOchirilgan, NutqXato::signalYoq})
        EXPECT_EQ(nutqXatoOqi(nutqXatoKodi(x)), x) << nutqXatoKodi(x).toStdString();
    EXPECT_EQ(nutqXatoOqi(QStringLiteral("boshqa")), NutqXato::dvigatelYoq);
    EXPECT_EQ(nutqXatoOqi(QString()), NutqXato::dvigatelYoq);
}

}  // namespace
}  // namespace zumrak
