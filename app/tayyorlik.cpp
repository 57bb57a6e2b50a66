#include "app/tayyorlik.h"

#include "app/core/soat.h"
#include "app/platforma/kanal_chaqiruvi.h"

#include <QFileInfo>
#include <QTimeZone>

#include <cstdlib>

namespace zumrak {

namespace {

using D = TayyorlikDarajasi;
using K = TayyorlikFaktlari::Kirish;
using S = TayyorlikFaktlari::Server;
using X = XizmatFakti::Turi;

TayyorlikBandi band(D d, const char* nom, QString holat, QString chora = {}) {
    return {d, QString::fromUtf8(nom), std::move(holat), std::move(chora)};
}

QString davomiylik(qint64 ms) {
    const qint64 s = std::llabs(ms) / 1000;
    if (s < 120) return QStringLiteral("%1 soniya").arg(s);
    if (s < 2 * 3600) return QStringLiteral("%1 daqiqa").arg(s / 60);
    return QStringLiteral("%1 soat").arg(s / 3600);
}

QString mb(qint64 bayt) { return QStringLiteral("%1 MB").arg(bayt / (1024 * 1024)); }

bool mantiqiy(const kanal::Qiymat& m, std::string_view kalit) {
    return m[kalit].mantiqiyYoki(false);
}

// A service that did not answer "holat" with a map: the same words for every service.
std::optional<QString> javobsiz(const XizmatFakti& x, qint64 kutishMs) {
    switch (x.turi) {
        case X::javob:
            if (x.natija.lugatmi()) return std::nullopt;
            return QStringLiteral("xizmat tushunarsiz javob berdi");
        case X::yoq: return QStringLiteral("xizmat yo'q");
        case X::xato: return QStringLiteral("xizmat xato qaytardi: ") + x.xabar;
        case X::vaqt: return QStringLiteral("xizmat %1 ichida javob bermadi").arg(davomiylik(kutishMs));
    }
    return QStringLiteral("xizmat yo'q");
}

const QString qaytaOrnating = QStringLiteral(
    "dasturni qayta o'rnating; takrorlansa shu natijani texnik yordamga yuboring");

void stansiyaFayli(const TayyorlikFaktlari& f, QList<TayyorlikBandi>& b) {
    const QString tuzat = QStringLiteral("o'rnatishda berilgan stansiya.json faylini %1 ga qo'ying")
                              .arg(f.stansiyaYoli);
    if (!f.faylBor) {
        b << band(D::xato, "Stansiya fayli", QStringLiteral("topilmadi (%1)").arg(f.stansiyaYoli), tuzat);
    } else if (!f.faylOqildi) {
        b << band(D::xato, "Stansiya fayli",
                  QStringLiteral("o'qib bo'lmadi: UTF-8 dagi JSON obyekt emas (%1)").arg(f.stansiyaYoli),
                  QStringLiteral("faylni Bloknotda ochib JSON xatosini tuzating yoki uni qayta yozing"));
    } else if (!f.telefonBor || !f.parolBor) {
        QStringList yoq;
        if (!f.telefonBor) yoq << QStringLiteral("\"telefon\"");
        if (!f.parolBor) yoq << QStringLiteral("\"parol\"");
        b << band(D::xato, "Stansiya fayli", yoq.join(QStringLiteral(" va ")) + QStringLiteral(" yo'q"),
                  QStringLiteral("stansiya hisobining telefon va parolini faylga yozing"));
    } else if (f.apiNotogri) {
        b << band(D::ogohlantirish, "Stansiya fayli",
                  QStringLiteral("\"api\" manzil emas, ichki server ishlatiladi (%1)").arg(f.api),
                  QStringLiteral("\"api\" ga markaz serverining to'liq manzilini yozing (https://…/api)"));
    } else {
        QString holat = f.nom ? QStringLiteral("\"%1\", ").arg(*f.nom) : QString();
        b << band(D::tayyor, "Stansiya fayli", holat + QStringLiteral("server %1").arg(f.api));
    }
}

void kirish(const TayyorlikFaktlari& f, QList<TayyorlikBandi>& b) {
    switch (f.kirish) {
        case K::kirildi:
            b << band(D::tayyor, "Kirish", QStringLiteral("stansiya hisobi bilan kirildi"));
            return;
        case K::sinalmadi:
            b << band(D::xato, "Kirish", QStringLiteral("sinalmadi"),
                      QStringLiteral("avval stansiya faylini tuzating"));
            return;
        case K::vaqt:
            b << band(D::xato, "Kirish", QStringLiteral("server kirishga javob bermadi"),
                      QStringLiteral("server qatoridagi muammoni tuzating"));
            return;
        case K::rad: break;
    }
    QString chora;
    if (f.parolXato)
        chora = QStringLiteral("stansiya.json dagi telefon va parolni markaz administratori bilan tekshiring");
    else if (f.server != S::javob)
        chora = QStringLiteral("server qatoridagi muammoni tuzating");
    else
        chora = QStringLiteral("xabarni markaz administratoriga ayting; stansiya hisobi (EXAM_STATION) kerak");
    b << band(D::xato, "Kirish", f.kirishXabari, chora);
}

void server(const TayyorlikFaktlari& f, QList<TayyorlikBandi>& b) {
    const QString tarmoq = QStringLiteral(
        "tarmoq kabelini yoki Wi-Fi'ni va stansiya faylidagi \"api\" manzilini tekshiring");
    switch (f.server) {
        case S::sinalmadi:
            b << band(D::xato, "Server", QStringLiteral("sinalmadi"), QStringLiteral("avval stansiya faylini tuzating"));
            b << band(D::ogohlantirish, "Soat", QStringLiteral("server bilan solishtirilmadi"));
            return;
        case S::ulanmadi:
            b << band(D::xato, "Server", QStringLiteral("ulanib bo'lmadi (%1): %2").arg(f.api, f.serverXabari), tarmoq);
            b << band(D::ogohlantirish, "Soat", QStringLiteral("server bilan solishtirilmadi"));
            return;
        case S::vaqt:
            b << band(D::xato, "Server", QStringLiteral("%1 javob bermadi").arg(f.api), tarmoq);
            b << band(D::ogohlantirish, "Soat", QStringLiteral("server bilan solishtirilmadi"));
            return;
        case S::javob: break;
    }
    const bool kirilgan = f.kirish == K::kirildi;
    if (f.serverHolati >= 500) {
        b << band(D::xato, "Server", QStringLiteral("xato qaytardi (HTTP %1)").arg(f.serverHolati),
                  QStringLiteral("markaz serverini tekshirtiring, keyin qayta sinang"));
    } else if (kirilgan && f.serverHolati != 200) {
        // Signed in, yet the list is refused: the account or the server is at fault, not the PC.
        b << band(D::xato, "Server",
                  QStringLiteral("kutish ro'yxatini bermadi (HTTP %1)").arg(f.serverHolati),
                  QStringLiteral("markaz administratoriga stansiya hisobini tekshirtiring"));
    } else {
        b << band(D::tayyor, "Server",
                  QStringLiteral("javob berdi, %1 ms (%2)").arg(f.serverMs).arg(f.api));
    }

    if (!f.soatFarqiMs) {
        b << band(D::ogohlantirish, "Soat", QStringLiteral("server vaqtini aytmadi, solishtirilmadi"));
    } else if (std::llabs(*f.soatFarqiMs) <= soatChegarasiMs) {
        b << band(D::tayyor, "Soat", QStringLiteral("server bilan farq %1").arg(davomiylik(*f.soatFarqiMs)));
    } else {
        b << band(D::ogohlantirish, "Soat",
                  QStringLiteral("stansiya soati serverdan %1 %2")
                      .arg(davomiylik(*f.soatFarqiMs),
                           *f.soatFarqiMs > 0 ? QStringLiteral("orqada") : QStringLiteral("oldinda")),
                  QStringLiteral("Windows soatini internet vaqti bilan sinxronlang (exam server soati "
                                 "bo'yicha ketadi, lekin ekrandagi soat noto'g'ri ko'rinadi)"));
    }
}

void nutq(const TayyorlikFaktlari& f, QList<TayyorlikBandi>& b) {
    if (const auto yoq = javobsiz(f.nutq, f.xizmatKutishMs)) {
        b << band(D::xato, "Mikrofon", QStringLiteral("tekshirib bo'lmadi: ") + *yoq, qaytaOrnating);
        b << band(D::xato, "Nutqni tanish", *yoq, qaytaOrnating);
        return;
    }
    const kanal::Qiymat& m = f.nutq.natija;
    const QString xato = kalitMatni(m, "xato").value_or(QString());
    const QString tashxis = kalitMatni(m, "tashxis").value_or(QString());
    const bool mikrofon = mantiqiy(m, "mikrofon");
    if (!mikrofon)
        b << band(D::xato, "Mikrofon", QStringLiteral("topilmadi"),
                  QStringLiteral("mikrofonni ulang va Windows ovoz sozlamalarida uni standart yozish "
                                 "qurilmasi qiling"));
    else if (xato == u"mikrofon_ochirilgan")
        b << band(D::xato, "Mikrofon", QStringLiteral("o'chirilgan (mute)"),
                  QStringLiteral("Windows ovoz sozlamalarida mikrofonni yoqing"));
    else
        b << band(D::tayyor, "Mikrofon", QStringLiteral("ulangan"));

    if (!mantiqiy(m, "tilPaketi"))
        b << band(D::xato, "Nutqni tanish", QStringLiteral("ingliz (AQSh) nutq paketi yo'q"),
                  QStringLiteral("Windows sozlamalari → Vaqt va til → Nutq bo'limida English (United "
                                 "States) paketini o'rnating"));
    else if (!mantiqiy(m, "tayyor") && mikrofon && xato != u"mikrofon_ochirilgan")
        b << band(D::xato, "Nutqni tanish",
                  QStringLiteral("tayyor emas (%1)").arg(tashxis.isEmpty() ? xato : xato + QStringLiteral(": ") + tashxis),
                  QStringLiteral("kompyuterni qayta ishga tushiring; takrorlansa shu natijani texnik "
                                 "yordamga yuboring"));
    else if (!mantiqiy(m, "tayyor"))
        b << band(D::xato, "Nutqni tanish", QStringLiteral("mikrofonsiz ishlamaydi"),
                  QStringLiteral("avval mikrofonni tuzating"));
    else
        b << band(D::tayyor, "Nutqni tanish", QStringLiteral("tayyor"));
}

void ovoz(const TayyorlikFaktlari& f, QList<TayyorlikBandi>& b) {
    if (const auto yoq = javobsiz(f.ovoz, f.xizmatKutishMs)) {
        b << band(D::xato, "Ovoz", *yoq, qaytaOrnating);
        return;
    }
    const kanal::Qiymat& m = f.ovoz.natija;
    if (!mantiqiy(m, "tayyor")) {
        b << band(D::xato, "Ovoz", QStringLiteral("nutq sintezi ishlamadi"),
                  QStringLiteral("Windows nutq sintezi va ovoz chiqarish qurilmasini tekshiring"));
        return;
    }
    QStringList tillar;
    if (m["tillar"].royxatmi())
        for (const kanal::Qiymat& t : m["tillar"].royxat())
            if (t.matnmi()) tillar << QString::fromStdString(t.matn());
    if (!tillar.contains(u"en-US") && !tillar.contains(u"en-GB"))
        b << band(D::ogohlantirish, "Ovoz", QStringLiteral("ingliz ovozi yo'q, standart ovoz o'qiydi"),
                  QStringLiteral("Windows sozlamalarida English (United States) ovozini o'rnating"));
    else
        b << band(D::tayyor, "Ovoz", QStringLiteral("tayyor (%1)").arg(tillar.join(QStringLiteral(", "))));
}

void qulf(const TayyorlikFaktlari& f, QList<TayyorlikBandi>& b) {
    if (const auto yoq = javobsiz(f.qulf, f.xizmatKutishMs)) {
        b << band(D::xato, "Qulf", *yoq + QStringLiteral(" — exam oynasi qulflanmaydi"), qaytaOrnating);
        return;
    }
    if (!mantiqiy(f.qulf.natija, "sessiya"))
        b << band(D::ogohlantirish, "Qulf",
                  QStringLiteral("tayyor, lekin Windows sessiyasi bloklanishi kuzatilmaydi"),
                  QStringLiteral("kompyuterni qayta ishga tushiring"));
    else
        b << band(D::tayyor, "Qulf", QStringLiteral("tayyor"));
}

void jurnal(const TayyorlikFaktlari& f, QList<TayyorlikBandi>& b) {
    const JurnalKorigi& j = f.jurnal;
    QString chetda;
    if (!j.chetgaOlinganlar.isEmpty()) {
        QStringList nomlar;
        for (const QString& y : j.chetgaOlinganlar) nomlar << QFileInfo(y).fileName();
        chetda = QStringLiteral("o'qib bo'lmagan jurnal chetga olingan: ") + nomlar.join(QStringLiteral(", "));
    }
    auto bilan = [&](QString holat) { return chetda.isEmpty() ? holat : holat + QStringLiteral("; ") + chetda; };
    if (j.yozilmaydi) {
        b << band(D::xato, "Jurnal",
                  bilan(QStringLiteral("natijalar jurnali yozilmaydi (%1), exam boshlanmaydi").arg(*j.yozilmaydi)),
                  QStringLiteral("qo'llab-quvvatlash papkasiga yozish huquqini va bo'sh joyni tekshiring"));
        return;
    }
    if (j.oqilmadi) {
        b << band(D::xato, "Jurnal",
                  bilan(QStringLiteral("qulf-jurnal.json o'qilmadi (%1), exam boshlanmaydi").arg(*j.oqilmadi)),
                  QStringLiteral("fayl huquqlarini tekshiring; takrorlansa faylni texnik yordamga yuboring"));
        return;
    }
    if (j.yozuv) {
        const QString nima =
            QStringLiteral("exam %1 uchun yuborilmagan \"%2\" natijasi bor (%3)")
                .arg(j.yozuv->examId, j.yozuv->sabab,
                     j.yozuv->vaqt.toTimeZone(QTimeZone(5 * 3600)).toString(QStringLiteral("dd.MM.yyyy ")) +
                         Soat::matn(j.yozuv->vaqt));
        if (f.kirish == K::kirildi && f.server == S::javob && f.serverHolati < 500)
            b << band(D::ogohlantirish, "Jurnal",
                      bilan(nima + QStringLiteral(", keyingi exam oldidan serverga yuboriladi")));
        else
            b << band(D::xato, "Jurnal", bilan(nima + QStringLiteral(", serverga yetmaguncha exam boshlanmaydi")),
                      QStringLiteral("server va kirishni tuzating"));
        return;
    }
    if (j.buzuq) {
        // The station puts it aside before the next exam; what it held never reaches the server.
        b << band(D::ogohlantirish, "Jurnal",
                  bilan(QStringLiteral("qulf-jurnal.json buzuq, undagi natija serverga yetmaydi; stansiya "
                                       "uni keyingi exam oldidan chetga oladi")),
                  QStringLiteral("faylni texnik yordamga yuboring"));
        return;
    }
    if (!chetda.isEmpty()) {
        b << band(D::ogohlantirish, "Jurnal", chetda,
                  QStringLiteral("fayllarni texnik yordamga yuboring, keyin o'chiring"));
        return;
    }
    b << band(D::tayyor, "Jurnal", QStringLiteral("yuborilmagan natija yo'q"));
}

void disk(const TayyorlikFaktlari& f, QList<TayyorlikBandi>& b) {
    if (!f.boshJoyBayt) {
        b << band(D::ogohlantirish, "Disk", QStringLiteral("bo'sh joyni aniqlab bo'lmadi (%1)").arg(f.papka));
    } else if (*f.boshJoyBayt < diskXatoBayt) {
        b << band(D::xato, "Disk", QStringLiteral("%1 bo'sh — natijalar jurnali yozilmay qolishi mumkin (%2)")
                                       .arg(mb(*f.boshJoyBayt), f.papka),
                  QStringLiteral("diskda kamida %1 joy bo'shating").arg(mb(diskOgohBayt)));
    } else if (*f.boshJoyBayt < diskOgohBayt) {
        b << band(D::ogohlantirish, "Disk", QStringLiteral("%1 bo'sh — yangilanishga yetmasligi mumkin (%2)")
                                                .arg(mb(*f.boshJoyBayt), f.papka),
                  QStringLiteral("diskda kamida %1 joy bo'shating").arg(mb(diskOgohBayt)));
    } else {
        b << band(D::tayyor, "Disk", QStringLiteral("%1 bo'sh").arg(mb(*f.boshJoyBayt)));
    }
}

void yangilanish(const TayyorlikFaktlari& f, QList<TayyorlikBandi>& b) {
    if (!f.yangilanishKalitiBor)
        b << band(D::ogohlantirish, "Yangilanish",
                  QStringLiteral("o'chirilgan: dastur yangilanish imzosi kalitisiz yig'ilgan, stansiya o'zini "
                                 "yangilamaydi"),
                  QStringLiteral("markazdan imzo kaliti bilan yig'ilgan dasturni so'rang"));
    else if (f.yangilanishPapkasi.isEmpty())
        b << band(D::ogohlantirish, "Yangilanish",
                  QStringLiteral("o'chirilgan: yangilanish papkasi yo'q (LOCALAPPDATA o'rnatilmagan)"),
                  QStringLiteral("stansiyani oddiy Windows foydalanuvchisi sessiyasida ishga tushiring"));
    else if (!f.ornatishYozilarmi)
        b << band(D::ogohlantirish, "Yangilanish",
                  QStringLiteral("o'rnatish papkasiga yozib bo'lmaydi (%1), stansiya o'zini yangilamaydi")
                      .arg(f.ornatishPapkasi),
                  QStringLiteral("dasturni paket menejeri yoki o'rnatuvchi bilan yangilang, yoki stansiya "
                                 "foydalanuvchisiga shu papkaga yozish huquqini bering"));
    else if (f.tayyorVersiya)
        b << band(D::ogohlantirish, "Yangilanish",
                  QStringLiteral("%1 versiya yuklangan, stansiya keyingi ochilishda o'rnatadi va o'zi qayta "
                                 "ochiladi")
                      .arg(*f.tayyorVersiya),
                  QStringLiteral("stansiyani exam boshlanishidan oldin bir marta ochib yoping"));
    else if (f.yangilanishYozuviBor)
        b << band(D::ogohlantirish, "Yangilanish",
                  QStringLiteral("eskirgan yozuv bor, keyingi ochilishda o'chiriladi"));
    else
        b << band(D::tayyor, "Yangilanish", QStringLiteral("kutilayotgan yangilanish yo'q"));
    if (f.muvaffaqiyatsizVersiya)
        b << band(D::ogohlantirish, "Yangilanish",
                  QStringLiteral("%1 versiya o'rnatilmadi (%2), undan yangisi chiqquncha qayta yuklanmaydi")
                      .arg(*f.muvaffaqiyatsizVersiya, f.muvaffaqiyatsizSabab),
                  QStringLiteral("yangilanish papkasidagi almashtir.log faylini (%1) texnik yordamga yuboring")
                      .arg(f.yangilanishPapkasi));
}

}  // namespace

QString TayyorlikBandi::qator() const {
    const QString belgi = daraja == D::tayyor          ? QStringLiteral("✓")
                          : daraja == D::ogohlantirish ? QStringLiteral("!")
                                                       : QStringLiteral("✗");
    QString q = belgi + u' ' + nom + QStringLiteral(": ") + holat;
    if (daraja != D::tayyor && !chora.isEmpty()) q += QStringLiteral(" — nima qilish kerak: ") + chora;
    return q;
}

QStringList TayyorlikHisoboti::qatorlar() const {
    QStringList q;
    int xatolar = 0;
    for (const TayyorlikBandi& b : bandlar) {
        q << b.qator();
        if (b.daraja == D::xato) ++xatolar;
    }
    q << (xatolar == 0 ? QStringLiteral("Stansiya examga tayyor.")
                       : QStringLiteral("Stansiya examga tayyor emas: %1 ta muammo.").arg(xatolar));
    return q;
}

TayyorlikHisoboti tayyorlikHisoboti(const TayyorlikFaktlari& f) {
    TayyorlikHisoboti h;
    stansiyaFayli(f, h.bandlar);
    kirish(f, h.bandlar);
    server(f, h.bandlar);
    nutq(f, h.bandlar);
    ovoz(f, h.bandlar);
    qulf(f, h.bandlar);
    jurnal(f, h.bandlar);
    disk(f, h.bandlar);
    yangilanish(f, h.bandlar);
    for (const TayyorlikBandi& b : h.bandlar)
        if (b.daraja == D::xato) h.kod = 1;
    return h;
}

}  // namespace zumrak
