#include "markaz/exam_xizmati.h"

#include "markaz/baholash.h"
#include "markaz/hisoblar.h"
#include "markaz/markaz_soati.h"
#include "markaz/ombor.h"
#include "markaz/oquvchi_holati.h"
#include "markaz/rad.h"
#include "markaz/savol_banki.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <algorithm>

namespace zumrak::markaz {

namespace {

const QString jarayonda = QStringLiteral("JARAYONDA");
const QString jonli = QStringLiteral("JONLI");
const QString berilmagan = QStringLiteral("BERILMAGAN");

QString yangiId() {
    quint32 b[2];
    QRandomGenerator::system()->fillRange(b);
    return QStringLiteral("u%1%2").arg(b[0], 8, 16, QChar(u'0')).arg(b[1], 8, 16, QChar(u'0'));
}

// The reading window grows with the text: time for the voice to say it.
int oqishMs(const SavolBandi& s) {
    const QString matn = s.speakText.trimmed().isEmpty() ? s.prompt : s.speakText;
    return std::clamp(1200 + 60 * int(matn.size()), 1500, 10000);
}

// A failed step asks for the full test on the tablet before the retake, except listen-and-repeat
// steps, which have no tablet test.
bool qaytaTestKerak(const QString& qadamTuri) { return qadamTuri != QStringLiteral("SHADOWING"); }

Rad topilmadi() { return Rad(404, QStringLiteral("URINISH_TOPILMADI"), QStringLiteral("Exam topilmadi")); }

bool deferMi(const QJsonObject& tana) { return tana.value(QStringLiteral("deferQuestion")).toBool(false); }

QString studentIdOqi(const QJsonObject& tana) {
    const QJsonValue v = tana.value(QStringLiteral("studentId"));
    if (!v.isString() || v.toString().isEmpty())
        throw Rad(400, QStringLiteral("NOTOGRI_SOROV"),
                  QStringList{QStringLiteral("\"studentId\" bo'sh bo'lmagan matn bo'lishi kerak")});
    return v.toString();
}

}  // namespace

QJsonObject Qoidalar::json() const {
    return QJsonObject{{QStringLiteral("maxMistakes"), maxMistakes}, {QStringLiteral("answerSeconds"), answerSeconds}};
}

ExamXizmati::ExamXizmati(Ombor& ombor, const MarkazSoati& soat, Holatlar& holatlar)
    : _ombor(ombor), _soat(soat), _holatlar(holatlar) {}

Qoidalar ExamXizmati::qoidalar() {
    Qoidalar q;
    q.maxMistakes = _ombor.sozlama(QStringLiteral("maxMistakes"), QStringLiteral("1")).toInt();
    q.answerSeconds = _ombor.sozlama(QStringLiteral("answerSeconds"), QStringLiteral("20")).toInt();
    return q;
}

std::optional<Urinish> ExamXizmati::_yukla(const QString& id) {
    QSqlQuery q = _ombor.ishla(
        QStringLiteral("SELECT id, oquvchi_id, qadam, stansiya_id, holat, savollar, javoblar, togrilar, savol_holati,"
                       " uzilgan, joriy_savol, berish_soni, berilgan, muddat, read_ms, answer_ms, muddatli,"
                       " boshlangan, tugagan, oxirgi_aloqa, sabab, natija, qolgan_ms FROM urinishlar WHERE id = ?"),
        {id});
    if (!q.next()) return std::nullopt;
    Urinish u;
    u.id = q.value(0).toString();
    u.oquvchiId = q.value(1).toString();
    u.qadam = q.value(2).toInt();
    u.stansiyaId = q.value(3).toLongLong();
    u.holat = q.value(4).toString();
    for (const QJsonValue& v : QJsonDocument::fromJson(q.value(5).toString().toUtf8()).array())
        u.savollar << v.toString();
    u.javoblar = q.value(6).toInt();
    u.togrilar = q.value(7).toInt();
    u.savolHolati = q.value(8).toString();
    u.uzilgan = q.value(9).toBool();
    u.joriySavol = q.value(10).toString();
    u.berishSoni = q.value(11).toInt();
    u.berilgan = q.value(12).toLongLong();
    u.muddat = q.value(13).toLongLong();
    u.readMs = q.value(14).toInt();
    u.answerMs = q.value(15).toInt();
    u.muddatli = q.value(16).toBool();
    u.boshlangan = q.value(17).toLongLong();
    if (!q.value(18).isNull()) u.tugagan = q.value(18).toLongLong();
    u.oxirgiAloqa = q.value(19).toLongLong();
    u.sabab = q.value(20).toString();
    u.natija = q.value(21).toString();
    if (!q.value(22).isNull()) u.qolganMs = q.value(22).toLongLong();
    return u;
}

void ExamXizmati::_saqla(const Urinish& u) {
    const QString savollar =
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(u.savollar)).toJson(QJsonDocument::Compact));
    auto yoki = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    _ombor.ishla(
        QStringLiteral("INSERT INTO urinishlar (id, oquvchi_id, qadam, stansiya_id, holat, savollar, javoblar,"
                       " togrilar, savol_holati, uzilgan, joriy_savol, berish_soni, berilgan, muddat, read_ms,"
                       " answer_ms, muddatli, boshlangan, tugagan, oxirgi_aloqa, sabab, natija, qolgan_ms)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                       " ON CONFLICT(id) DO UPDATE SET stansiya_id = excluded.stansiya_id,"
                       " holat = excluded.holat, javoblar = excluded.javoblar, togrilar = excluded.togrilar,"
                       " savol_holati = excluded.savol_holati, uzilgan = excluded.uzilgan,"
                       " joriy_savol = excluded.joriy_savol, berish_soni = excluded.berish_soni,"
                       " berilgan = excluded.berilgan, muddat = excluded.muddat, read_ms = excluded.read_ms,"
                       " answer_ms = excluded.answer_ms, muddatli = excluded.muddatli,"
                       " tugagan = excluded.tugagan, oxirgi_aloqa = excluded.oxirgi_aloqa,"
                       " sabab = excluded.sabab, natija = excluded.natija, qolgan_ms = excluded.qolgan_ms"),
        {u.id, u.oquvchiId, u.qadam, u.stansiyaId, u.holat, savollar, u.javoblar, u.togrilar, u.savolHolati,
         u.uzilgan, yoki(u.joriySavol), u.berishSoni, u.berilgan, u.muddat, u.readMs, u.answerMs, u.muddatli,
         u.boshlangan, u.tugagan ? QVariant(*u.tugagan) : QVariant(), u.oxirgiAloqa, yoki(u.sabab),
         yoki(u.natija), u.qolganMs ? QVariant(*u.qolganMs) : QVariant()});
}

