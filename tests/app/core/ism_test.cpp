#include "app/core/ism.h"

#include <gtest/gtest.h>

namespace zumrak {

void PrintTo(const Ajratma& a, std::ostream* os) {
    *os << '[' << a.oldin.toStdString() << '|' << a.mos.toStdString() << '|'
        << a.keyin.toStdString() << ']';
}

namespace {

const QString oki = QString::fromUtf16(u"O\u02BBg\u02BBiloy Karimova");  // Oʻgʻiloy, U+02BB

TEST(IsmNormal, ApostrofTurlariVaHarfKattaligiBirXil) {
    const QString kutilgan = QStringLiteral("ogiloy");
    for (const char16_t* yozuv : {u"O\u02BBg\u02BBiloy", u"O\u02BCg\u02BCiloy",
                                  u"O\u2019g\u2018iloy", u"O'g'iloy", u"O`g`iloy", u"OGILOY"})
        EXPECT_EQ(ismNormal(QString::fromUtf16(yozuv)), kutilgan)
            << QString::fromUtf16(yozuv).toStdString();
    EXPECT_TRUE(apostrof.match(QString::fromUtf16(u"\u2018")).hasMatch());
    EXPECT_FALSE(apostrof.match(QStringLiteral("\"")).hasMatch());
}

struct AjratishHoli {
    QString ism;
    QString sorov;
    Ajratma kutilgan;
};

TEST(Ajratish, Jadval) {
    const QString hi = QString::fromUtf16(u"O\u02BBg\u02BBil");
    const QString ibn = QString::fromUtf16(u"\u0130brohim");      // İ lower-cases to "i̇"
    const QString deseret = QString::fromUtf16(u"A\U00010400b");  // one character, two units
    const AjratishHoli hollar[] = {
        // U+02BB in the query, and no apostrophe at all: both find the name's own spelling.
        {oki, QString::fromUtf16(u"o\u02BBg\u02BBil"), {{}, hi, QStringLiteral("oy Karimova")}},
        {oki, QStringLiteral("ogil"), {{}, hi, QStringLiteral("oy Karimova")}},
        {oki, QStringLiteral("O'G'IL"), {{}, hi, QStringLiteral("oy Karimova")}},
        // An apostrophe inside the matched stretch belongs to the match; one just before does not.
        {oki,
         QStringLiteral("gil"),
         {QString::fromUtf16(u"O\u02BB"), QString::fromUtf16(u"g\u02BBil"),
          QStringLiteral("oy Karimova")}},
        {QStringLiteral("Alisher Karimov"),
         QStringLiteral("  kari  "),
         {QStringLiteral("Alisher "), QStringLiteral("Kari"), QStringLiteral("mov")}},
        {QStringLiteral("Alisher Karimov"),
         QStringLiteral("   "),
         {QStringLiteral("Alisher Karimov"), {}, {}}},
        {QStringLiteral("Alisher Karimov"),
         QStringLiteral("'"),
         {QStringLiteral("Alisher Karimov"), {}, {}}},
        {QStringLiteral("Alisher Karimov"),
         QStringLiteral("xyz"),
         {QStringLiteral("Alisher Karimov"), {}, {}}},
        {{}, QStringLiteral("a"), {{}, {}, {}}},
        {QStringLiteral("Ali"), {}, {QStringLiteral("Ali"), {}, {}}},
        // A character that lower-cases to two units is taken whole, wherever the match cuts it.
        {ibn, QStringLiteral("i"), {{}, QString::fromUtf16(u"\u0130"), QStringLiteral("brohim")}},
        {ibn,
         QString::fromUtf16(u"\u0307b"),
         {{}, QString::fromUtf16(u"\u0130b"), QStringLiteral("rohim")}},
        {ibn,
         QStringLiteral("rohim"),
         {QString::fromUtf16(u"\u0130b"), QStringLiteral("rohim"), {}}},
        {QStringLiteral("Said \u0130"),
         QStringLiteral("i"),
         {QStringLiteral("Sa"), QStringLiteral("i"), QStringLiteral("d \u0130")}},
        // A surrogate pair is never split.
        {deseret,
         QString::fromUtf16(u"\U00010428"),
         {QStringLiteral("A"), QString::fromUtf16(u"\U00010400"), QStringLiteral("b")}},
    };
    for (const auto& h : hollar) {
        const Ajratma a = ajratish(h.ism, h.sorov);
        EXPECT_EQ(a, h.kutilgan) << h.ism.toStdString() << " / " << h.sorov.toStdString();
        EXPECT_EQ(a.oldin + a.mos + a.keyin, h.ism);
        EXPECT_EQ(a.mosBoshi(), h.kutilgan.oldin.size());
    }
}

struct IsmHoli {
    QString ism;
    QString qisqa;
    bool qiz;
};

TEST(QisqaIsmVaQizmi, Jadval) {
    const IsmHoli hollar[] = {
        {QStringLiteral("Karimov Alisher"), QStringLiteral("Alisher"), false},
        {QStringLiteral("Alisher Karimov"), QStringLiteral("Alisher"), false},
        {QStringLiteral("Karimova (kichik) Dilnoza"), QStringLiteral("Dilnoza"), true},
        {QStringLiteral("(kichik) Karimova Dilnoza"), QStringLiteral("Dilnoza"), true},
        {QStringLiteral("Rahimova Zulfiya"), QStringLiteral("Zulfiya"), true},
        {QStringLiteral("Rahimov Jasur"), QStringLiteral("Jasur"), false},
        {QStringLiteral("RAHIMOVA ZULFIYA"), QStringLiteral("ZULFIYA"), true},
        {QStringLiteral("Zulfiya Yusupova"), QStringLiteral("Zulfiya"), true},
        {QStringLiteral("Jasur Aliyev"), QStringLiteral("Jasur"), false},
        {QStringLiteral("Sodiqiy Anvar"), QStringLiteral("Anvar"), false},
        {QStringLiteral("Anvar Olim"), QStringLiteral("Anvar"), false},
        {QStringLiteral("  Karimov \t Alisher  "), QStringLiteral("Alisher"), false},
        {QStringLiteral("Karimov\u00A0Alisher"), QStringLiteral("Alisher"),
         false},  // no-break space
        {QStringLiteral("Karimov"), QStringLiteral("Karimov"), false},
        {QStringLiteral("Dilnoza"), QStringLiteral("Dilnoza"), false},
        {QStringLiteral("(faqat qavs)"), {}, false},
        {QStringLiteral("   "), {}, false},
        {{}, {}, false},
    };
    for (const auto& h : hollar) {
        EXPECT_EQ(qisqaIsm(h.ism), h.qisqa) << h.ism.toStdString();
        EXPECT_EQ(qizmi(h.ism), h.qiz) << h.ism.toStdString();
        EXPECT_EQ(yuzRasmi(h.ism), h.qiz ? QStringLiteral("assets/dizayn/girl-face.png")
                                         : QStringLiteral("assets/dizayn/boy-face.png"));
        EXPECT_EQ(examPersonaji(h.ism), h.qiz ? QStringLiteral("assets/dizayn/qiz-exam.png")
                                              : QStringLiteral("assets/dizayn/char-exam.png"));
    }
}

}  // namespace
}  // namespace zumrak
