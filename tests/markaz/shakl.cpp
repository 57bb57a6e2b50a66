#include "shakl.h"

#include <QJsonArray>

namespace zumrak::sinov::shakl {

namespace {

// Collects problems about one object, each prefixed with where it sits.
class Tekshir {
public:
    Tekshir(const QJsonValue& v, QString yer, QStringList& xatolar) : _yer(std::move(yer)), _x(xatolar) {
        if (!v.isObject()) xato(QString(), QStringLiteral("obyekt emas"));
        _o = v.toObject();
    }
    QJsonValue v(const char* k) const { return _o.value(QLatin1String(k)); }
    void xato(const QString& k, const QString& nima) { _x << _yer + (k.isEmpty() ? QString() : u'.' + k) + QStringLiteral(": ") + nima; }

    bool bor(const char* k) { return !v(k).isUndefined() && !v(k).isNull(); }
    void matn(const char* k) { if (!v(k).isString()) xato(k, QStringLiteral("matn emas")); }
    void son(const char* k) { if (!v(k).isDouble()) xato(k, QStringLiteral("son emas")); }
    void mantiq(const char* k) { if (!v(k).isBool()) xato(k, QStringLiteral("true/false emas")); }
    void biri(const char* k, const QStringList& qiymatlar) {
        if (!qiymatlar.contains(v(k).toString())) xato(k, QStringLiteral("kutilmagan qiymat \"%1\"").arg(v(k).toString()));
    }
    void matnlar(const char* k) {
        if (!v(k).isArray()) return xato(k, QStringLiteral("ro'yxat emas"));
        for (const QJsonValue& e : v(k).toArray())
            if (!e.isString()) xato(k, QStringLiteral("matn bo'lmagan element"));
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
    t.son("correctCount");
    t.son("totalQuestions");
    t.mantiq("retakeNeedsTest");
}

void savolIchida(const QJsonValue& v, const QString& yer, QStringList& x) {
    Tekshir t(v, yer, x);
    if (!t.v("options").isArray()) t.xato("options", QStringLiteral("ro'yxat emas"));
    t.matn("speakText");
    t.matn("speakLang");
    t.mantiq("hideText");
    t.matnlar("sttOptions");
    t.mantiq("timed");
}

}  // namespace

QStringList examNatijasi(const QJsonValue& v) {
    QStringList x;
    natijaIchida(v, QStringLiteral("natija"), x);
    return x;
}

QStringList examUrinishi(const QJsonValue& v) {
    QStringList x;
    Tekshir t(v, QStringLiteral("urinish"), x);
    t.biri("status", {"JARAYONDA", "OTDI", "YIQILDI", "BEKOR"});
    t.son("maxMistakes");
    t.mantiq("resumed");
    t.biri("questionState", {"JONLI", "BERILMAGAN", "UZILGAN"});
    if (t.bor("question")) savolIchida(t.v("question"), t.yer("question"), x);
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