Urinish ExamXizmati::_ol(const Hisob& h, const QString& id, bool hukm) {
    _holatlar.uzilganlarniBelgila();
    const std::optional<Urinish> u = _yukla(id);
    if (!u) throw topilmadi();
    // A station that lost contact keeps its verdict and sends it when it can, by which time the
    // student may have been moved to another station: the failure still stands.
    const bool ushlagan =
        hukm && _ombor.bitta(QStringLiteral("SELECT 1 FROM urinish_stansiyalari"
                                            " WHERE urinish_id = ? AND stansiya_id = ?"),
                             {id, h.id})
                    .isValid();
    if (u->stansiyaId != h.id && !ushlagan)
        throw Rad(403, QStringLiteral("BOSHQA_STANSIYA"), QStringLiteral("Bu exam boshqa stansiyada ketmoqda"));
    return *u;
}

void ExamXizmati::_stansiyaniYoz(const QString& id, qint64 stansiyaId) {
    _ombor.ishla(QStringLiteral("INSERT OR IGNORE INTO urinish_stansiyalari (urinish_id, stansiya_id)"
                                " VALUES (?, ?)"),
                 {id, stansiyaId});
}

SavolBandi ExamXizmati::_joriyBand(const Urinish& u) {
    const int i = std::min<int>(u.javoblar, int(u.savollar.size()) - 1);
    const std::optional<SavolBandi> s = i >= 0 ? savolBandi(_ombor, u.savollar[i]) : std::nullopt;
    if (!s) throw Rad(500, QStringLiteral("SAVOL_YOQ"), QStringLiteral("Savol bankida savol topilmadi"));
    return *s;
}

