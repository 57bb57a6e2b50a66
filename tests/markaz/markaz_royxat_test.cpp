// The waiting list against a running server: shapes, counts, search and paging.
#include "markaz_jarayoni.h"
#include "shakl.h"

#include "app/royxat/royxat_sahifasi.h"

#include <QJsonArray>
#include <QSet>
#include <QUrlQuery>

#include <gmock/gmock.h>

using ::testing::IsEmpty;
using zumrak::RoyxatSahifasi;
using zumrak::sinov::MarkazJarayoni;
using zumrak::sinov::shakl::oqilmadi;
namespace shakl = zumrak::sinov::shakl;

namespace {

// Each test gets its own server with a fresh seeded database, and a token for the seeded station
// account.
class MarkazRoyxat : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m.ishlayapti()) << m.xato().toStdString();
        token = m.kir();
        ASSERT_FALSE(token.isEmpty());
    }

    // v=2 always goes first; the extra items follow in the given order and are fully encoded, so
    // spaces and apostrophes in q reach the server intact.
    MarkazJarayoni::Javob sahifa(const QList<QPair<QString, QString>>& qoshimcha) {
        QUrlQuery q;
        q.addQueryItem("v", "2");
        for (const auto& [k, v] : qoshimcha) q.addQueryItem(k, v);
        return m.sorov("GET", "/exams/waiting?" + q.toString(QUrl::FullyEncoded), std::nullopt, token);
    }

    // Every row for the filter, page by page; `oraliqda` runs between pages.
    QList<QJsonObject> hammasi(const QString& filtr, int limit, const std::function<void(int)>& oraliqda = {}) {
        QList<QJsonObject> r;
        QString kursor;
        // The 100-page cap ends a cursor that never runs out; listing 120 or more rows at limit 7
        // needs at least 18 pages.
        for (int n = 0; n < 100; ++n) {
            QList<QPair<QString, QString>> p{{"filter", filtr}, {"limit", QString::number(limit)}};
            if (!kursor.isEmpty()) p.append({"cursor", kursor});
            const auto j = sahifa(p);
            EXPECT_EQ(j.holat, 200);
            // Each page must also pass the station's own page reader, so the server's shape and
            // the client's parsing are checked together.
            EXPECT_EQ(oqilmadi([&] { RoyxatSahifasi::oqi(j.json); }), "");
            for (const QJsonValue& e : j.obj()["items"].toArray()) r << e.toObject();
            // A missing or empty nextCursor ends the walk; the callback runs only when another
            // page follows, with n the index of the page just read.
            kursor = j.obj()["nextCursor"].toString();
            if (kursor.isEmpty()) break;
            if (oraliqda) oraliqda(n);
        }
        return r;
    }

    void boshla(const QString& studentId) {
        // deferQuestion starts the exam without handing out its first question.
        const auto j = m.sorov("POST", "/exams/start", QJsonObject{{"studentId", studentId}, {"deferQuestion", true}}, token);
        ASSERT_EQ(j.holat, 200) << j.tana.toStdString();
    }

    MarkazJarayoni m;
    QString token;
};

TEST_F(MarkazRoyxat, BirinchiSahifa_HarMaydonShakli) {
    const auto j = sahifa({});
    ASSERT_EQ(j.holat, 200);
    EXPECT_EQ(oqilmadi([&] { RoyxatSahifasi::oqi(j.json); }), "");
    EXPECT_EQ(j.obj()["items"].toArray().size(), 50);  // the default page size
    EXPECT_FALSE(j.obj()["nextCursor"].toString().isEmpty());
    // The seeded rules: one mistake allowed, twenty seconds per answer.
    EXPECT_EQ(j.obj()["rules"].toObject(), (QJsonObject{{"maxMistakes", 1}, {"answerSeconds", 20}}));
}

TEST_F(MarkazRoyxat, Sonlar_FiltrlarVaKodlarBilanMos) {
    const QList<QJsonObject> barchasi = hammasi("all", 200);
    const QJsonObject sonlar = sahifa({}).obj()["counts"].toObject();
    EXPECT_GE(barchasi.size(), 120);
    EXPECT_EQ(sonlar["all"].toInt(), barchasi.size());
    // Every row falls into exactly one of the three filters, so their counts add up to all.
    EXPECT_EQ(sonlar["all"].toInt(), sonlar["ready"].toInt() + sonlar["resume"].toInt() + sonlar["blocked"].toInt());

    QSet<QString> kodlar;
    for (const QJsonObject& o : barchasi) {
        kodlar << o["code"].toString();
        const QString kod = o["code"].toString();
        if (kod == "ERTAGA") {
            EXPECT_EQ(o["chip"].toObject()["text"].toString(), "YIQILDI");
            EXPECT_TRUE(o["reason"].toObject()["retakeOn"].isString());
            EXPECT_EQ(o["reason"].toObject()["step"].toInt(), o["queue"].toArray().first().toInt());
        }
        if (kod == "UZILGAN") {
            const QJsonObject r = o["resume"].toObject();
            EXPECT_EQ(r["fromQuestion"].toInt(), r["answered"].toInt() + 1);
        }
        // Only ready and interrupted rows may be started; the name is printed on failure.
        EXPECT_EQ(o["canStart"].toBool(), kod == "TAYYOR" || kod == "UZILGAN") << o["fullName"].toString().toStdString();
    }
    EXPECT_EQ(kodlar, (QSet<QString>{"TAYYOR", "UZILGAN", "ERTAGA", "QAYTA", "BLOK", "YOQ"}));

    // Each filter's matched equals its count, and every row it returns names that filter.
    for (const QString f : {"ready", "resume", "blocked"}) {
        const auto j = sahifa({{"filter", f}, {"limit", "200"}});
        EXPECT_EQ(j.obj()["matched"].toInt(), sonlar[f].toInt()) << f.toStdString();
        for (const QJsonValue& e : j.obj()["items"].toArray()) EXPECT_EQ(e.toObject()["filter"].toString(), f);
    }
}

