#include "markaz/oquvchi_holati.h"

#include "markaz/markaz_soati.h"
#include "markaz/ombor.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>

namespace zumrak::markaz {

QString ismNormal(const QString& ism) {
    static const QRegularExpression apostrof(QStringLiteral("[\u02BB\u02BC\u2019\u2018'`]"));
    return ism.toLower().remove(apostrof);
}

QString qadamTuriYorligi(const QString& turi) {
    if (turi == QStringLiteral("GRAMMATIKA")) return QStringLiteral("Grammatika");
    if (turi == QStringLiteral("LUGAT")) return QStringLiteral("Lug'at");
    if (turi == QStringLiteral("SHADOWING")) return QStringLiteral("Shadowing");
    if (turi == QStringLiteral("SPEAKING")) return QStringLiteral("Speaking");
    if (turi == QStringLiteral("SHAXSIY_RIVOJLANISH")) return QStringLiteral("Shaxsiy rivojlanish");
    return turi;
}

QJsonObject QadamMalumoti::json() const {
    return QJsonObject{
        {QStringLiteral("number"), raqam},
        {QStringLiteral("type"), turi},
        {QStringLiteral("topic"), mavzu},
        {QStringLiteral("questions"), savollar},
    };
}

namespace {
QJsonValue yoki(const std::optional<QString>& s) { return s ? QJsonValue(*s) : QJsonValue(); }
}  // namespace

QJsonObject OquvchiHolati::json() const {
    QJsonArray q;
    for (int n : navbat) q.append(n);
    QJsonObject o{
        {QStringLiteral("studentId"), id},
        {QStringLiteral("fullName"), ism},
        {QStringLiteral("groupName"), yoki(guruh)},
        {QStringLiteral("code"), kod},
        {QStringLiteral("filter"), filtr},
        {QStringLiteral("chip"), QJsonObject{{QStringLiteral("text"), chip}, {QStringLiteral("note"), yoki(izoh)}}},
        {QStringLiteral("canStart"), canStart},
        {QStringLiteral("queue"), q},
        {QStringLiteral("step"), qadam ? QJsonValue(qadam->json()) : QJsonValue()},
    };
    if (davom)
        o.insert(QStringLiteral("resume"), QJsonObject{
                                               {QStringLiteral("attemptId"), davom->attemptId},
                                               {QStringLiteral("answered"), davom->answered},
                                               {QStringLiteral("total"), davom->total},
                                               {QStringLiteral("fromQuestion"), davom->answered + 1},
                                           });
    else
        o.insert(QStringLiteral("resume"), QJsonValue());
    if (sabab)
        o.insert(QStringLiteral("reason"), QJsonObject{
                                               {QStringLiteral("code"), sabab->kod},
                                               {QStringLiteral("step"), sabab->qadam ? QJsonValue(*sabab->qadam) : QJsonValue()},
                                               {QStringLiteral("retakeOn"), yoki(sabab->retakeOn)},
                                           });
    else
        o.insert(QStringLiteral("reason"), QJsonValue());
    return o;
}

Holatlar::Holatlar(Ombor& ombor, const MarkazSoati& soat, int uzilishSoniya)
    : _ombor(ombor), _soat(soat), _uzilishMs(qint64(uzilishSoniya) * 1000) {}

void Holatlar::aloqa(const QString& attemptId) { _aloqa.insert(attemptId, _soat.monotonMs()); }

void Holatlar::uzilganlarniBelgila() {
    const qint64 hozir = _soat.monotonMs();
    QHash<QString, qint64> tirik;
    QStringList uzilganlar;
    QSqlQuery q = _ombor.ishla(
        QStringLiteral("SELECT id FROM urinishlar WHERE holat = 'JARAYONDA' AND uzilgan = 0"));
    while (q.next()) {
        const QString id = q.value(0).toString();
        const qint64 oxirgi = _aloqa.value(id, 0);
        if (hozir - oxirgi > _uzilishMs)
            uzilganlar << id;
        else
            tirik.insert(id, oxirgi);
    }
    for (const QString& id : uzilganlar)
        _ombor.ishla(QStringLiteral("UPDATE urinishlar SET uzilgan = 1 WHERE id = ?"), {id});
    // Only live attempts are remembered: the map stays the size of the exam room.
    _aloqa = std::move(tirik);
}

void Holatlar::_dasturniYukla() {
    if (!_dastur.isEmpty()) return;
    QSqlQuery q = _ombor.ishla(QStringLiteral("SELECT raqam, turi, mavzu, savollar FROM dastur"));
    while (q.next())
        _dastur.insert(q.value(0).toInt(),
                       QadamMalumoti{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt()});
}

std::optional<QadamMalumoti> Holatlar::qadam(int raqam) {
    _dasturniYukla();
    const auto it = _dastur.constFind(raqam);
    if (it == _dastur.cend()) return std::nullopt;
    return *it;
}

QList<OquvchiHolati> Holatlar::hammasi(qint64 stansiyaId) { return _hisobla(nullptr, stansiyaId); }

std::optional<OquvchiHolati> Holatlar::bittasi(const QString& studentId, qint64 stansiyaId) {
    const QList<OquvchiHolati> r = _hisobla(&studentId, stansiyaId);
    if (r.isEmpty()) return std::nullopt;
    return r.first();
}

QList<OquvchiHolati> Holatlar::_hisobla(const QString* faqat, qint64 stansiyaId) {
    uzilganlarniBelgila();
    _dasturniYukla();
    const QString bugun = _soat.bugun().toString(Qt::ISODate);
    const QString ertaga = _soat.bugun().addDays(1).toString(Qt::ISODate);
    const QString shart = faqat ? QStringLiteral(" AND oquvchi_id = ?") : QString();
    const QVariantList qiymat = faqat ? QVariantList{*faqat} : QVariantList{};

    struct Kutayotgan {
        int raqam;
        QString yiqilganKun;
        bool qaytaTest;
    };
    QMap<QString, QList<Kutayotgan>> qadamlar;
    QSqlQuery q = _ombor.ishla(QStringLiteral("SELECT oquvchi_id, raqam, yiqilgan_kun, qayta_test FROM qadamlar"
                                              " WHERE holat = 'KUTMOQDA'") +
                                   shart + QStringLiteral(" ORDER BY oquvchi_id, raqam"),
                               qiymat);
    while (q.next())
        qadamlar[q.value(0).toString()].append({q.value(1).toInt(), q.value(2).toString(), q.value(3).toBool()});

    struct Ochiq {
        QString id;
        int qadam;
        qint64 stansiya;
        int javoblar;
        int jami;
        bool uzilgan;
    };
    QMap<QString, Ochiq> urinishlar;
    q = _ombor.ishla(QStringLiteral("SELECT oquvchi_id, id, qadam, stansiya_id, javoblar,"
                                    " json_array_length(savollar), uzilgan FROM urinishlar"
                                    " WHERE holat = 'JARAYONDA'") +
                         shart,
                     qiymat);
    while (q.next())
        urinishlar.insert(q.value(0).toString(), Ochiq{q.value(1).toString(), q.value(2).toInt(),
                                                       q.value(3).toLongLong(), q.value(4).toInt(),
                                                       q.value(5).toInt(), q.value(6).toBool()});

    QList<OquvchiHolati> natija;
    q = _ombor.ishla(QStringLiteral("SELECT o.id, o.ism, o.ism_normal, g.nom, o.bloklangan, o.blok_sababi"
                                    " FROM oquvchilar o LEFT JOIN guruhlar g ON g.id = o.guruh_id") +
                         (faqat ? QStringLiteral(" WHERE o.id = ?") : QString()),
                     qiymat);
    while (q.next()) {
        OquvchiHolati h;
        h.id = q.value(0).toString();
        h.ism = q.value(1).toString();
        h.ismNormal = q.value(2).toString();
        if (!q.value(3).isNull()) h.guruh = q.value(3).toString();
        const bool blok = q.value(4).toBool();
        const QString blokSababi = q.value(5).toString();
        const QList<Kutayotgan> navbat = qadamlar.value(h.id);
        for (const Kutayotgan& k : navbat) h.navbat.append(k.raqam);
        if (!navbat.isEmpty()) h.qadam = qadam(navbat.first().raqam);

        if (blok) {
            h.kod = QStringLiteral("BLOK");
            h.filtr = QStringLiteral("blocked");
            h.chip = QStringLiteral("BLOKLANGAN");
            h.izoh = blokSababi.isEmpty() ? QStringLiteral("Exam yopiq") : blokSababi;
            h.sabab = OquvchiHolati::Sabab{h.kod, std::nullopt, std::nullopt};
        } else if (urinishlar.contains(h.id)) {
            const Ochiq u = urinishlar.value(h.id);
            h.kod = QStringLiteral("UZILGAN");
            h.filtr = QStringLiteral("resume");
            h.qadam = qadam(u.qadam);
            h.davom = OquvchiHolati::Davom{u.id, u.javoblar, u.jami};
            // A live attempt belongs to the station running it; once interrupted any station
            // may take it up.
            h.canStart = u.uzilgan || u.stansiya == stansiyaId;
            if (u.uzilgan) {
                h.chip = QStringLiteral("UZILGAN");
                h.izoh = QStringLiteral("%1-savoldan davom etadi").arg(u.javoblar + 1);
            } else {
                h.chip = QStringLiteral("EXAMDA");
                h.izoh = u.stansiya == stansiyaId ? QStringLiteral("%1-savoldan davom etadi").arg(u.javoblar + 1)
                                                  : QStringLiteral("Boshqa stansiyada exam ketmoqda");
            }
        } else if (navbat.isEmpty()) {
            h.kod = QStringLiteral("YOQ");
            h.filtr = QStringLiteral("blocked");
            h.chip = QStringLiteral("TASDIQLANGAN");
            h.izoh = QStringLiteral("Exam talab qadam yo'q");
            h.sabab = OquvchiHolati::Sabab{h.kod, std::nullopt, std::nullopt};
        } else {
            const Kutayotgan& k = navbat.first();
            if (k.yiqilganKun == bugun) {
                h.kod = QStringLiteral("ERTAGA");
                h.filtr = QStringLiteral("blocked");
                h.chip = QStringLiteral("YIQILDI");
                h.izoh = QStringLiteral("Qayta — ertadan");
                h.sabab = OquvchiHolati::Sabab{h.kod, k.raqam, ertaga};
            } else if (k.qaytaTest) {
                h.kod = QStringLiteral("QAYTA");
                h.filtr = QStringLiteral("blocked");
                h.chip = QStringLiteral("QAYTA TEST");
                h.izoh = QStringLiteral("Planshetda to'liq test");
                h.sabab = OquvchiHolati::Sabab{h.kod, k.raqam, std::nullopt};
            } else {
                h.kod = QStringLiteral("TAYYOR");
                h.filtr = QStringLiteral("ready");
                h.chip = QStringLiteral("TAYYOR");
                h.canStart = true;
                h.izoh = navbat.size() > 1
                             ? QStringLiteral("Navbatda %1 ta qadam").arg(navbat.size())
                             : QStringLiteral("%1-qadam · %2").arg(k.raqam).arg(
                                   qadamTuriYorligi(h.qadam ? h.qadam->turi : QString()));
            }
        }
        natija.append(std::move(h));
    }
    std::sort(natija.begin(), natija.end(), [](const OquvchiHolati& a, const OquvchiHolati& b) {
        const int c = a.ismNormal.compare(b.ismNormal);
        return c != 0 ? c < 0 : a.id < b.id;
    });
    return natija;
}

}  // namespace zumrak::markaz