void ExamXizmati::_savolBer(Urinish& u, qint64 hozir) {
    const SavolBandi s = _joriyBand(u);
    const Qoidalar q = qoidalar();
    ++u.berishSoni;
    u.joriySavol = QStringLiteral("%1-%2-%3").arg(u.id).arg(u.javoblar + 1).arg(u.berishSoni);
    u.savolHolati = jonli;
    u.berilgan = hozir;
    u.readMs = oqishMs(s);
    u.muddatli = s.muddatli && q.answerSeconds > 0;
    u.answerMs = q.answerSeconds > 0 ? q.answerSeconds * 1000 : 20000;
    // A question cut off and issued again is read afresh but answered in the time it had left.
    if (u.qolganMs && u.muddatli) u.answerMs = int(std::clamp<qint64>(*u.qolganMs, 0, u.answerMs));
    u.qolganMs.reset();
    u.muddat = hozir + u.readMs + u.answerMs;
}

void ExamXizmati::_yakunla(Urinish& u, bool otdi, const QString& sabab, qint64 hozir) {
    u.holat = otdi ? QStringLiteral("OTDI") : QStringLiteral("YIQILDI");
    u.tugagan = hozir;
    u.sabab = otdi ? QString() : sabab;
    u.savolHolati = berilmagan;
    u.joriySavol.clear();
    const std::optional<QadamMalumoti> qadam = _holatlar.qadam(u.qadam);
    const QString turi = qadam ? qadam->turi : QString();

    QJsonValue keyingi;
    if (otdi) {
        _ombor.ishla(QStringLiteral("UPDATE qadamlar SET holat = 'OTDI', yiqilgan_kun = NULL, qayta_test = 0"
                                    " WHERE oquvchi_id = ? AND raqam = ?"),
                     {u.oquvchiId, u.qadam});
        const QVariant n = _ombor.bitta(QStringLiteral("SELECT min(raqam) FROM qadamlar"
                                                       " WHERE oquvchi_id = ? AND holat = 'KUTMOQDA'"),
                                        {u.oquvchiId});
        if (!n.isNull())
            if (const std::optional<QadamMalumoti> k = _holatlar.qadam(n.toInt()))
                keyingi = QJsonObject{{QStringLiteral("number"), k->raqam},
                                      {QStringLiteral("type"), k->turi},
                                      {QStringLiteral("topic"), k->mavzu}};
    } else {
        _ombor.ishla(QStringLiteral("UPDATE qadamlar SET yiqilgan_kun = ?, qayta_test = ?"
                                    " WHERE oquvchi_id = ? AND raqam = ?"),
                     {MarkazSoati::kuni(hozir).toString(Qt::ISODate), qaytaTestKerak(turi), u.oquvchiId, u.qadam});
    }
    const QJsonObject natija{
        {QStringLiteral("status"), u.holat},
        {QStringLiteral("reason"), otdi ? QJsonValue() : QJsonValue(sabab)},
        {QStringLiteral("correctCount"), u.togrilar},
        {QStringLiteral("totalQuestions"), int(u.savollar.size())},
        {QStringLiteral("durationSec"), int((hozir - u.boshlangan + 500) / 1000)},
        {QStringLiteral("next"), keyingi},
        {QStringLiteral("retakeNeedsTest"), !otdi && qaytaTestKerak(turi)},
    };
    u.natija = QString::fromUtf8(QJsonDocument(natija).toJson(QJsonDocument::Compact));
}

QJsonValue ExamXizmati::_natijaJson(const Urinish& u) {
    if (u.natija.isEmpty()) return QJsonValue();
    return QJsonDocument::fromJson(u.natija.toUtf8()).object();
}

