#include "app/royxat/royxat_holati.h"

#include "app/core/ism.h"

#include <QSet>

#include <vector>

namespace zumrak {

namespace {

template <class T>
void ol(T& maydon, const std::optional<T>& yangi) {
    if (yangi) maydon = *yangi;
}

template <class T>
void ol(std::optional<T>& maydon, const Beruvchi<T>& yangi) {
    if (yangi) maydon = yangi();
}

// A row may come without its reason's step; the detail then reads without the number.
QString qadamBilan(const Oquvchi& o, const QString& davomi, const QString& qadamsiz) {
    if (o.reason && o.reason->step) return QString::number(*o.reason->step) + davomi;
    return qadamsiz;
}

}  // namespace

std::optional<SababKorinishi> sabab(const Oquvchi& o) {
    switch (o.code) {
    case TesterKodi::ertaga:
        return SababKorinishi{QStringLiteral("Bugun yiqildi"),
                              qadamBilan(o, QStringLiteral("-qadam · qayta — ertadan"),
                                         QStringLiteral("Qayta — ertadan")),
                              QStringLiteral("assets/dizayn/img/kalendar.png")};
    case TesterKodi::qayta:
        return SababKorinishi{QStringLiteral("Avval testni qayta yechsin"),
                              qadamBilan(o, QStringLiteral("-qadam to'liq testi · planshetda"),
                                         QStringLiteral("To'liq testi · planshetda")),
                              QStringLiteral("assets/dizayn/img/yiqildi.png")};
    case TesterKodi::blok:
        return SababKorinishi{QStringLiteral("BLOKLANGAN"), QStringLiteral("Exam yopiq"),
                              QStringLiteral("assets/dizayn/img/blok.png")};
    case TesterKodi::yoq:
        return SababKorinishi{QStringLiteral("Exam talab qadam yo'q"),
                              QStringLiteral("Hammasi tasdiqlangan"),
                              QStringLiteral("assets/dizayn/img/exam-talab.png")};
    case TesterKodi::tayyor:
    case TesterKodi::uzilgan:
        break;
    }
    return std::nullopt;
}

std::optional<QString> sababSarlavha(const Oquvchi& o) {
    if (auto s = sabab(o)) return s->sarlavha;
    return std::nullopt;
}

bool qaytaOchsaBoladi(const Oquvchi& o) {
    return !o.canStart && (o.code == TesterKodi::ertaga || o.code == TesterKodi::qayta);
}

std::optional<QString> tasdiqTosigi(bool qaytaOchish, const Oquvchi& yangi) {
    if (qaytaOchish ? qaytaOchsaBoladi(yangi) : yangi.canStart) return std::nullopt;
    if (auto s = sababSarlavha(yangi)) return s;
    // A reopen whose student can start anyway: someone opened the step meanwhile.
    return yangi.canStart ? QStringLiteral("Exam allaqachon ochilgan")
                          : QStringLiteral("Boshlab bo'lmaydi");
}

OflaynKesh::OflaynKesh(QList<Oquvchi> q) : qatorlar(std::move(q)) {
    normalIsmlar.reserve(qatorlar.size());
    for (const auto& o : qatorlar) normalIsmlar.append(ismNormal(o.fullName));
}

QList<Oquvchi> birlashtir(const QList<Oquvchi>& yangi, const QList<Oquvchi>& eski) {
    QSet<QString> bor;
    for (const Oquvchi& o : yangi) bor.insert(o.studentId);
    QList<Oquvchi> r = yangi;
    for (const Oquvchi& o : eski)
        if (!bor.contains(o.studentId)) r.append(o);
    return r;
}

QList<Oquvchi> oflaynSuz(const OflaynKesh& kesh, Filtr filtr, const QString& sorov) {
    const QString normal = ismNormal(sorov.trimmed());
    // The matches are found first and copied once into a list of their size: growing a list of
    // thousands of rows copies every row again at each step.
    std::vector<qsizetype> topilgan;
    for (qsizetype i = 0; i < kesh.qatorlar.size(); ++i) {
        const Oquvchi& o = kesh.qatorlar.at(i);
        if (filtr != Filtr::hammasi && o.filter != filtr) continue;
        if (!normal.isEmpty() && !kesh.normalIsmlar.at(i).contains(normal)) continue;
        topilgan.push_back(i);
    }
    QList<Oquvchi> mos;
    mos.reserve(qsizetype(topilgan.size()));
    for (qsizetype i : topilgan) mos.append(kesh.qatorlar.at(i));
    return mos;
}

RoyxatHolati RoyxatHolati::copyWith(const RoyxatOzgarishi& o) const {
    RoyxatHolati h = *this;
    ol(h.aloqa, o.aloqa);
    ol(h.yuklangan, o.yuklangan);
    ol(h.sonlar, o.sonlar);
    ol(h.mos, o.mos);
    ol(h.oquvchilar, o.oquvchilar);
    ol(h.keyingi, o.keyingi);
    ol(h.qoidalar, o.qoidalar);
    ol(h.sorov, o.sorov);
    ol(h.filtr, o.filtr);
    ol(h.hl, o.hl);
    ol(h.tanlangan, o.tanlangan);
    ol(h.tasdiq, o.tasdiq);
    ol(h.toast, o.toast);
    ol(h.urinmoqda, o.urinmoqda);
    ol(h.keyingiYuklanmoqda, o.keyingiYuklanmoqda);
    ol(h.sozlama, o.sozlama);
    ol(h.ekran, o.ekran);
    ol(h.examdagi, o.examdagi);
    ol(h.qaytaOchilmoqda, o.qaytaOchilmoqda);
    ol(h.kirishRad, o.kirishRad);
    ol(h.keyingiXato, o.keyingiXato);
    ol(h.tasdiqTosiq, o.tasdiqTosiq);
    ol(h.hukmKutmoqda, o.hukmKutmoqda);
    ol(h.buzuqJurnal, o.buzuqJurnal);
    return h;
}

bool RoyxatHolati::natijaRejimi() const {
    return !sorov.trimmed().isEmpty() || filtr != Filtr::hammasi;
}

QString RoyxatHolati::natijaMatni() const {
    return QString::number(mos) +
           (sorov.trimmed().isEmpty() ? QStringLiteral(" o'quvchi") : QStringLiteral(" ta topildi"));
}

QList<Oquvchi> RoyxatHolati::uzilganlar() const {
    QList<Oquvchi> r;
    for (const auto& o : oquvchilar)
        if (o.code == TesterKodi::uzilgan) r.append(o);
    return r;
}

}  // namespace zumrak
