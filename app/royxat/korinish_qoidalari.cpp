#include "app/royxat/korinish_qoidalari.h"

#include "app/theme/belgi_kodlari.h"
#include "app/theme/rang.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace zumrak {

QList<qreal> cssUstunlar(const QList<Ustun>& ustunlar, qreal A) {
    const qsizetype n = ustunlar.size();
    QList<bool> egiluvchan(n);
    for (qsizetype i = 0; i < n; ++i) egiluvchan[i] = ustunlar[i].ulush > 0;
    qreal bosh = 0, jamiUlush = 1;
    for (;;) {
        qreal qattiq = 0, ulush = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (egiluvchan[i])
                ulush += ustunlar[i].ulush;
            else
                qattiq += ustunlar[i].min;
        }
        bosh = std::max<qreal>(0, A - (n - 1) * ustunOraligi - qattiq);
        jamiUlush = std::max<qreal>(1, ulush);
        bool tor = false;
        for (qsizetype i = 0; i < n; ++i) {
            if (egiluvchan[i] && ustunlar[i].min > bosh / jamiUlush * ustunlar[i].ulush) {
                egiluvchan[i] = false;
                tor = true;
            }
        }
        if (!tor) break;
    }
    QList<qreal> enlar(n);
    for (qsizetype i = 0; i < n; ++i)
        enlar[i] = egiluvchan[i] ? bosh / jamiUlush * ustunlar[i].ulush : ustunlar[i].min;
    return enlar;
}

QList<Ustun> jadvalUstunlari(int T) {
    if (T >= kengJadval) return {{190, 1.6}, {150, 1.2}, {112, 0}, {130, 1.0}, {118, 0}};
    return {{170, 1.5}, {130, 1.1}, {120, 1.0}, {118, 0}};
}

QList<qreal> jadvalKataklari(int T) { return cssUstunlar(jadvalUstunlari(T), T - 44); }

int filtrUstunlari(qreal W) {
    return std::clamp(int(std::floor((W + ustunOraligi) / 194)), 1, 4);
}

int kartaUstunlari(qreal C) { return std::max(1, int(std::floor((C + ustunOraligi) / 324))); }

qreal katakEni(qreal W, int n) { return (W - (n - 1) * ustunOraligi) / std::max(1, n); }

TugmaHolati tugmaHolati(const Oquvchi& o, bool onlayn, bool toliq) {
    auto h = [toliq](char32_t b, bool y, const char* qisqa, const char* uzun) {
        return TugmaHolati{b, y, QString::fromUtf8(toliq ? uzun : qisqa)};
    };
    if (!o.canStart) {
        if (o.code == TesterKodi::ertaga || o.code == TesterKodi::qayta) {
            return onlayn ? h(belgi::qayta, true, "Qayta", "Qayta ochish")
                          : h(belgi::oflayn, false, "Oflayn", "Internet yo'q");
        }
        return h(belgi::qulf, false, "Yopiq", "Boshlab bo'lmaydi");
    }
    if (!onlayn) return h(belgi::oflayn, false, "Oflayn", "Internet yo'q");
    if (o.code == TesterKodi::uzilgan) return h(belgi::davom, true, "Davom", "Davom ettirish");
    return h(belgi::oldinga, true, "Boshlash", "Examni boshlash");
}

ChipUslubi chipUslubi(const Oquvchi& o) {
    switch (o.code) {
    case TesterKodi::tayyor:
        if (o.text != u"YIQILDI") return {rang::toqsariqOch, rang::toqsariqMatn, true};
        return {rang::qizilOch, rang::qizilMatn, true};
    case TesterKodi::ertaga:
    case TesterKodi::qayta: return {rang::qizilOch, rang::qizilMatn, true};
    case TesterKodi::uzilgan: return {rang::binafshaOch, rang::asosiy, false};
    case TesterKodi::blok: return {rang::qizilOch, rang::qizilTuq, true};
    case TesterKodi::yoq: break;
    }
    return {rang::ochirilganFon, rang::matnIkkinchi, false};
}

QColor izohRangi(TesterKodi k) {
    switch (k) {
    case TesterKodi::uzilgan: return rang::asosiy;
    case TesterKodi::ertaga:
    case TesterKodi::qayta: return rang::qizilMatn;
    default: return rang::matnIkkinchi;
    }
}

QString qadamMatni(const Oquvchi& o) {
    return o.step ? QString::number(o.step->number) + QStringLiteral("-qadam")
                  : QStringLiteral("—");
}

QString mavzuMatni(const Oquvchi& o) { return o.step ? o.step->topic : QString(); }

QString navbatMatni(const Oquvchi& o) {
    return o.queue.isEmpty() ? QStringLiteral("—")
                             : QString::number(o.queue.size()) + QStringLiteral(" ta qadam");
}