TEST_F(MarkazRoyxat, Qidiruv_ApostrofVaKattaHarfgaBoqmaydi) {
    // Three spellings: the modifier-letter apostrophe, the ASCII apostrophe, and upper case with
    // no apostrophe and padding spaces; all must give the same names in the same order.
    const auto yozilishlar = {QStringLiteral("oʻgʻil"), QStringLiteral("o'g'il"), QStringLiteral("  OGIL ")};
    QList<QStringList> topilganlar;
    for (const QString& q : yozilishlar) {
        const auto j = sahifa({{"q", q}, {"limit", "200"}});
        ASSERT_EQ(j.holat, 200);
        QStringList ismlar;
        for (const QJsonValue& e : j.obj()["items"].toArray()) ismlar << e.toObject()["fullName"].toString();
        EXPECT_EQ(j.obj()["matched"].toInt(), ismlar.size());
        // Counts follow the search too, so counts.all equals matched.
        EXPECT_EQ(j.obj()["counts"].toObject()["all"].toInt(), ismlar.size());
        topilganlar << ismlar;
    }
    ASSERT_FALSE(topilganlar[0].isEmpty());
    EXPECT_TRUE(topilganlar[0].first().contains(QStringLiteral("Oʻgʻil")));
    EXPECT_EQ(topilganlar[0], topilganlar[1]);
    EXPECT_EQ(topilganlar[0], topilganlar[2]);
    // A query of nothing but spaces counts as no query at all.
    EXPECT_EQ(sahifa({{"q", "   "}}).obj()["counts"], sahifa({}).obj()["counts"]);
}

TEST_F(MarkazRoyxat, Kursor_QatorlarOzgarsaHamHarBiriBirMarta) {
    const QList<QJsonObject> oldin = hammasi("ready", 200);
    ASSERT_GT(oldin.size(), 30);
    // Index 2 lies on the first page of 10; with over 30 rows the third from last lies beyond it.
    const QString korilgan = oldin[2]["studentId"].toString();
    const QString korilmagan = oldin[oldin.size() - 3]["studentId"].toString();

    // Between the first and the second page one ready student already sent and one not yet sent
    // start exams and leave the filter.
    const QList<QJsonObject> sahifalab = hammasi("ready", 10, [&](int n) {
        // n is 0 only after the first page, so both starts happen between pages one and two.
        if (n != 0) return;
        boshla(korilgan);
        boshla(korilmagan);
    });
    QStringList idlar;
    for (const QJsonObject& o : sahifalab) idlar << o["studentId"].toString();
    EXPECT_EQ(QSet<QString>(idlar.begin(), idlar.end()).size(), idlar.size()) << "takrorlangan qator";
    QStringList kutilgan;
    for (const QJsonObject& o : oldin)
        if (o["studentId"].toString() != korilmagan) kutilgan << o["studentId"].toString();
    // The seen student was already returned on page one and stays; the unseen one drops out;
    // nothing repeats and nothing else is lost.
    EXPECT_EQ(idlar, kutilgan);

    // The whole list still holds every student exactly once.
    const QList<QJsonObject> barchasi = hammasi("all", 7);
    QSet<QString> hammaId;
    for (const QJsonObject& o : barchasi) hammaId << o["studentId"].toString();
    // No id repeats across pages of 7, and their total matches counts.all.
    EXPECT_EQ(hammaId.size(), barchasi.size());
    EXPECT_EQ(barchasi.size(), sahifa({}).obj()["counts"].toObject()["all"].toInt());
}

// Unknown filter, zero limit, a cursor that is not base64, and a well-formed cursor missing its
// key: each must give 400 with a refusal body in the shared shape.
TEST_F(MarkazRoyxat, NotogriSorovlar_400VaXabar) {
    const QList<QList<QPair<QString, QString>>> holatlar{
        {{"filter", "hech"}},
        {{"limit", "0"}},
        {{"cursor", "###"}},
        {{"cursor", "eyJ4IjoxfQ"}},  // valid base64 of JSON without the key
    };
    for (const auto& p : holatlar) {
        const auto j = sahifa(p);
        EXPECT_EQ(j.holat, 400) << p.first().first.toStdString();
        EXPECT_THAT(shakl::rad(j.json), IsEmpty());
    }
    // The list refuses version 1.
    const auto v1 = m.sorov("GET", "/exams/waiting?v=1", std::nullopt, token);
    EXPECT_EQ(v1.holat, 400);
}

}  // namespace
