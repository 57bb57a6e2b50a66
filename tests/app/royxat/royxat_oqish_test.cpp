// The waiting-list records and enums read from a reply: every rule of the tables, the error
// texts, and that no shape of input gets past the readers other than as a format error.
#include "app/core/json_oquvchi.h"
#include "app/royxat/royxat_sahifasi.h"
#include "ortaq/shakl_xatosi_matni.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace zumrak {
namespace {

QJsonObject toliqQator() {
    return QJsonObject{
        {"studentId", "s-1"},
        {"fullName", "Ali Valiyev"},
        {"groupName", "A-1"},
        {"code", "UZILGAN"},
        {"filter", "resume"},
        {"chip", QJsonObject{{"text", "UZILGAN"}, {"note", "3/10 savol"}}},
        {"canStart", true},
        {"queue", QJsonArray{4, 5.9}},
        {"step", QJsonObject{{"number", 4}, {"type", "LUGAT"}, {"topic", "Oila"}, {"questions", 10.5}}},
        {"resume", QJsonObject{{"attemptId", "a-9"}, {"answered", 3}, {"total", 10}, {"fromQuestion", 4}}},
        {"reason", QJsonObject{{"code", "ERTAGA"}, {"step", 3.7}, {"retakeOn", "2024-05-02"}}},
    };
}

QJsonObject ozQator() {
    return QJsonObject{{"studentId", "s-2"}, {"fullName", "Vali"},   {"code", "TAYYOR"},
                       {"filter", "ready"},  {"chip", QJsonObject{{"text", "TAYYOR"}}},
                       {"canStart", true},   {"queue", QJsonArray{}}};
}

QJsonObject oqishSahifasi(QJsonArray items) {
    return QJsonObject{
        {"counts", QJsonObject{{"all", 12}, {"ready", 7.9}, {"resume", 1}, {"blocked", 4}}},
        {"matched", 12},
        {"items", items},
        {"nextCursor", "c-2"},
        {"rules", QJsonObject{{"maxMistakes", 2}, {"answerSeconds", 0}}},
    };
}

// Sets the value at a path of keys; a null `qiymat` with `ochir` removes the key.
QJsonObject ozgartir(QJsonObject o, QStringList yol, const QJsonValue& qiymat, bool ochir = false) {
    const QString k = yol.takeFirst();
    if (yol.isEmpty()) {
        if (ochir)
            o.remove(k);
        else
            o.insert(k, qiymat);
    } else {
        o.insert(k, ozgartir(o.value(k).toObject(), yol, qiymat, ochir));
    }
    return o;
}

using sinov::xatosi;

TEST(RoyxatEnumlari, WireValuesLabelsAndPictures) {
    const std::pair<Filtr, std::pair<const char*, const char*>> filtrlar[] = {
        {Filtr::hammasi, {"all", "Hammasi"}},
        {Filtr::tayyor, {"ready", "Tayyor"}},
        {Filtr::uzilgan, {"resume", "Uzilgan"}},
        {Filtr::bugunEmas, {"blocked", "Bugun emas"}},
    };
    for (const auto& [f, yozuv] : filtrlar) {
        EXPECT_EQ(wire(f), QString::fromUtf8(yozuv.first));
        EXPECT_EQ(label(f), QString::fromUtf8(yozuv.second));
        EXPECT_EQ(filtrOqi(QJsonValue(wire(f))), f);
    }
    const std::pair<TesterKodi, const char*> kodlar[] = {
        {TesterKodi::tayyor, "TAYYOR"}, {TesterKodi::uzilgan, "UZILGAN"}, {TesterKodi::ertaga, "ERTAGA"},
        {TesterKodi::qayta, "QAYTA"},   {TesterKodi::blok, "BLOK"},       {TesterKodi::yoq, "YOQ"},
    };
    for (const auto& [k, s] : kodlar) {
        EXPECT_EQ(wire(k), QString::fromUtf8(s));
        EXPECT_EQ(testerKodiOqi(QJsonValue(wire(k))), k);
    }
    struct Q {
        QadamTuri t;
        const char* wire;
        const char* label;
        const char* rasm;
    };
    const Q qadamlar[] = {
        {QadamTuri::grammatika, "GRAMMATIKA", "Grammatika", "assets/dizayn/img/grammatika.png"},
        {QadamTuri::lugat, "LUGAT", "Lug'at", "assets/dizayn/img/lugat.png"},
        {QadamTuri::shadowing, "SHADOWING", "Shadowing", "assets/dizayn/img/shadowing.png"},
        {QadamTuri::speaking, "SPEAKING", "Speaking", "assets/dizayn/img/speaking.png"},
        {QadamTuri::shaxsiy, "SHAXSIY_RIVOJLANISH", "Shaxsiy rivojlanish",
         "assets/dizayn/img/exam-talab.png"},
    };
    for (const Q& q : qadamlar) {
        EXPECT_EQ(wire(q.t), QString::fromUtf8(q.wire));
        EXPECT_EQ(label(q.t), QString::fromUtf8(q.label));
        EXPECT_EQ(rasm(q.t), QString::fromUtf8(q.rasm));
        EXPECT_EQ(qadamTuriOqi(QJsonValue(wire(q.t))), q.t);
    }
    EXPECT_EQ(rasm(std::optional<QadamTuri>()), QStringLiteral("assets/dizayn/img/exam-talab.png"));
}

TEST(RoyxatEnumlari, ReadersAcceptOnlyTheExactWireValue) {
    struct Holat {
        QJsonValue qiymat;
        const char* matn;
    };
    const Holat jadval[] = {
        {QJsonValue("READY"), "READY"}, {QJsonValue("ready "), "ready "}, {QJsonValue(""), ""},
        {QJsonValue(QJsonValue::Null), "null"}, {QJsonValue(QJsonValue::Undefined), "null"},
        {QJsonValue(3), "3"},           {QJsonValue(true), "true"},        {QJsonArray{"all"}, "[\"all\"]"},
    };
    for (const Holat& h : jadval) {
        const std::string m = h.matn;
        EXPECT_EQ(xatosi([&] { filtrOqi(h.qiymat); }), "noma'lum filtr: " + m);
        EXPECT_EQ(xatosi([&] { testerKodiOqi(h.qiymat); }), "noma'lum holat kodi: " + m);
        EXPECT_EQ(xatosi([&] { qadamTuriOqi(h.qiymat); }), "noma'lum qadam turi: " + m);
    }
    EXPECT_EQ(xatosi([&] { testerKodiOqi(QJsonValue("tayyor")); }), "noma'lum holat kodi: tayyor");
}

TEST(Oquvchi, ReadsEveryFieldOfAFullRow) {
    const Oquvchi o = Oquvchi::oqi(toliqQator());
    EXPECT_EQ(o.studentId, "s-1");
    EXPECT_EQ(o.fullName, "Ali Valiyev");
    EXPECT_EQ(o.groupName, QStringLiteral("A-1"));
    EXPECT_EQ(o.osti(), QStringLiteral("«A-1»"));
    EXPECT_EQ(o.code, TesterKodi::uzilgan);
    EXPECT_EQ(o.filter, Filtr::uzilgan);
    EXPECT_EQ(o.text, "UZILGAN");
    EXPECT_EQ(o.note, QStringLiteral("3/10 savol"));
    EXPECT_TRUE(o.canStart);
    EXPECT_EQ(o.queue, (QList<int>{4, 5}));
    EXPECT_EQ(o.step, (Qadam{4, QadamTuri::lugat, "Oila", 10}));
    EXPECT_EQ(o.resume, (Davom{3, 10, 4}));
    EXPECT_EQ(o.reason, (Sabab{3}));
}

TEST(Oquvchi, RulesOfTheTable) {
    struct Holat {
        const char* nom;
        QJsonObject qator;
        std::function<void(const Oquvchi&)> tekshir;  // empty when `xato` is expected
        const char* xato = nullptr;
    };
    const QJsonObject oz = ozQator();
    const QJsonObject toliq = toliqQator();
    const Holat jadval[] = {
        {"optional keys absent", oz,
         [](const Oquvchi& o) {
             EXPECT_FALSE(o.groupName);
             EXPECT_EQ(o.osti(), QString());
             EXPECT_FALSE(o.note);
             EXPECT_FALSE(o.step);
             EXPECT_FALSE(o.resume);
             EXPECT_FALSE(o.reason);
         }},
        {"optional keys null",
         ozgartir(ozgartir(ozgartir(toliq, {"step"}, QJsonValue::Null), {"resume"}, QJsonValue::Null),
                  {"groupName"}, QJsonValue::Null),
         [](const Oquvchi& o) {
             EXPECT_FALSE(o.step);
             EXPECT_FALSE(o.resume);
             EXPECT_EQ(o.osti(), QString());
         }},
        {"empty group name", ozgartir(oz, {"groupName"}, ""),
         [](const Oquvchi& o) { EXPECT_EQ(o.osti(), QString()); }},
        {"topic absent", ozgartir(toliq, {"step", "topic"}, {}, true),
         [](const Oquvchi& o) { EXPECT_EQ(o.step->topic, QString()); }},
        {"reason step absent, retakeOn null",
         ozgartir(ozgartir(toliq, {"reason", "step"}, {}, true), {"reason", "retakeOn"}, QJsonValue::Null),
         [](const Oquvchi& o) { EXPECT_EQ(o.reason, Sabab{}); }},
        {"negative reals truncate toward zero", ozgartir(oz, {"queue"}, QJsonArray{-1.5, 2.999}),
         [](const Oquvchi& o) { EXPECT_EQ(o.queue, (QList<int>{-1, 2})); }},
        {"unknown code", ozgartir(oz, {"code"}, "YANGI"), {}, "noma'lum holat kodi: YANGI"},
        {"unknown filter", ozgartir(oz, {"filter"}, "all "), {}, "noma'lum filtr: all "},
        {"unknown step type", ozgartir(toliq, {"step", "type"}, "TINGLASH"), {}, "noma'lum qadam turi: TINGLASH"},
        {"step type missing", ozgartir(toliq, {"step", "type"}, {}, true), {}, "noma'lum qadam turi: null"},
        {"reason code checked though not kept", ozgartir(toliq, {"reason", "code"}, 1), {},
         "noma'lum holat kodi: 1"},
        {"resume attemptId checked though not kept", ozgartir(toliq, {"resume", "attemptId"}, 9), {},
         R"("resume.attemptId" matn emas: 9)"},
        {"retakeOn must be text", ozgartir(toliq, {"reason", "retakeOn"}, false), {},
         R"("reason.retakeOn" matn emas: false)"},
        {"studentId missing", ozgartir(oz, {"studentId"}, {}, true), {}, R"("studentId" yo'q)"},
        {"studentId as number", ozgartir(oz, {"studentId"}, 7), {}, R"("studentId" matn emas: 7)"},
        {"groupName as number", ozgartir(oz, {"groupName"}, 7), {}, R"("groupName" matn emas: 7)"},
        {"chip missing", ozgartir(oz, {"chip"}, {}, true), {}, R"("chip" yo'q)"},
        {"chip text missing", ozgartir(oz, {"chip", "text"}, {}, true), {}, R"("chip.text" yo'q)"},
        {"canStart as text", ozgartir(oz, {"canStart"}, "true"), {}, R"("canStart" mantiqiy qiymat emas: "true")"},
        {"canStart null", ozgartir(oz, {"canStart"}, QJsonValue::Null), {}, R"("canStart" mantiqiy qiymat emas: null)"},
        {"number as text", ozgartir(toliq, {"step", "questions"}, "10"), {}, R"("step.questions" son emas: "10")"},
        {"queue of text", ozgartir(oz, {"queue"}, QJsonArray{1, "2"}), {}, R"("queue[1]" son emas: "2")"},
        {"queue null", ozgartir(oz, {"queue"}, QJsonValue::Null), {}, R"("queue" ro'yxat emas: null)"},
        {"huge number", ozgartir(toliq, {"resume", "total"}, 1e20), {}, R"("resume.total" son chegaradan tashqari: 1e+20)"},
        {"step not an object", ozgartir(oz, {"step"}, 4), {}, R"("step" obyekt emas: 4)"},
    };
    for (const Holat& h : jadval) {
        SCOPED_TRACE(h.nom);
        if (h.xato) {
            EXPECT_EQ(xatosi([&] { Oquvchi::oqi(h.qator); }), h.xato);
        } else {
            h.tekshir(Oquvchi::oqi(h.qator));
        }
    }
}

TEST(Oquvchi, FailedStepOnlyForTheFailedChip) {
    auto qator = [](const char* chip, QJsonArray queue, QJsonValue reason) {
        QJsonObject o = ozQator();
        o["chip"] = QJsonObject{{"text", chip}};
        o["queue"] = queue;
        if (!reason.isUndefined()) o["reason"] = reason;
        return Oquvchi::oqi(o);
    };
    const QJsonObject sabab3{{"code", "ERTAGA"}, {"step", 3}};
    const QJsonObject sababsiz{{"code", "ERTAGA"}};
    EXPECT_EQ(qator("YIQILDI", {2, 3}, sabab3).yiqilganQadam(), 3);
    EXPECT_EQ(qator("YIQILDI", {2, 3}, {}).yiqilganQadam(), 2);
    EXPECT_EQ(qator("YIQILDI", {2, 3}, sababsiz).yiqilganQadam(), 2);
    EXPECT_EQ(qator("YIQILDI", {}, {}).yiqilganQadam(), std::nullopt);
    EXPECT_EQ(qator("yiqildi", {2, 3}, sabab3).yiqilganQadam(), std::nullopt);
    EXPECT_EQ(qator("ERTAGA", {2, 3}, sabab3).yiqilganQadam(), std::nullopt);
}

TEST(RoyxatSahifasi, ReadsAPage) {
    const RoyxatSahifasi s = RoyxatSahifasi::oqi(oqishSahifasi({toliqQator(), ozQator()}));
    EXPECT_EQ(s.count(Filtr::hammasi), 12);
    EXPECT_EQ(s.count(Filtr::tayyor), 7);
    EXPECT_EQ(s.count(Filtr::uzilgan), 1);
    EXPECT_EQ(s.count(Filtr::bugunEmas), 4);
    EXPECT_EQ(s.matched, 12);
    ASSERT_EQ(s.items.size(), 2);
    EXPECT_EQ(s.items[0].studentId, "s-1");
    EXPECT_EQ(s.items[1].studentId, "s-2");
    EXPECT_EQ(s.nextCursor, QStringLiteral("c-2"));
    EXPECT_EQ(s.rules, (Qoidalar{2, 0}));
    EXPECT_EQ(Qoidalar{}, (Qoidalar{1, 20}));
}

TEST(RoyxatSahifasi, RulesOfThePage) {
    const QJsonObject s = oqishSahifasi({ozQator()});
    struct Holat {
        const char* nom;
        QJsonValue javob;
        const char* xato;  // nullptr: reads
    };
    const Holat jadval[] = {
        {"nextCursor null is the last page", ozgartir(s, {"nextCursor"}, QJsonValue::Null), nullptr},
        {"nextCursor absent is the last page", ozgartir(s, {"nextCursor"}, {}, true), nullptr},
        {"empty items", ozgartir(s, {"items"}, QJsonArray{}), nullptr},
        {"not an object", QJsonArray{s}, "javob obyekt emas"},
        {"null", QJsonValue::Null, "javob obyekt emas"},
        {"a count missing", ozgartir(s, {"counts", "blocked"}, {}, true), R"("counts.blocked" yo'q)"},
        {"a count as text", ozgartir(s, {"counts", "all"}, "12"), R"("counts.all" son emas: "12")"},
        {"counts is a list", ozgartir(s, {"counts"}, QJsonArray{1, 2, 3, 4}), R"("counts" obyekt emas: [1,2,3,4])"},
        {"matched missing", ozgartir(s, {"matched"}, {}, true), R"("matched" yo'q)"},
        {"items is an object", ozgartir(s, {"items"}, QJsonObject{}), R"("items" ro'yxat emas: {})"},
        {"a row is not an object", ozgartir(s, {"items"}, QJsonArray{ozQator(), 5}), R"("items[1]" obyekt emas: 5)"},
        {"a bad row fails the page", ozgartir(s, {"items"}, QJsonArray{ozQator(), ozgartir(ozQator(), {"code"}, "X")}),
         "noma'lum holat kodi: X"},
        {"nextCursor as number", ozgartir(s, {"nextCursor"}, 2), R"("nextCursor" matn emas: 2)"},
        {"rules missing", ozgartir(s, {"rules"}, {}, true), R"("rules" yo'q)"},
        {"a rule as text", ozgartir(s, {"rules", "answerSeconds"}, "20"), R"("rules.answerSeconds" son emas: "20")"},
        // Reading order: "rules" as an object is checked before the counts and the rows.
        {"rules before counts", ozgartir(ozgartir(s, {"rules"}, 1), {"counts", "all"}, {}, true),
         R"("rules" obyekt emas: 1)"},
        {"rows before the rules' numbers",
         ozgartir(ozgartir(s, {"rules", "maxMistakes"}, {}, true), {"items"}, QJsonArray{1}),
         R"("items[0]" obyekt emas: 1)"},
    };
    for (const Holat& h : jadval) {
        SCOPED_TRACE(h.nom);
        if (h.xato)
            EXPECT_EQ(xatosi([&] { RoyxatSahifasi::oqi(h.javob); }), h.xato);
        else
            EXPECT_NO_THROW(RoyxatSahifasi::oqi(h.javob));
    }
    EXPECT_FALSE(RoyxatSahifasi::oqi(ozgartir(s, {"nextCursor"}, QJsonValue::Null)).nextCursor);
}

// Every value of a full page replaced by every odd value and every key removed in turn: the
// reader either reads or fails with a format error, nothing else gets out.
void harYol(const QJsonValue& v, QStringList yol, QList<QStringList>& chiq) {
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            chiq.append(yol + QStringList{it.key()});
            harYol(it.value(), yol + QStringList{it.key()}, chiq);
        }
    }
}