QJsonObject ExamXizmati::_savolJson(const Urinish& u) {
    const SavolBandi s = _joriyBand(u);
    QJsonArray variantlar;
    for (const QString& v : s.variantlar) variantlar.append(QJsonObject{{QStringLiteral("text"), v}});
    return QJsonObject{
        {QStringLiteral("id"), u.joriySavol},
        {QStringLiteral("number"), u.javoblar + 1},
        {QStringLiteral("total"), int(u.savollar.size())},
        {QStringLiteral("type"), s.turi},
        {QStringLiteral("prompt"), s.prompt},
        {QStringLiteral("options"), variantlar},
        {QStringLiteral("speakText"), s.speakText},
        {QStringLiteral("speakLang"), s.speakLang},
        {QStringLiteral("issuedAt"), MarkazSoati::iso(u.berilgan)},
        {QStringLiteral("deadlineAt"), MarkazSoati::iso(u.muddat)},
        {QStringLiteral("readMs"), u.readMs},
        {QStringLiteral("answerMs"), u.answerMs},
        {QStringLiteral("hideText"), s.hideText},
        {QStringLiteral("sttOptions"), QJsonArray::fromStringList(s.stt)},
        {QStringLiteral("shart"), s.shart.isEmpty() ? QJsonValue() : QJsonValue(s.shart)},
        {QStringLiteral("timed"), u.muddatli},
    };
}

QJsonObject ExamXizmati::_urinishJson(const Urinish& u, bool resumed, qint64 hozir) {
    const bool ochiq = u.holat == jarayonda;
    const bool savolBor = ochiq && !u.uzilgan && u.savolHolati == jonli;
    QJsonObject o{
        {QStringLiteral("attemptId"), u.id},
        {QStringLiteral("studentId"), u.oquvchiId},
        {QStringLiteral("status"), u.holat},
        {QStringLiteral("totalQuestions"), int(u.savollar.size())},
        {QStringLiteral("answeredCount"), u.javoblar},
        {QStringLiteral("correctCount"), u.togrilar},
        {QStringLiteral("maxMistakes"), qoidalar().maxMistakes},
        {QStringLiteral("resumed"), resumed},
        {QStringLiteral("questionState"), ochiq && u.uzilgan ? QStringLiteral("UZILGAN") : u.savolHolati},
        {QStringLiteral("question"), savolBor ? QJsonValue(_savolJson(u)) : QJsonValue()},
        {QStringLiteral("serverNow"), MarkazSoati::iso(hozir)},
        {QStringLiteral("result"), _natijaJson(u)},
    };
    if (const std::optional<QadamMalumoti> q = _holatlar.qadam(u.qadam)) o.insert(QStringLiteral("step"), q->json());
    return o;
}

