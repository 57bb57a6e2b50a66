#include "markaz/sozlamalar.h"

namespace zumrak::markaz {

namespace {

int sonniOqi(const QString& nom, const QString& matn, int eng, int kop) {
    bool ok = false;
    const int n = matn.toInt(&ok);
    if (!ok || n < eng || n > kop)
        throw ArgumentXatosi(QStringLiteral("%1 uchun %2…%3 oralig'idagi butun son kerak, berilgan: \"%4\"")
                                 .arg(nom)
                                 .arg(eng)
                                 .arg(kop)
                                 .arg(matn)
                                 .toStdString());
    return n;
}

// Seconds, with a fraction allowed ("0.5"), as whole milliseconds.
int soniyaniOqi(const QString& nom, const QString& matn, double eng, double kop) {
    bool ok = false;
    const double s = matn.toDouble(&ok);
    if (!ok || !(s >= eng && s <= kop))
        throw ArgumentXatosi(QStringLiteral("%1 uchun %2…%3 oralig'idagi soniya kerak, berilgan: \"%4\"")
                                 .arg(nom)
                                 .arg(eng)
                                 .arg(kop)
                                 .arg(matn)
                                 .toStdString());
    return int(s * 1000 + 0.5);
}

}  // namespace

MarkazSozlamalari sozlamalarniOqi(const QStringList& args) {
    MarkazSozlamalari s;
    bool portBor = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto qiymat = [&](int nechta = 1) -> QStringList {
            if (i + nechta >= args.size())
                throw ArgumentXatosi(QStringLiteral("%1 dan keyin %2 ta qiymat kerak")
                                         .arg(a)
                                         .arg(nechta)
                                         .toStdString());
            QStringList r = args.mid(i + 1, nechta);
            for (const QString& q : r)
                if (q.startsWith(QStringLiteral("--")))
                    throw ArgumentXatosi(
                        QStringLiteral("%1 dan keyin qiymat kerak, %2 keldi").arg(a, q).toStdString());
            i += nechta;
            return r;
        };
        if (a == QStringLiteral("--help") || a == QStringLiteral("-h")) {
            s.yordam = true;
        } else if (a == QStringLiteral("--port")) {
            s.port = sonniOqi(a, qiymat()[0], 0, 65535);
            portBor = true;
        } else if (a == QStringLiteral("--db")) {
            s.baza = qiymat()[0];
        } else if (a == QStringLiteral("--seed")) {
            s.urug = true;
        } else if (a == QStringLiteral("--tls")) {
            const QStringList q = qiymat(2);
            s.tlsSertifikat = q[0];
            s.tlsKalit = q[1];
        } else if (a == QStringLiteral("--updates")) {
            s.yangilanishlar = qiymat()[0];
        } else if (a == QStringLiteral("--host")) {
            const QString m = qiymat()[0];
            if (!s.manzil.setAddress(m))
                throw ArgumentXatosi(QStringLiteral("--host: IP manzil emas: \"%1\"").arg(m).toStdString());
        } else if (a == QStringLiteral("--ovoz-kesh")) {
            s.ovozKeshi = qiymat()[0];
        } else if (a == QStringLiteral("--access-ttl")) {
            s.accessSoniya = sonniOqi(a, qiymat()[0], 1, 30 * 86400);
        } else if (a == QStringLiteral("--refresh-ttl")) {
            s.refreshSoniya = sonniOqi(a, qiymat()[0], 1, 365 * 86400);
        } else if (a == QStringLiteral("--uzilish")) {
            s.uzilishSoniya = sonniOqi(a, qiymat()[0], 5, 86400);
        } else if (a == QStringLiteral("--max-mistakes")) {
            s.maxMistakes = sonniOqi(a, qiymat()[0], 1, 100);
        } else if (a == QStringLiteral("--parol-takrori")) {
            s.parolTakrori = sonniOqi(a, qiymat()[0], 1000, 100'000'000);
        } else if (a == QStringLiteral("--sorov-vaqti")) {
            s.sorovMs = soniyaniOqi(a, qiymat()[0], 0.1, 600);
        } else if (a == QStringLiteral("--bosh-vaqt")) {
            s.boshMs = soniyaniOqi(a, qiymat()[0], 0.1, 3600);
        } else if (a == QStringLiteral("--sinov")) {
            s.sinov = true;
        } else {
            throw ArgumentXatosi(QStringLiteral("noma'lum argument: \"%1\"").arg(a).toStdString());
        }
    }
    if (s.yordam) return s;
    if (!portBor) s.port = 3000;
    if (s.baza.isEmpty()) throw ArgumentXatosi("--db FILE kerak (SQLite baza fayli)");
    // The test routes move the clock and tell answers: never reachable from another machine.
    if (s.sinov && !s.manzil.isLoopback())
        throw ArgumentXatosi(QStringLiteral("--sinov faqat loopback manzilda (127.0.0.1 yoki ::1) ishlaydi, berilgan: %1")
                                 .arg(s.manzil.toString())
                                 .toStdString());
    if (s.ovozKeshi.isEmpty()) s.ovozKeshi = s.baza + QStringLiteral("-ovoz");
    return s;
}

QString foydalanishMatni() {
    return QStringLiteral(
        "Foydalanish: zumrak_markaz --db FILE [--port 3000] [--seed] [--tls CERT KEY]\n"
        "                           [--updates DIR] [--host 127.0.0.1] [--ovoz-kesh DIR]\n"
        "                           [--access-ttl 900] [--refresh-ttl 2592000] [--uzilish 30]\n"
        "                           [--max-mistakes N] [--parol-takrori 600000] [--sorov-vaqti 10]\n"
        "                           [--bosh-vaqt 30]\n"
        "\n"
        "  --db FILE          SQLite baza (yo'q bo'lsa yaratiladi)\n"
        "  --port N           tinglanadigan port (0: bo'sh port tanlanadi), standart 3000\n"
        "  --seed             yangi bazaga demo markazni yozadi\n"
        "  --tls CERT KEY     HTTPS: PEM sertifikat va kalit\n"
        "  --updates DIR      chop etilgan zumrak-exam-X.Y.Z.zip fayllari papkasi\n"
        "  --host ADDR        tinglanadigan manzil, standart 127.0.0.1\n"
        "  --ovoz-kesh DIR    /ovoz MP3 keshi, standart FILE-ovoz\n"
        "  --access-ttl S     access token muddati (soniya)\n"
        "  --refresh-ttl S    refresh token muddati (soniya)\n"
        "  --uzilish S        shuncha soniya aloqasiz qolgan exam uzilgan hisoblanadi\n"
        "  --max-mistakes N   examni yiqitadigan xatolar soni (bazada saqlanadi; demo: 1)\n"
        "  --parol-takrori N  yangi parol xeshlari uchun PBKDF2 takrorlari (faqat sinov uchun kamaytiring)\n"
        "  --sorov-vaqti S    so'rov to'liq kelishi uchun vaqt (soniya)\n"
        "  --bosh-vaqt S      ochiq qolgan ulanish keyingi so'rovni shuncha kutadi (soniya)\n");
}

}  // namespace zumrak::markaz