TEST(RoyxatSahifasi, NoShapeOfInputGetsPastTheReaderButAFormatError) {
    const QJsonObject s = oqishSahifasi({toliqQator()});
    QList<QStringList> yollar;
    harYol(s, {}, yollar);
    // Into the first row as well, which sits inside a list.
    QList<QStringList> qatorYollari;
    harYol(toliqQator(), {}, qatorYollari);
    const QJsonValue galati[] = {QJsonValue::Null, QJsonValue(true), QJsonValue(0), QJsonValue(-1e300),
                                 QJsonValue(1e15),  QJsonValue("5"),  QJsonValue("NaN"), QJsonValue(""),
                                 QJsonArray{},      QJsonArray{QJsonValue::Null}, QJsonObject{},
                                 QJsonObject{{"a", QJsonValue::Null}}};
    int oqildi = 0, rad = 0;
    auto sina = [&](const QJsonValue& javob) {
        try {
            RoyxatSahifasi::oqi(javob);
            ++oqildi;
        } catch (const ShaklXatosi&) {
            ++rad;
        }
    };
    for (const QStringList& y : yollar) {
        for (const QJsonValue& g : galati) sina(ozgartir(s, y, g));
        sina(ozgartir(s, y, {}, true));
    }
    for (const QStringList& y : qatorYollari) {
        for (const QJsonValue& g : galati) {
            QJsonObject sahifaNusxa = s;
            sahifaNusxa["items"] = QJsonArray{ozgartir(toliqQator(), y, g)};
            sina(sahifaNusxa);
        }
    }
    EXPECT_GT(rad, 0);
    EXPECT_GT(oqildi, 0);
}

}  // namespace
}  // namespace zumrak
