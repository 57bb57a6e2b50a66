#include "shakl.h"

#include <QDateTime>
#include <QJsonArray>

namespace zumrak::sinov::shakl {

namespace {

const QStringList kodlar{"TAYYOR", "UZILGAN", "ERTAGA", "QAYTA", "BLOK", "YOQ"};
const QStringList filtrlar{"all", "ready", "resume", "blocked"};
const QStringList qadamTurlari{"GRAMMATIKA", "LUGAT", "SHADOWING", "SPEAKING", "SHAXSIY_RIVOJLANISH"};
const QStringList savolTurlari{"BOSH_JOY", "TARJIMA_TANLASH", "SOZ_KARTOCHKA", "AYTING"};

// Collects problems about one object, each prefixed with where it sits.
class Tekshir {
public:
    Tekshir(const QJsonValue& v, QString yer, QStringList& xatolar) : _yer(std::move(yer)), _x(xatolar) {
        if (!v.isObject()) xato(QString(), QStringLiteral("obyekt emas"));
        _o = v.toObject();
    }
    const QJsonObject& o() const { return _o; }
    QJsonValue v(const char* k) const { return _o.value(QLatin1String(k)); }
    void xato(const QString& k, const QString& nima) { _x << _yer + (k.isEmpty() ? QString() : u'.' + k) + QStringLiteral(": ") + nima; }