QJsonObject ExamXizmati::boshla(const Hisob& h, const QJsonObject& tana) {
    const QString studentId = studentIdOqi(tana);
    Tranzaksiya t(_ombor);
    const std::optional<OquvchiHolati> o = _holatlar.bittasi(studentId, h.id);
    if (!o) throw Rad(404, QStringLiteral("OQUVCHI_TOPILMADI"), QStringLiteral("O'quvchi topilmadi"));
    const qint64 hozir = _soat.hozirMs();

    if (o->kod == QStringLiteral("UZILGAN")) {
        if (!o->canStart)
            throw Rad(409, QStringLiteral("EXAM_DAVOM_ETMOQDA"),
                      QStringLiteral("Bu o'quvchi hozir boshqa stansiyada examda"));
        // Taking up an interrupted attempt: the question that was cut off is issued again, with
        // the answer time it had left when the attempt was last heard from (losing contact must
        // not buy a fresh deadline).
        Urinish u = *_yukla(o->davom->attemptId);
        if (u.savolHolati == jonli && u.muddatli)
            u.qolganMs = std::clamp<qint64>(u.muddat - u.oxirgiAloqa, 0, u.answerMs);
        u.stansiyaId = h.id;
        u.uzilgan = false;
        u.savolHolati = berilmagan;
        u.joriySavol.clear();
        u.oxirgiAloqa = hozir;
        _holatlar.aloqa(u.id);
        if (!deferMi(tana)) _savolBer(u, hozir);
        _saqla(u);
        _stansiyaniYoz(u.id, h.id);
        const QJsonObject javob = _urinishJson(u, true, hozir);
        t.tasdiqla();
        return javob;
    }
    if (o->kod == QStringLiteral("BLOK"))
        throw Rad(403, QStringLiteral("BLOKLANGAN"), QStringLiteral("O'quvchi bloklangan — exam yopiq"));
    if (o->kod == QStringLiteral("YOQ"))
        throw Rad(409, QStringLiteral("QADAM_YOQ"), QStringLiteral("Exam talab qadam yo'q"));
    if (o->kod == QStringLiteral("ERTAGA"))
        throw Rad(409, QStringLiteral("ERTAGA"), QStringLiteral("Bugun yiqildi — qayta ertadan"));
    if (o->kod == QStringLiteral("QAYTA"))
        throw Rad(409, QStringLiteral("QAYTA_TEST"), QStringLiteral("Avval planshetda to'liq testni qayta yechsin"));
    if (!o->canStart || !o->qadam)
        throw Rad(409, QStringLiteral("BOSHLANMAYDI"), QStringLiteral("Bu o'quvchi uchun exam boshlanmaydi"));

    QStringList hovuz = toplamBandlari(_ombor, o->qadam->turi);
    if (hovuz.isEmpty())
        throw Rad(409, QStringLiteral("SAVOL_YOQ"), QStringLiteral("Bu qadam uchun savollar banki bo'sh"));
    std::shuffle(hovuz.begin(), hovuz.end(), *QRandomGenerator::global());
    Urinish u;
    u.id = yangiId();
    u.oquvchiId = studentId;
    u.qadam = o->qadam->raqam;
    u.stansiyaId = h.id;
    u.holat = jarayonda;
    u.savollar = hovuz.mid(0, std::max(1, o->qadam->savollar));
    u.savolHolati = berilmagan;
    u.boshlangan = hozir;
    u.oxirgiAloqa = hozir;
    _holatlar.aloqa(u.id);
    if (!deferMi(tana)) _savolBer(u, hozir);
    _saqla(u);
    _stansiyaniYoz(u.id, h.id);
    const QJsonObject javob = _urinishJson(u, false, hozir);
    t.tasdiqla();
    return javob;
}

QJsonObject ExamXizmati::savol(const Hisob& h, const QString& id) {
    Tranzaksiya t(_ombor);
    Urinish u = _ol(h, id);
    const qint64 hozir = _soat.hozirMs();
    // A live question is delivered again as it is (same id, same deadline); an interrupted or
    // ended attempt answers with its state and no question.
    if (u.holat == jarayonda && !u.uzilgan) {
        if (u.savolHolati != jonli) _savolBer(u, hozir);
        u.oxirgiAloqa = hozir;
        _holatlar.aloqa(u.id);
        _saqla(u);
    }
    const QJsonObject javob = _urinishJson(u, false, hozir);
    t.tasdiqla();
    return javob;
}