QList<NavbatNuqtasi> navbatNuqtalari(const Oquvchi& o) {
    const auto yiqilgan = o.yiqilganQadam();
    QList<NavbatNuqtasi> r;
    for (qsizetype i = 0; i < std::min<qsizetype>(8, o.queue.size()); ++i)
        r.append({o.queue[i], yiqilgan && *yiqilgan == o.queue[i]});
    return r;
}

QList<NavbatTuguni> navbatTugunlari(const Oquvchi& o) {
    constexpr qsizetype koPi = 11;
    const auto yiqilgan = o.yiqilganQadam();
    QList<NavbatTuguni> r;
    for (qsizetype i = 0; i < std::min(koPi, o.queue.size()); ++i)
        r.append({QString::number(o.queue[i]), true, yiqilgan && *yiqilgan == o.queue[i], i == 0});
    if (o.queue.size() > koPi)
        r.append({QStringLiteral("+") + QString::number(o.queue.size() - koPi), false, false,
                  false});
    return r;
}

QList<QoidaKartasi> qoidaKartalari(int savollar, const Qoidalar& q) {
    QoidaKartasi vaqt{belgi::taymer, {}, {}, rang::asosiy};
    if (q.answerSeconds < 1) {
        vaqt.qiymat = QStringLiteral("Vaqt");
        vaqt.izoh = QStringLiteral("chegarasiz");
    } else {
        vaqt.qiymat = QString::number(q.answerSeconds) + QStringLiteral(" s");
        vaqt.izoh = QStringLiteral("har savolga");
    }
    return {{belgi::eshitish, QString::number(savollar), QStringLiteral("savol"), rang::matn},
            {belgi::yurak, QString::number(q.maxMistakes), QStringLiteral("xato — yiqildi"),
             rang::qizil},
            vaqt};
}

namespace {
bool klaviaturaYoritgani(const RoyxatHolati& h, int indeks) {
    return indeks >= 0 && indeks < h.oquvchilar.size() && indeks == h.hl &&
           !h.sorov.trimmed().isEmpty();
}
}  // namespace

bool yoritilganmi(const RoyxatHolati& h, int indeks, bool keng) {
    if (indeks < 0 || indeks >= h.oquvchilar.size()) return false;
    if (keng && h.tanlangan && h.tanlangan->studentId == h.oquvchilar[indeks].studentId)
        return true;
    return klaviaturaYoritgani(h, indeks);
}

bool natijaYoritilganmi(const RoyxatHolati& h, int indeks) {
    return indeks == h.hl && !h.sorov.isEmpty();
}

bool hlKorinadimi(const RoyxatHolati& h, RoyxatKorinishi tur) {
    if (tur != RoyxatKorinishi::qidiruv) return klaviaturaYoritgani(h, h.hl);
    // The search view draws its results only in results mode.
    return h.natijaRejimi() && h.hl >= 0 && h.hl < h.oquvchilar.size() &&
           natijaYoritilganmi(h, h.hl);
}

TasdiqRejimi tasdiqRejimi(const Oquvchi& o) {
    if (o.code == TesterKodi::uzilgan) return TasdiqRejimi::davom;
    if (qaytaOchsaBoladi(o)) return TasdiqRejimi::qayta;
    return TasdiqRejimi::boshla;
}

TasdiqMatnlari tasdiqMatnlari(TasdiqRejimi r) {
    switch (r) {
    case TasdiqRejimi::davom:
        return {QStringLiteral("davom etamiz!"), QStringLiteral("DAVOM ETTIRISH"),
                QStringLiteral("Davom ettirish"), belgi::davom};
    case TasdiqRejimi::qayta:
        return {QStringLiteral("yana urinamiz!"), QStringLiteral("QAYTA TOPSHIRISH"),
                QStringLiteral("Qayta ochish"), belgi::qayta};
    case TasdiqRejimi::boshla: break;
    }
    return {QStringLiteral("tayyormisan?"), QStringLiteral("EXAMGA KIRADI"),
            QStringLiteral("Boshlash"), belgi::oldinga};
}

TasdiqOlchami tasdiqOlchami(int bor) {
    TasdiqOlchami o;
    o.en = std::min(std::max(bor, 0), 880);
    o.yonma = o.en >= 740;
    if (o.yonma) {
        const int ortiqcha = (o.en - 740) / 2;
        o.chap = ortiqcha + 300;
        o.ong = o.en - o.chap;
    } else {
        o.chap = o.ong = o.en;
    }
    return o;
}

bool qidiruvHarfimi(const QString& matn, Qt::KeyboardModifiers m) {
    static const QRegularExpression harf(QStringLiteral("^[a-zA-Z']$"));
    if (m & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier)) return false;
    return harf.match(matn).hasMatch();
}

}  // namespace zumrak
