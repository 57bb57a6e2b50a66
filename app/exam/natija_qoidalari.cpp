#include "app/exam/natija_qoidalari.h"

#include "app/core/ism.h"
#include "app/karkas/egrilar.h"
#include "app/royxat/qadam_turi.h"
#include "app/theme/rang.h"

#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>

namespace zumrak {

NatijaJoylashuvi natijaJoylashuvi(QSizeF oyna) {
    const qreal W = oyna.width(), H = oyna.height();
    NatijaJoylashuvi j;
    j.r = std::clamp<qreal>(std::min((H - 40) / 700, W * 0.55 / 600), 0.7, 1.3);
    j.ustma = W < 420 + 500 * j.r;
    if (j.ustma) {
        j.chapEn = j.ongEn = W;
        return j;
    }
    const qreal e = (W - 420 - 500 * j.r) / 2;
    j.chapEn = 420 + e;
    j.ongEn = 500 * j.r + e;
    return j;
}

QString natijaKaliti(bool otdi) {
    return otdi ? QStringLiteral("natija-otdi") : QStringLiteral("natija-yiqildi");
}

QString natijaRasmi(bool otdi, const QString& ism) {
    const bool qiz = qizmi(ism);
    if (otdi)
        return qiz ? QStringLiteral("assets/dizayn/qiz-tabrik.png")
                   : QStringLiteral("assets/dizayn/bola-tabrik.png");
    return qiz ? QStringLiteral("assets/dizayn/qiz-tanbeh.png")
               : QStringLiteral("assets/dizayn/char-tanbeh.png");
}

QSizeF natijaRasmQutisi(QSizeF pane) {
    return {pane.width() * 0.86, std::min(pane.height() * 0.84, 640.0)};
}

QString pufakIzohi(bool otdi) {
    return otdi ? QStringLiteral("sen zo'rsan, davom et!")
                : QStringLiteral("ertaga albatta o'tamiz!");
}

QString natijaSarlavhasi(const ExamNatijasi& n) {
    if (n.otdi)
        return QStringLiteral("Barakalla!");
    if (n.reason == u"vaqt")
        return QStringLiteral("Vaqt tugadi");
    if (n.reason == u"oyna")
        return QStringLiteral("Oynadan chiqildi");
    return QStringLiteral("Xato javob");
}

QString togriIzohi(bool otdi) {
    return otdi ? QStringLiteral("xatosiz") : QStringLiteral("to'g'ri javob");
}

QList<MalumotQatori> malumotQatorlari(const ExamNatijasi& n) {
    if (n.otdi)
        return {{QStringLiteral("assets/dizayn/img/otdi.png"), QStringLiteral("Exam tasdiqladi")},
                {QStringLiteral("assets/dizayn/img/foiz.png"), QStringLiteral("Foizga qo'shildi")}};
    QList<MalumotQatori> q{
        {QStringLiteral("assets/dizayn/img/kalendar.png"), QStringLiteral("Qayta — ertadan")}};
    if (n.retakeNeedsTest)
        q.append({QStringLiteral("assets/dizayn/img/tarjima.png"),
                  QStringLiteral("To'liq testni planshetda qayta yeching")});
    return q;
}

QString keyingiRasmi(const KeyingiQadam& k) {
    try {
        return rasm(qadamTuriOqi(k.type));
    } catch (const std::exception&) {
        return rasm(std::optional<QadamTuri>());
    }
}

QString keyingiMatni(const KeyingiQadam& k) {
    return QString::number(k.number) + QStringLiteral("-qadam · ") + k.topic;
}

QString asosiyTugmaMatni(const ExamNatijasi& n) {
    if (!n.next)
        return QStringLiteral("Ro'yxatga");
    return QString::number(n.next->number) + QStringLiteral("-qadamga o'tish");
}

QString qaytishMatni(const ExamNatijasi& n, qint64 qoldiMs) {
    const qint64 soniya = qoldiMs <= 0 ? 0 : (qoldiMs + 999) / 1000;
    return (n.next ? QStringLiteral("Tasdiq oynasi") : QStringLiteral("Ro'yxat")) +
           QStringLiteral(" · ") + QString::number(soniya) + QStringLiteral(" s");
}

qreal qaytishUlushi(qint64 qoldiMs) { return std::clamp(qreal(qoldiMs) / 12000, 0.0, 1.0); }

// --- confetti ------------------------------------------------------------------------------

QList<KonfettiBolagi> konfetti(qint64 urugMs) {
    constexpr qint64 m = 2147483647;
    // Park–Miller "minimal standard": x ← 16807 x mod (2^31 − 1).
    qint64 x = ((urugMs % 100000) + 3) % m;
    if (x <= 0)
        x += m - 1;
    auto tort = [&] {
        x = x * 16807 % m;
        return qreal(x) / m;
    };
    QList<KonfettiBolagi> bolaklar;
    bolaklar.reserve(44);
    for (int i = 0; i < 44; ++i) {
        KonfettiBolagi b;
        b.chap = tort() * 100;
        b.en = std::round(tort() * 6) + 8;
        b.boyi = std::round(tort() * 8) + 12;
        b.dav = tort() * 1.8 + 2.6;
        b.kech = tort() * 0.9;
        bolaklar.append(b);
    }
    return bolaklar;
}

KonfettiHolati konfettiHolati(const KonfettiBolagi& b, int i, qreal t, QSizeF korinish,
                              qreal oynaBoyi) {
    static const std::array<QColor, 5> ranglar{rang::asosiy, rang::toqsariq, rang::yashil,
                                               rang::binafshaOrta, rang::konfettiOch};
    const qreal p = std::clamp((t - b.kech) / b.dav, 0.0, 1.0);
    const qreal q = egri::tushish(p);
    const qreal chap = std::round(b.chap * 10) / 10;
    KonfettiHolati h;
    h.quti = QRectF(korinish.width() * chap / 100, (1.15 * oynaBoyi + 60) * q - 60, b.en, b.boyi);
    h.burchak = 4 * M_PI * q;
    h.rang = ranglar[std::size_t(i % 5)];
    return h;
}

qreal konfettiTugashi(const QList<KonfettiBolagi>& bolaklar) {
    qreal t = 0;
    for (const KonfettiBolagi& b : bolaklar)
        t = std::max(t, b.kech + b.dav);
    return t;
}

}  // namespace zumrak