QJsonObject ExamXizmati::javob(const Hisob& h, const QString& id, const QJsonObject& tana) {
    QStringList xatolar;
    const QJsonValue qid = tana.value(QStringLiteral("questionId"));
    const QJsonValue idx = tana.value(QStringLiteral("optionIndex"));
    const QJsonValue matn = tana.value(QStringLiteral("givenAnswer"));
    if (!qid.isString() || qid.toString().isEmpty())
        xatolar << QStringLiteral("\"questionId\" bo'sh bo'lmagan matn bo'lishi kerak");
    const bool indexBor = !idx.isUndefined() && !idx.isNull();
    const bool matnBor = !matn.isUndefined() && !matn.isNull();
    if (indexBor == matnBor)
        xatolar << QStringLiteral("\"optionIndex\" yoki \"givenAnswer\" — bittasi kerak");
    if (indexBor && (!idx.isDouble() || idx.toDouble() != double(idx.toInt())))
        xatolar << QStringLiteral("\"optionIndex\" butun son bo'lishi kerak");
    if (matnBor && !matn.isString()) xatolar << QStringLiteral("\"givenAnswer\" matn bo'lishi kerak");
    if (!xatolar.isEmpty()) throw Rad(400, QStringLiteral("NOTOGRI_SOROV"), xatolar);

    Tranzaksiya t(_ombor);
    Urinish u = _ol(h, id);
    const qint64 hozir = _soat.hozirMs();
    if (u.holat != jarayonda)
        throw Rad(409, QStringLiteral("EXAM_TUGAGAN"), QStringLiteral("Exam allaqachon tugagan"));
    if (u.uzilgan)
        throw Rad(409, QStringLiteral("EXAM_UZILGAN"), QStringLiteral("Exam uzilgan — ro'yxatdan davom ettiring"));
    if (u.savolHolati != jonli || u.joriySavol != qid.toString())
        throw Rad(409, QStringLiteral("SAVOL_MOS_EMAS"), QStringLiteral("Bu savol hozir berilmagan"));

    const SavolBandi s = _joriyBand(u);
    const Hukm hukm = indexBor ? variantniBahola(s, idx.toInt()) : matnniBahola(s, matn.toString());
    const bool kech = u.muddatli && hozir > u.muddat + kechikishUzriMs;
    u.oxirgiAloqa = hozir;
    _holatlar.aloqa(u.id);

    QJsonObject javob{
        {QStringLiteral("recognized"), kech || hukm != Hukm::tanilmadi},
        {QStringLiteral("isCorrect"), !kech && hukm == Hukm::togri},
        {QStringLiteral("late"), kech},
    };
    const bool togri = !kech && hukm == Hukm::togri;
    const bool xato = !kech && hukm == Hukm::xato;
    if (kech || togri || xato) {
        ++u.javoblar;
        if (togri) ++u.togrilar;
        u.savolHolati = berilmagan;
        u.joriySavol.clear();
        // A late answer fails at once; wrong ones only when they reach the rules' allowance.
        if (kech || (xato && u.javoblar - u.togrilar >= qoidalar().maxMistakes))
            _yakunla(u, false, kech ? QStringLiteral("vaqt") : QStringLiteral("xato"), hozir);
        else if (u.javoblar >= u.savollar.size())
            _yakunla(u, true, {}, hozir);
        else if (!deferMi(tana))
            _savolBer(u, hozir);
    }
    // Not recognised: the question stays live with its deadline; the station listens again.
    _saqla(u);
    javob.insert(QStringLiteral("status"), u.holat);
    javob.insert(QStringLiteral("answeredCount"), u.javoblar);
    javob.insert(QStringLiteral("correctCount"), u.togrilar);
    javob.insert(QStringLiteral("serverNow"), MarkazSoati::iso(hozir));
    javob.insert(QStringLiteral("result"), _natijaJson(u));
    javob.insert(QStringLiteral("questionState"), u.savolHolati);
    if ((togri || xato) && u.holat == jarayonda && u.savolHolati == jonli)
        javob.insert(QStringLiteral("question"), _savolJson(u));
    t.tasdiqla();
    return javob;
}

QJsonObject ExamXizmati::tugat(const Hisob& h, const QString& id, const QJsonObject& tana) {
    const QJsonValue sabab = tana.value(QStringLiteral("reason"));
    const bool sababli = !sabab.isUndefined() && !sabab.isNull();
    if (sababli && sabab.toString() != QStringLiteral("vaqt") && sabab.toString() != QStringLiteral("oyna"))
        throw Rad(400, QStringLiteral("NOTOGRI_SABAB"), QStringLiteral("\"reason\" \"vaqt\" yoki \"oyna\" bo'lishi mumkin"));

    Tranzaksiya t(_ombor);
    Urinish u = _ol(h, id, sababli);
    const qint64 hozir = _soat.hozirMs();
    // A finish for an attempt that has already ended (a retried time-out, a window exit delivered
    // late from the journal) changes nothing and returns the result it has.
    if (u.holat == jarayonda) {
        u.oxirgiAloqa = hozir;
        _holatlar.aloqa(u.id);
        if (sababli) {
            _yakunla(u, false, sabab.toString(), hozir);
        } else if (u.javoblar == 0) {
            // The station could not lock the exam: the fresh attempt is dropped without a mark.
            u.holat = QStringLiteral("BEKOR");
            u.tugagan = hozir;
            u.savolHolati = berilmagan;
            u.joriySavol.clear();
        } else {
            // Never throw answered questions away: an abandoned attempt with progress waits to
            // be continued, its cut-off question with the time it had left.
            if (u.savolHolati == jonli && u.muddatli)
                u.qolganMs = std::clamp<qint64>(u.muddat - hozir, 0, u.answerMs);
            u.uzilgan = true;
            u.savolHolati = berilmagan;
            u.joriySavol.clear();
        }
        _saqla(u);
    }
    const QJsonObject javob{
        {QStringLiteral("attemptId"), u.id},
        {QStringLiteral("status"), u.holat},
        {QStringLiteral("answeredCount"), u.javoblar},
        {QStringLiteral("serverNow"), MarkazSoati::iso(hozir)},
        {QStringLiteral("result"), _natijaJson(u)},
    };
    t.tasdiqla();
    return javob;
}

