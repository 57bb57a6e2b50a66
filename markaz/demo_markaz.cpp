#include "markaz/demo_markaz.h"

#include "markaz/hisoblar.h"
#include "markaz/markaz_soati.h"
#include "markaz/ombor.h"
#include "markaz/oquvchi_holati.h"
#include "markaz/savol_banki.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <random>

namespace zumrak::markaz {

namespace {

const QStringList yigitlar{
    QStringLiteral("Alisher"), QStringLiteral("Jasur"), QStringLiteral("Sardor"), QStringLiteral("Bekzod"),
    QStringLiteral("Shoʻxrux"), QStringLiteral("Doniyor"), QStringLiteral("Oybek"), QStringLiteral("Ulugʻbek"),
    QStringLiteral("Javohir"), QStringLiteral("Sherzod"), QStringLiteral("Azizbek"), QStringLiteral("Otabek"),
    QStringLiteral("Temur"), QStringLiteral("Islom"), QStringLiteral("Rustam"), QStringLiteral("Sanjar"),
    QStringLiteral("Abdulloh"), QStringLiteral("Muhammadali"), QStringLiteral("Asadbek"), QStringLiteral("Gʻayrat"),
    QStringLiteral("Behruz"), QStringLiteral("Diyorbek"), QStringLiteral("Nodir"), QStringLiteral("Firdavs"),
};
const QStringList qizlar{
    QStringLiteral("Dilnoza"), QStringLiteral("Zulfiya"), QStringLiteral("Madina"), QStringLiteral("Oʻgʻiloy"),
    QStringLiteral("Nilufar"), QStringLiteral("Shahnoza"), QStringLiteral("Gulnora"), QStringLiteral("Malika"),
    QStringLiteral("Sevara"), QStringLiteral("Feruza"), QStringLiteral("Mohira"), QStringLiteral("Kamola"),
    QStringLiteral("Dildora"), QStringLiteral("Nigora"), QStringLiteral("Zarina"), QStringLiteral("Mushtariy"),
    QStringLiteral("Sabina"), QStringLiteral("Laylo"), QStringLiteral("Robiya"), QStringLiteral("Oydin"),
    QStringLiteral("Gʻuncha"), QStringLiteral("Xurshida"),
};
const QStringList familiyalar{
    QStringLiteral("Karimov"), QStringLiteral("Rahimov"), QStringLiteral("Tursunov"), QStringLiteral("Yusupov"),
    QStringLiteral("Aliyev"), QStringLiteral("Qodirov"), QStringLiteral("Ergashev"), QStringLiteral("Toʻxtayev"),
    QStringLiteral("Gʻulomov"), QStringLiteral("Mirzayev"), QStringLiteral("Soliyev"), QStringLiteral("Nazarov"),
    QStringLiteral("Xoʻjayev"), QStringLiteral("Abdullayev"), QStringLiteral("Ismoilov"), QStringLiteral("Hasanov"),
    QStringLiteral("Oʻrinov"), QStringLiteral("Sobirov"), QStringLiteral("Umarov"), QStringLiteral("Joʻrayev"),
    QStringLiteral("Boboyev"), QStringLiteral("Sultonov"), QStringLiteral("Qosimov"), QStringLiteral("Shukurov"),
};
const QStringList qavslar{QStringLiteral("(kichik)"), QStringLiteral("(katta)"), QStringLiteral("(2-guruh)"),
                          QStringLiteral("(Toshkent)")};
const QStringList guruhlar{
    QStringLiteral("Beginner-1 (tong)"), QStringLiteral("Beginner-2 (kechki)"), QStringLiteral("Elementary-1"),
    QStringLiteral("Elementary-2 (kechki)"), QStringLiteral("Pre-Intermediate-1"), QStringLiteral("Kids-3"),
    QStringLiteral("Teens-2"), QStringLiteral("IELTS-1"),
};
const QStringList blokSabablari{QStringLiteral("To'lov muddati o'tgan"), QStringLiteral("Davomat yetarli emas"),
                                QStringLiteral("Ota-ona iltimosi bilan")};

// The curriculum repeats this order of step kinds.
const QStringList turlarTartibi{
    QStringLiteral("GRAMMATIKA"), QStringLiteral("LUGAT"), QStringLiteral("SHADOWING"), QStringLiteral("GRAMMATIKA"),
    QStringLiteral("LUGAT"), QStringLiteral("SPEAKING"), QStringLiteral("SHAXSIY_RIVOJLANISH"),
};
constexpr int dasturUzunligi = 42;

QStringList mavzular(const QString& turi) {
    if (turi == QStringLiteral("GRAMMATIKA"))
        return {QStringLiteral("Present Simple"), QStringLiteral("Present Continuous"), QStringLiteral("to be"),
                QStringLiteral("Past Simple"), QStringLiteral("Articles a/an/the"), QStringLiteral("Comparatives"),
                QStringLiteral("Prepositions of time"), QStringLiteral("can / can't"),
                QStringLiteral("Present Perfect"), QStringLiteral("First Conditional"), QStringLiteral("much / many"),
                QStringLiteral("Possessive adjectives")};
    if (turi == QStringLiteral("LUGAT"))
        return {QStringLiteral("Oila"), QStringLiteral("Maktab"), QStringLiteral("Ovqatlar"), QStringLiteral("Shahar"),
                QStringLiteral("Ob-havo"), QStringLiteral("Kasblar"), QStringLiteral("Uy-joy"), QStringLiteral("Sport"),
                QStringLiteral("Sayohat"), QStringLiteral("Kiyimlar"), QStringLiteral("Tabiat"), QStringLiteral("Hayvonlar")};
    if (turi == QStringLiteral("SHADOWING"))
        return {QStringLiteral("Tanishuv"), QStringLiteral("Kundalik hayot"), QStringLiteral("Do'konda"),
                QStringLiteral("Yo'l so'rash"), QStringLiteral("Telefonda"), QStringLiteral("Bayramlar")};
    if (turi == QStringLiteral("SPEAKING"))
        return {QStringLiteral("O'zim haqimda"), QStringLiteral("Sevimli mashg'ulotim"), QStringLiteral("Oilam"),
                QStringLiteral("Mening kunim"), QStringLiteral("Do'stim"), QStringLiteral("Shahrim")};
    return {QStringLiteral("Vaqtni rejalash"), QStringLiteral("Jamoada ishlash"), QStringLiteral("Maqsad qo'yish"),
            QStringLiteral("Muloqot odobi"), QStringLiteral("Mustaqil o'qish"), QStringLiteral("Taqdimot")};
}

int savollarSoni(const QString& turi) {
    if (turi == QStringLiteral("GRAMMATIKA") || turi == QStringLiteral("LUGAT")) return 6;
    if (turi == QStringLiteral("SPEAKING")) return 3;
    return 4;
}

QString dasturTuri(int raqam) { return turlarTartibi[(raqam - 1) % turlarTartibi.size()]; }

}  // namespace

DemoXulosa demoMarkazYoz(Ombor& ombor, Hisoblar& hisoblar, const MarkazSoati& soat) {
    std::mt19937 tasodif(20240915u);
    auto son = [&](int dan, int gacha) { return std::uniform_int_distribution<int>(dan, gacha)(tasodif); };
    DemoXulosa x;
    Tranzaksiya t(ombor);

    ombor.sozlamaYoz(QStringLiteral("markaz"), QStringLiteral("Zumrak demo markazi"));
    ombor.sozlamaYoz(QStringLiteral("maxMistakes"), QStringLiteral("1"));
    ombor.sozlamaYoz(QStringLiteral("answerSeconds"), QStringLiteral("20"));
    for (const DemoHisob& h : demoHisoblar)
        hisoblar.yarat(QString::fromUtf8(h.telefon), QString::fromUtf8(h.ism), QString::fromUtf8(h.rol),
                       QString::fromUtf8(h.parol));
    const qint64 stansiya1 =
        ombor.bitta(QStringLiteral("SELECT id FROM hisoblar WHERE telefon = ?"), {QString::fromUtf8(demoHisoblar[0].telefon)})
            .toLongLong();

    QMap<QString, int> mavzuSoni;
    for (int r = 1; r <= dasturUzunligi; ++r) {
        const QString turi = dasturTuri(r);
        const QStringList m = mavzular(turi);
        ombor.ishla(QStringLiteral("INSERT INTO dastur (raqam, turi, mavzu, savollar) VALUES (?, ?, ?, ?)"),
                    {r, turi, m[mavzuSoni[turi]++ % m.size()], savollarSoni(turi)});
    }
    for (const QString& g : guruhlar) ombor.ishla(QStringLiteral("INSERT INTO guruhlar (nom) VALUES (?)"), {g});
    x.savollar = savolBankiniYoz(ombor);

    // Row codes in a fixed shuffled order: 126 students over all six codes.
    QStringList kodlar;
    const QList<QPair<QString, int>> taqsimot{
        {QStringLiteral("TAYYOR"), 66}, {QStringLiteral("UZILGAN"), 12}, {QStringLiteral("ERTAGA"), 14},
        {QStringLiteral("QAYTA"), 10}, {QStringLiteral("BLOK"), 10}, {QStringLiteral("YOQ"), 14}};
    for (const auto& [kod, n] : taqsimot)
        for (int i = 0; i < n; ++i) kodlar << kod;
    std::shuffle(kodlar.begin(), kodlar.end(), tasodif);

    const qint64 hozir = soat.hozirMs();
    const QString bugun = soat.bugun().toString(Qt::ISODate);
    const QString kecha = soat.bugun().addDays(-1).toString(Qt::ISODate);
    QSet<QString> ismlar;
    // Every step kind among the first ready students, so each kind can be examined at once.
    const QList<int> birinchiQadamlar{1, 2, 3, 6, 7};
    int tayyorlar = 0;

    for (int i = 0; i < kodlar.size(); ++i) {
        const QString& kod = kodlar[i];
        QString ism;
        do {
            const bool qiz = son(0, 1) == 1;
            QString familiya = familiyalar[son(0, int(familiyalar.size()) - 1)];
            if (qiz) familiya += u'a';
            const QString nom = qiz ? qizlar[son(0, int(qizlar.size()) - 1)] : yigitlar[son(0, int(yigitlar.size()) - 1)];
            const int shakl = son(0, 11);
            if (shakl == 0)
                ism = familiya + u' ' + qavslar[son(0, int(qavslar.size()) - 1)] + u' ' + nom;
            else if (shakl <= 2)
                ism = nom + u' ' + familiya;
            else
                ism = familiya + u' ' + nom;
        } while (ismlar.contains(ism));
        ismlar.insert(ism);

        const QString id = QStringLiteral("o%1").arg(1001 + i);
        const QVariant guruh = i % 25 == 24 ? QVariant() : QVariant(1 + son(0, int(guruhlar.size()) - 1));
        const bool blok = kod == QStringLiteral("BLOK");
        ombor.ishla(QStringLiteral("INSERT INTO oquvchilar (id, ism, ism_normal, guruh_id, bloklangan, blok_sababi)"
                                   " VALUES (?, ?, ?, ?, ?, ?)"),
                    {id, ism, ismNormal(ism), guruh, blok,
                     blok ? QVariant(blokSabablari[i % blokSabablari.size()]) : QVariant()});
        if (kod == QStringLiteral("YOQ")) continue;

        int joriy = son(1, 30);
        if (kod == QStringLiteral("TAYYOR") && tayyorlar < birinchiQadamlar.size()) joriy = birinchiQadamlar[tayyorlar];
        if (kod == QStringLiteral("TAYYOR")) ++tayyorlar;
        const int k = son(1, 10);
        const int navbat = k <= 7 ? 1 : (k <= 9 ? 2 : 3);
        for (int r = joriy; r < joriy + navbat && r <= dasturUzunligi; ++r) {
            QVariant yiqilgan;
            bool qaytaTest = false;
            if (r == joriy && kod == QStringLiteral("ERTAGA")) yiqilgan = bugun;
            if (r == joriy && kod == QStringLiteral("QAYTA")) {
                yiqilgan = kecha;
                qaytaTest = true;
            }
            ombor.ishla(QStringLiteral("INSERT INTO qadamlar (oquvchi_id, raqam, holat, yiqilgan_kun, qayta_test)"
                                       " VALUES (?, ?, 'KUTMOQDA', ?, ?)"),
                        {id, r, yiqilgan, qaytaTest});
        }

        if (kod == QStringLiteral("UZILGAN")) {
            const QString turi = dasturTuri(joriy);
            QStringList hovuz = toplamBandlari(ombor, turi);
            std::shuffle(hovuz.begin(), hovuz.end(), tasodif);
            const QStringList savollar = hovuz.mid(0, savollarSoni(turi));
            const int javoblar = son(1, int(savollar.size()) - 1);
            const qint64 boshlangan = hozir - qint64(son(20, 180)) * 60 * 1000;
            ombor.ishla(QStringLiteral("INSERT INTO urinishlar (id, oquvchi_id, qadam, stansiya_id, holat, savollar,"
                                       " javoblar, togrilar, savol_holati, uzilgan, boshlangan, oxirgi_aloqa)"
                                       " VALUES (?, ?, ?, ?, 'JARAYONDA', ?, ?, ?, 'BERILMAGAN', 1, ?, ?)"),
                        {QStringLiteral("udemo%1").arg(i, 4, 10, QChar(u'0')), id, joriy, stansiya1,
                         QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(savollar)).toJson(QJsonDocument::Compact)),
                         javoblar, javoblar, boshlangan, boshlangan + javoblar * 30000});
        }
    }
    x.oquvchilar = int(kodlar.size());
    t.tasdiqla();
    return x;
}

}  // namespace zumrak::markaz