    bool bor(const char* k) { return !v(k).isUndefined() && !v(k).isNull(); }
    void matn(const char* k) { if (!v(k).isString()) xato(k, QStringLiteral("matn emas")); }
    void matnYokiYoq(const char* k) { if (bor(k)) matn(k); }
    void son(const char* k) { if (!v(k).isDouble()) xato(k, QStringLiteral("son emas")); }
    void sonYokiYoq(const char* k) { if (bor(k)) son(k); }
    void mantiq(const char* k) { if (!v(k).isBool()) xato(k, QStringLiteral("true/false emas")); }
    void biri(const char* k, const QStringList& qiymatlar) {
        if (!qiymatlar.contains(v(k).toString())) xato(k, QStringLiteral("kutilmagan qiymat \"%1\"").arg(v(k).toString()));
    }
    void vaqt(const char* k) {
        if (!v(k).isString() || !QDateTime::fromString(v(k).toString(), Qt::ISODateWithMs).isValid())
            xato(k, QStringLiteral("ISO-8601 vaqt emas"));
    }
    void matnlar(const char* k) {
        if (!v(k).isArray()) return xato(k, QStringLiteral("ro'yxat emas"));
        for (const QJsonValue& e : v(k).toArray())
            if (!e.isString()) xato(k, QStringLiteral("matn bo'lmagan element"));
    }
    void sonlar(const char* k) {
        if (!v(k).isArray()) return xato(k, QStringLiteral("ro'yxat emas"));
        for (const QJsonValue& e : v(k).toArray())
            if (!e.isDouble()) xato(k, QStringLiteral("son bo'lmagan element"));
    }
    QString yer(const char* k) const { return _yer + u'.' + QLatin1String(k); }

private:
    QString _yer;
    QStringList& _x;
    QJsonObject _o;
};

void natijaIchida(const QJsonValue& v, const QString& yer, QStringList& x) {
    Tekshir t(v, yer, x);
    t.biri("status", {"OTDI", "YIQILDI"});
    if (t.bor("reason")) t.matn("reason");
    t.son("correctCount");
    t.son("totalQuestions");
    t.sonYokiYoq("durationSec");
    if (t.bor("next")) {
        Tekshir n(t.v("next"), t.yer("next"), x);
        n.son("number");
        n.matn("type");
        n.matnYokiYoq("topic");
    }
    t.mantiq("retakeNeedsTest");
}

void savolIchida(const QJsonValue& v, const QString& yer, QStringList& x) {
    Tekshir t(v, yer, x);
    t.matn("id");
    t.son("number");
    t.son("total");
    t.biri("type", savolTurlari);
    t.matnYokiYoq("prompt");
    if (!t.v("options").isArray()) t.xato("options", QStringLiteral("ro'yxat emas"));
    for (const QJsonValue& e : t.v("options").toArray())
        if (!e.toObject().value(QStringLiteral("text")).isString()) t.xato("options", QStringLiteral("{\"text\": …} emas"));
    t.matn("speakText");
    t.matn("speakLang");
    t.vaqt("issuedAt");
    t.vaqt("deadlineAt");
    t.son("readMs");
    t.son("answerMs");
    t.mantiq("hideText");
    t.matnlar("sttOptions");
    t.matnYokiYoq("shart");
    t.mantiq("timed");
}

}  // namespace

QStringList oquvchi(const QJsonValue& v) {
    QStringList x;
    Tekshir t(v, QStringLiteral("oquvchi"), x);
    t.matn("studentId");
    t.matn("fullName");
    t.matnYokiYoq("groupName");
    t.biri("code", kodlar);
    t.biri("filter", filtrlar);
    {
        Tekshir c(t.v("chip"), t.yer("chip"), x);
        c.matn("text");
        c.matnYokiYoq("note");
    }
    t.mantiq("canStart");
    t.sonlar("queue");
    if (t.bor("step")) {
        Tekshir s(t.v("step"), t.yer("step"), x);
        s.son("number");
        s.biri("type", qadamTurlari);
        s.matnYokiYoq("topic");
        s.son("questions");
    }
    if (t.bor("resume")) {
        Tekshir r(t.v("resume"), t.yer("resume"), x);
        r.matn("attemptId");
        r.son("answered");
        r.son("total");
        r.son("fromQuestion");
    }
    if (t.bor("reason")) {
        Tekshir r(t.v("reason"), t.yer("reason"), x);
        r.biri("code", kodlar);
        r.sonYokiYoq("step");
        r.matnYokiYoq("retakeOn");
    }
    return x;
}

QStringList royxatSahifasi(const QJsonValue& v) {
    QStringList x;
    Tekshir t(v, QStringLiteral("sahifa"), x);
    {
        Tekshir c(t.v("counts"), t.yer("counts"), x);
        for (const QString& f : filtrlar)
            if (!c.o().value(f).isDouble()) c.xato(f, QStringLiteral("son emas"));
    }
    t.son("matched");
    if (!t.v("items").isArray()) t.xato("items", QStringLiteral("ro'yxat emas"));
    for (const QJsonValue& e : t.v("items").toArray()) x << oquvchi(e);
    t.matnYokiYoq("nextCursor");
    Tekshir r(t.v("rules"), t.yer("rules"), x);
    r.son("maxMistakes");
    r.son("answerSeconds");
    return x;
}

QStringList examSavoli(const QJsonValue& v) {
    QStringList x;
    savolIchida(v, QStringLiteral("savol"), x);
    return x;
}

QStringList examNatijasi(const QJsonValue& v) {
    QStringList x;
    natijaIchida(v, QStringLiteral("natija"), x);
    return x;
}

QStringList examUrinishi(const QJsonValue& v) {
    QStringList x;
    Tekshir t(v, QStringLiteral("urinish"), x);
    t.matn("attemptId");
    t.biri("status", {"JARAYONDA", "OTDI", "YIQILDI", "BEKOR"});
    t.son("totalQuestions");
    t.son("answeredCount");
    t.sonYokiYoq("maxMistakes");
    t.mantiq("resumed");
    t.biri("questionState", {"JONLI", "BERILMAGAN", "UZILGAN"});
    if (t.bor("question")) savolIchida(t.v("question"), t.yer("question"), x);
    t.vaqt("serverNow");
    if (t.bor("result")) natijaIchida(t.v("result"), t.yer("result"), x);
    return x;
}

QStringList javobNatijasi(const QJsonValue& v) {
    QStringList x;
    Tekshir t(v, QStringLiteral("javob"), x);
    t.mantiq("recognized");
    t.mantiq("isCorrect");
    t.mantiq("late");
    t.biri("status", {"JARAYONDA", "OTDI", "YIQILDI"});
    t.son("answeredCount");
    t.vaqt("serverNow");
    if (t.bor("result")) natijaIchida(t.v("result"), t.yer("result"), x);
    return x;
}

QStringList tokenJufti(const QJsonValue& v) {
    QStringList x;
    Tekshir t(v, QStringLiteral("token"), x);
    t.matn("accessToken");
    t.matn("refreshToken");
    if (t.v("accessToken").toString().isEmpty()) t.xato("accessToken", QStringLiteral("bo'sh"));
    if (t.v("refreshToken").toString().isEmpty()) t.xato("refreshToken", QStringLiteral("bo'sh"));
    t.son("expiresIn");
    return x;
}

QStringList rad(const QJsonValue& v) {
    QStringList x;
    Tekshir t(v, QStringLiteral("rad"), x);
    t.matn("error");
    if (t.v("message").isArray()) t.matnlar("message");
    else t.matn("message");
    return x;
}

}  // namespace zumrak::sinov::shakl