QJsonObject ExamXizmati::holat(const Hisob& h, const QString& id) {
    Tranzaksiya t(_ombor);
    Urinish u = _ol(h, id);
    const qint64 hozir = _soat.hozirMs();
    // Asking after the attempt is the heartbeat that keeps it from being interrupted.
    if (u.holat == jarayonda && !u.uzilgan) {
        u.oxirgiAloqa = hozir;
        _holatlar.aloqa(u.id);
        _saqla(u);
    }
    const QJsonObject javob = _urinishJson(u, false, hozir);
    t.tasdiqla();
    return javob;
}

QJsonObject ExamXizmati::qaytaOch(const Hisob& h, const QJsonObject& tana) {
    const QString studentId = studentIdOqi(tana);
    Tranzaksiya t(_ombor);
    const std::optional<OquvchiHolati> o = _holatlar.bittasi(studentId, h.id);
    if (!o) throw Rad(404, QStringLiteral("OQUVCHI_TOPILMADI"), QStringLiteral("O'quvchi topilmadi"));
    if (o->kod != QStringLiteral("ERTAGA") && o->kod != QStringLiteral("QAYTA"))
        throw Rad(409, QStringLiteral("QAYTA_OCHILMAYDI"),
                  QStringLiteral("Qayta ochiladigan exam yo'q (holat: %1)").arg(o->kod));
    _ombor.ishla(QStringLiteral("UPDATE qadamlar SET yiqilgan_kun = NULL, qayta_test = 0"
                                " WHERE oquvchi_id = ? AND raqam = ?"),
                 {studentId, o->navbat.first()});
    const std::optional<OquvchiHolati> yangi = _holatlar.bittasi(studentId, h.id);
    t.tasdiqla();
    return QJsonObject{{QStringLiteral("ok"), true},
                       {QStringLiteral("studentId"), studentId},
                       {QStringLiteral("code"), yangi ? yangi->kod : QString()}};
}

QJsonObject ExamXizmati::sinovJavobi(const QString& id) {
    const std::optional<Urinish> u = _yukla(id);
    if (!u) throw topilmadi();
    if (u->holat != jarayonda || u->savolHolati != jonli)
        throw Rad(409, QStringLiteral("SAVOL_YOQ"), QStringLiteral("Jonli savol yo'q"));
    const SavolBandi s = _joriyBand(*u);
    QJsonObject o{{QStringLiteral("questionId"), u->joriySavol}, {QStringLiteral("type"), s.turi}};
    if (s.togri >= 0) {
        o.insert(QStringLiteral("optionIndex"), s.togri);
        o.insert(QStringLiteral("wrongOptionIndex"), s.togri == 0 ? 1 : 0);
        o.insert(QStringLiteral("givenAnswer"), s.variantlar.value(s.togri));
    } else {
        o.insert(QStringLiteral("givenAnswer"), s.qabul.value(0));
        for (const QString& x : s.stt)
            if (!s.qabul.contains(x)) {
                o.insert(QStringLiteral("wrongAnswer"), x);
                break;
            }
    }
    return o;
}

}  // namespace zumrak::markaz
