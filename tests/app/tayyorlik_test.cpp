// The technician's check: what was found on the PC, turned into one line per item and an exit
// code that is 0 only when nothing blocks an exam.
#include "app/tayyorlik.h"
#include "app/tayyorlik_tekshiruvi.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>

namespace zumrak {
namespace {

using F = TayyorlikFaktlari;
using X = XizmatFakti;

XizmatFakti javob(kanal::Qiymat m) { return {X::Turi::javob, std::move(m), {}}; }

// Everything in order, as on a station ready for its first exam.
F tayyorStansiya() {
    F f;
    f.stansiyaYoli = QStringLiteral("/p/stansiya.json");
    f.faylBor = f.faylOqildi = f.telefonBor = f.parolBor = true;
    f.api = QStringLiteral("https://markaz.uz/api");
    f.nom = QStringLiteral("1-xona");
    f.kirish = F::Kirish::kirildi;
    f.server = F::Server::javob;
    f.serverHolati = 200;
    f.serverMs = 42;
    f.soatFarqiMs = 1200;
    f.nutq = javob(kanal::Qiymat::map({{"tayyor", true}, {"mikrofon", true}, {"tilPaketi", true}, {"tashxis", "ok"}}));
    f.ovoz = javob(kanal::Qiymat::map({{"tayyor", true}, {"tillar", kanal::Qiymat::list({"en-US", "uz-UZ"})}}));
    f.qulf = javob(kanal::Qiymat::map({{"qulf", false}, {"hook", false}, {"sessiya", true}}));
    f.xizmatKutishMs = 3000;
    f.papka = QStringLiteral("/p");
    f.boshJoyBayt = 5LL * 1024 * 1024 * 1024;
    f.yangilanishPapkasi = QStringLiteral("/c/yangilanish");
    f.ornatishPapkasi = QStringLiteral("/o");
    return f;
}

QString qator(const TayyorlikHisoboti& h, const QString& nom) {
    for (const TayyorlikBandi& b : h.bandlar)
        if (b.nom == nom) return b.qator();
    return QStringLiteral("<%1 yo'q>").arg(nom);
}

TEST(Tayyorlik, AReadyStationPrintsEveryItemTickedAndExitsWithZero) {
    const TayyorlikHisoboti h = tayyorlikHisoboti(tayyorStansiya());
    EXPECT_EQ(h.kod, 0);
    EXPECT_EQ(h.qatorlar(), (QStringList{
                                "✓ Stansiya fayli: \"1-xona\", server https://markaz.uz/api",
                                "✓ Kirish: stansiya hisobi bilan kirildi",
                                "✓ Server: javob berdi, 42 ms (https://markaz.uz/api)",
                                "✓ Soat: server bilan farq 1 soniya",
                                "✓ Mikrofon: ulangan",
                                "✓ Nutqni tanish: tayyor",
                                "✓ Ovoz: tayyor (en-US, uz-UZ)",
                                "✓ Qulf: tayyor",
                                "✓ Jurnal: yuborilmagan natija yo'q",
                                "✓ Disk: 5120 MB bo'sh",
                                "✓ Yangilanish: kutilayotgan yangilanish yo'q",
                                "Stansiya examga tayyor.",
                            }));
}

struct Hol {
    const char* nima;
    std::function<void(F&)> ozgart;
    int kod;
    const char* band;
    const char* kutilgan;  // the item's whole line
};

KutilayotganYiqilish yiqilish() {
    return {QStringLiteral("e-7"), QStringLiteral("fokus"),
            QDateTime(QDate(2025, 3, 4), QTime(6, 30), QTimeZone::utc())};
}

const Hol hollar[] = {
    {"no station file", [](F& f) { f.faylBor = f.faylOqildi = false; f.kirish = F::Kirish::sinalmadi; }, 1,
     "Stansiya fayli",
     "✗ Stansiya fayli: topilmadi (/p/stansiya.json) — nima qilish kerak: o'rnatishda berilgan "
     "stansiya.json faylini /p/stansiya.json ga qo'ying"},
    {"not JSON", [](F& f) { f.faylOqildi = false; }, 1, "Stansiya fayli",
     "✗ Stansiya fayli: o'qib bo'lmadi: UTF-8 dagi JSON obyekt emas (/p/stansiya.json) — nima qilish "
     "kerak: faylni Bloknotda ochib JSON xatosini tuzating yoki uni qayta yozing"},
    {"no password", [](F& f) { f.parolBor = false; f.kirish = F::Kirish::sinalmadi; }, 1, "Stansiya fayli",
     "✗ Stansiya fayli: \"parol\" yo'q — nima qilish kerak: stansiya hisobining telefon va parolini faylga yozing"},
    {"sign-in not tried", [](F& f) { f.telefonBor = f.parolBor = false; f.kirish = F::Kirish::sinalmadi; }, 1,
     "Kirish", "✗ Kirish: sinalmadi — nima qilish kerak: avval stansiya faylini tuzating"},
    {"bad api only warns", [](F& f) { f.apiNotogri = true; }, 0, "Stansiya fayli",
     "! Stansiya fayli: \"api\" manzil emas, ichki server ishlatiladi (https://markaz.uz/api) — nima qilish "
     "kerak: \"api\" ga markaz serverining to'liq manzilini yozing (https://…/api)"},
    {"wrong password",
     [](F& f) {
         f.kirish = F::Kirish::rad;
         f.kirishXabari = QStringLiteral("Parol noto'g'ri. Yana 4 ta urinish");
         f.parolXato = true;
         f.serverHolati = 401;
     },
     1, "Kirish",
     "✗ Kirish: Parol noto'g'ri. Yana 4 ta urinish — nima qilish kerak: stansiya.json dagi telefon va "
     "parolni markaz administratori bilan tekshiring"},
    {"not a station account",
     [](F& f) {
         f.kirish = F::Kirish::rad;
         f.kirishXabari = QStringLiteral("Bu hisob exam stansiyasi emas");
         f.serverHolati = 401;
     },
     1, "Kirish",
     "✗ Kirish: Bu hisob exam stansiyasi emas — nima qilish kerak: xabarni markaz administratoriga ayting; "
     "stansiya hisobi (EXAM_STATION) kerak"},
    {"server down",
     [](F& f) {
         f.kirish = F::Kirish::rad;
         f.kirishXabari = QStringLiteral("Internet yo'q — serverga ulanib bo'lmadi");
         f.server = F::Server::ulanmadi;
         f.serverXabari = QStringLiteral("Connection refused");
         f.soatFarqiMs.reset();
     },
     1, "Server",
     "✗ Server: ulanib bo'lmadi (https://markaz.uz/api): Connection refused — nima qilish kerak: tarmoq "
     "kabelini yoki Wi-Fi'ni va stansiya faylidagi \"api\" manzilini tekshiring"},
    {"server silent", [](F& f) { f.server = F::Server::vaqt; f.kirish = F::Kirish::vaqt; }, 1, "Kirish",
     "✗ Kirish: server kirishga javob bermadi — nima qilish kerak: server qatoridagi muammoni tuzating"},
    {"server error", [](F& f) { f.serverHolati = 502; }, 1, "Server",
     "✗ Server: xato qaytardi (HTTP 502) — nima qilish kerak: markaz serverini tekshirtiring, keyin qayta sinang"},
    // Signed in, yet the list is refused: not "ready" just because the server answered.
    {"list refused after sign-in", [](F& f) { f.serverHolati = 403; }, 1, "Server",
     "✗ Server: kutish ro'yxatini bermadi (HTTP 403) — nima qilish kerak: markaz administratoriga stansiya "
     "hisobini tekshirtiring"},
    {"clock within the limit", [](F& f) { f.soatFarqiMs = -30'000; }, 0, "Soat", "✓ Soat: server bilan farq 30 soniya"},
    {"clock behind", [](F& f) { f.soatFarqiMs = 5 * 60'000; }, 0, "Soat",
     "! Soat: stansiya soati serverdan 5 daqiqa orqada — nima qilish kerak: Windows soatini internet vaqti "
     "bilan sinxronlang (exam server soati bo'yicha ketadi, lekin ekrandagi soat noto'g'ri ko'rinadi)"},
    {"clock ahead by hours", [](F& f) { f.soatFarqiMs = -3 * 3600'000LL; }, 0, "Soat",
     "! Soat: stansiya soati serverdan 3 soat oldinda — nima qilish kerak: Windows soatini internet vaqti "
     "bilan sinxronlang (exam server soati bo'yicha ketadi, lekin ekrandagi soat noto'g'ri ko'rinadi)"},
    {"no server time", [](F& f) { f.soatFarqiMs.reset(); }, 0, "Soat", "! Soat: server vaqtini aytmadi, solishtirilmadi"},
    {"no microphone",
     [](F& f) {
         f.nutq = javob(kanal::Qiymat::map({{"tayyor", false}, {"mikrofon", false}, {"tilPaketi", true},
                                            {"xato", "mikrofon_yoq"}, {"tashxis", "qurilma yo'q"}}));
     },
     1, "Mikrofon",
     "✗ Mikrofon: topilmadi — nima qilish kerak: mikrofonni ulang va Windows ovoz sozlamalarida uni "
     "standart yozish qurilmasi qiling"},
    {"muted microphone",
     [](F& f) {
         f.nutq = javob(kanal::Qiymat::map({{"tayyor", false}, {"mikrofon", true}, {"tilPaketi", true},
                                            {"xato", "mikrofon_ochirilgan"}, {"tashxis", "mute"}}));
     },
     1, "Mikrofon",
     "✗ Mikrofon: o'chirilgan (mute) — nima qilish kerak: Windows ovoz sozlamalarida mikrofonni yoqing"},
    {"muted microphone: the recogniser waits for it",
     [](F& f) {
         f.nutq = javob(kanal::Qiymat::map({{"tayyor", false}, {"mikrofon", true}, {"tilPaketi", true},
                                            {"xato", "mikrofon_ochirilgan"}}));
     },
     1, "Nutqni tanish", "✗ Nutqni tanish: mikrofonsiz ishlamaydi — nima qilish kerak: avval mikrofonni tuzating"},
    {"no English recogniser",
     [](F& f) {
         f.nutq = javob(kanal::Qiymat::map({{"tayyor", false}, {"mikrofon", true}, {"tilPaketi", false},
                                            {"xato", "til_paketi_yoq"}}));
     },
     1, "Nutqni tanish",
     "✗ Nutqni tanish: ingliz (AQSh) nutq paketi yo'q — nima qilish kerak: Windows sozlamalari → Vaqt va "
     "til → Nutq bo'limida English (United States) paketini o'rnating"},
    {"recogniser broken",
     [](F& f) {
         f.nutq = javob(kanal::Qiymat::map({{"tayyor", false}, {"mikrofon", true}, {"tilPaketi", true},
                                            {"xato", "dvigatel_yoq"}, {"tashxis", "0x80045001"}}));
     },
     1, "Nutqni tanish",
     "✗ Nutqni tanish: tayyor emas (dvigatel_yoq: 0x80045001) — nima qilish kerak: kompyuterni qayta ishga "
     "tushiring; takrorlansa shu natijani texnik yordamga yuboring"},
    {"speech service missing", [](F& f) { f.nutq = {X::Turi::yoq, {}, {}}; }, 1, "Nutqni tanish",
     "✗ Nutqni tanish: xizmat yo'q — nima qilish kerak: dasturni qayta o'rnating; takrorlansa shu natijani "
     "texnik yordamga yuboring"},
    {"speech service silent", [](F& f) { f.nutq = {X::Turi::vaqt, {}, {}}; }, 1, "Mikrofon",
     "✗ Mikrofon: tekshirib bo'lmadi: xizmat 3 soniya ichida javob bermadi — nima qilish kerak: dasturni "
     "qayta o'rnating; takrorlansa shu natijani texnik yordamga yuboring"},
    {"voice service errs", [](F& f) { f.ovoz = {X::Turi::xato, {}, QStringLiteral("kodek")}; }, 1, "Ovoz",
     "✗ Ovoz: xizmat xato qaytardi: kodek — nima qilish kerak: dasturni qayta o'rnating; takrorlansa shu "
     "natijani texnik yordamga yuboring"},
    {"no synthesis",
     [](F& f) { f.ovoz = javob(kanal::Qiymat::map({{"tayyor", false}, {"tillar", kanal::Qiymat::list({})}, {"xato", "dvigatel_yoq"}})); },
     1, "Ovoz",
     "✗ Ovoz: nutq sintezi ishlamadi — nima qilish kerak: Windows nutq sintezi va ovoz chiqarish qurilmasini tekshiring"},
    {"no English voice",
     [](F& f) { f.ovoz = javob(kanal::Qiymat::map({{"tayyor", true}, {"tillar", kanal::Qiymat::list({"ru-RU"})}})); },
     0, "Ovoz",
     "! Ovoz: ingliz ovozi yo'q, standart ovoz o'qiydi — nima qilish kerak: Windows sozlamalarida English "
     "(United States) ovozini o'rnating"},
    {"no lock service", [](F& f) { f.qulf = {X::Turi::yoq, {}, {}}; }, 1, "Qulf",
     "✗ Qulf: xizmat yo'q — exam oynasi qulflanmaydi — nima qilish kerak: dasturni qayta o'rnating; "
     "takrorlansa shu natijani texnik yordamga yuboring"},
    {"lock without session watch",
     [](F& f) { f.qulf = javob(kanal::Qiymat::map({{"qulf", false}, {"hook", false}, {"sessiya", false}})); }, 0,
     "Qulf",
     "! Qulf: tayyor, lekin Windows sessiyasi bloklanishi kuzatilmaydi — nima qilish kerak: kompyuterni "
     "qayta ishga tushiring"},
    {"pending verdict that will be sent", [](F& f) { f.jurnal.faylBor = true; f.jurnal.yozuv = yiqilish(); }, 0, "Jurnal",
     "! Jurnal: exam e-7 uchun yuborilmagan \"oyna\" natijasi bor (04.03.2025 11:30), keyingi exam oldidan "
     "serverga yuboriladi"},
    // Exams are refused until the verdict reaches the server.
    {"pending verdict that cannot be sent",
     [](F& f) {
         f.jurnal.faylBor = true;
         f.jurnal.yozuv = yiqilish();
         f.kirish = F::Kirish::rad;
         f.kirishXabari = QStringLiteral("Server javob bermadi");
         f.serverHolati = 401;
     },
     1, "Jurnal",
     "✗ Jurnal: exam e-7 uchun yuborilmagan \"oyna\" natijasi bor (04.03.2025 11:30), serverga yetmaguncha "
     "exam boshlanmaydi — nima qilish kerak: server va kirishni tuzating"},
    {"garbled journal", [](F& f) { f.jurnal.faylBor = f.jurnal.buzuq = true; }, 0, "Jurnal",
     "! Jurnal: qulf-jurnal.json buzuq, undagi natija serverga yetmaydi; stansiya uni keyingi exam oldidan "
     "chetga oladi — nima qilish kerak: faylni texnik yordamga yuboring"},
    {"garbled journals kept aside",
     [](F& f) { f.jurnal.chetgaOlinganlar = {"/p/qulf-jurnal.buzuq-20250304T063000Z.json"}; }, 0, "Jurnal",
     "! Jurnal: o'qib bo'lmagan jurnal chetga olingan: qulf-jurnal.buzuq-20250304T063000Z.json — nima qilish "
     "kerak: fayllarni texnik yordamga yuboring, keyin o'chiring"},
    // The verdict may be in a file that cannot be opened now: exams wait for it.
    {"journal that cannot be read",
     [](F& f) {
         f.jurnal.faylBor = true;
         f.jurnal.oqilmadi = QStringLiteral("o'qilmadi /p/qulf-jurnal.json: Permission denied");
     },
     1, "Jurnal",
     "✗ Jurnal: qulf-jurnal.json o'qilmadi (o'qilmadi /p/qulf-jurnal.json: Permission denied), exam "
     "boshlanmaydi — nima qilish kerak: fayl huquqlarini tekshiring; takrorlansa faylni texnik yordamga yuboring"},
    {"journal that cannot be written",
     [](F& f) {
         f.jurnal.yozilmaydi = QStringLiteral("yozilmadi /p/qulf-jurnal.json.tekshiruv: Permission denied");
         f.jurnal.chetgaOlinganlar = {"/p/qulf-jurnal.buzuq-20250304T063000Z.json"};
     },
     1, "Jurnal",
     "✗ Jurnal: natijalar jurnali yozilmaydi (yozilmadi /p/qulf-jurnal.json.tekshiruv: Permission denied), "
     "exam boshlanmaydi; o'qib bo'lmagan jurnal chetga olingan: qulf-jurnal.buzuq-20250304T063000Z.json — "
     "nima qilish kerak: qo'llab-quvvatlash papkasiga yozish huquqini va bo'sh joyni tekshiring"},
    {"disk nearly full", [](F& f) { f.boshJoyBayt = 49LL * 1024 * 1024; }, 1, "Disk",
     "✗ Disk: 49 MB bo'sh — natijalar jurnali yozilmay qolishi mumkin (/p) — nima qilish kerak: diskda "
     "kamida 200 MB joy bo'shating"},
    {"disk low", [](F& f) { f.boshJoyBayt = 199LL * 1024 * 1024; }, 0, "Disk",
     "! Disk: 199 MB bo'sh — yangilanishga yetmasligi mumkin (/p) — nima qilish kerak: diskda kamida 200 MB joy bo'shating"},
    {"disk at the threshold", [](F& f) { f.boshJoyBayt = 200LL * 1024 * 1024; }, 0, "Disk", "✓ Disk: 200 MB bo'sh"},
    {"disk unknown", [](F& f) { f.boshJoyBayt.reset(); }, 0, "Disk", "! Disk: bo'sh joyni aniqlab bo'lmadi (/p)"},
    {"staged update", [](F& f) { f.yangilanishYozuviBor = true; f.tayyorVersiya = QStringLiteral("1.4.0"); }, 0,
     "Yangilanish",
     "! Yangilanish: 1.4.0 versiya yuklangan, stansiya keyingi ochilishda o'rnatadi va o'zi qayta ochiladi — "
     "nima qilish kerak: stansiyani exam boshlanishidan oldin bir marta ochib yoping"},
    {"stale update record", [](F& f) { f.yangilanishYozuviBor = true; }, 0, "Yangilanish",
     "! Yangilanish: eskirgan yozuv bor, keyingi ochilishda o'chiriladi"},
    {"built without a signing key", [](F& f) { f.yangilanishKalitiBor = false; }, 0, "Yangilanish",
     "! Yangilanish: o'chirilgan: dastur yangilanish imzosi kalitisiz yig'ilgan, stansiya o'zini yangilamaydi — "
     "nima qilish kerak: markazdan imzo kaliti bilan yig'ilgan dasturni so'rang"},
    {"no staging folder", [](F& f) { f.yangilanishPapkasi.clear(); }, 0, "Yangilanish",
     "! Yangilanish: o'chirilgan: yangilanish papkasi yo'q (LOCALAPPDATA o'rnatilmagan) — nima qilish kerak: "
     "stansiyani oddiy Windows foydalanuvchisi sessiyasida ishga tushiring"},
    // The package manager's installation (the Debian package) is not the station's to replace.
    {"installation folder not writable", [](F& f) { f.ornatishYozilarmi = false; }, 0, "Yangilanish",
     "! Yangilanish: o'rnatish papkasiga yozib bo'lmaydi (/o), stansiya o'zini yangilamaydi — nima qilish kerak: "
     "dasturni paket menejeri yoki o'rnatuvchi bilan yangilang, yoki stansiya foydalanuvchisiga shu papkaga yozish "
     "huquqini bering"},
};

TEST(Tayyorlik, AVersionWhoseInstallFailedIsASecondUpdateLine) {
    F f = tayyorStansiya();
    f.muvaffaqiyatsizVersiya = QStringLiteral("1.4.0");
    f.muvaffaqiyatsizSabab = QStringLiteral("ko'chirib bo'lmadi: Qt6Core.dll");
    const TayyorlikHisoboti h = tayyorlikHisoboti(f);
    EXPECT_EQ(h.kod, 0);
    const QStringList q = h.qatorlar();
    ASSERT_GE(q.size(), 3);
    EXPECT_EQ(q[q.size() - 3], QStringLiteral("✓ Yangilanish: kutilayotgan yangilanish yo'q"));
    EXPECT_EQ(q[q.size() - 2],
              QStringLiteral("! Yangilanish: 1.4.0 versiya o'rnatilmadi (ko'chirib bo'lmadi: Qt6Core.dll), undan yangisi "
                             "chiqquncha qayta yuklanmaydi — nima qilish kerak: yangilanish papkasidagi almashtir.log "
                             "faylini (/c/yangilanish) texnik yordamga yuboring"));
}

TEST(Tayyorlik, EachFaultNamesItsItemAndOnlyBlockingOnesFailTheExitCode) {
    for (const Hol& h : hollar) {
        F f = tayyorStansiya();
        h.ozgart(f);
        const TayyorlikHisoboti r = tayyorlikHisoboti(f);
        EXPECT_EQ(r.kod, h.kod) << h.nima;
        EXPECT_EQ(qator(r, QString::fromUtf8(h.band)).toStdString(), std::string(h.kutilgan)) << h.nima;
        const QString oxirgi = r.qatorlar().last();
        EXPECT_EQ(oxirgi.startsWith(QStringLiteral("Stansiya examga tayyor emas")), h.kod != 0) << h.nima;
    }
}

TEST(Tayyorlik, TheClosingLineCountsTheBlockingItems) {
    F f = tayyorStansiya();
    f.qulf = {X::Turi::yoq, {}, {}};
    f.boshJoyBayt = 1;
    f.soatFarqiMs = 600'000;  // a warning is not counted
    EXPECT_EQ(tayyorlikHisoboti(f).qatorlar().last(), QStringLiteral("Stansiya examga tayyor emas: 2 ta muammo."));
}

TEST(Tayyorlik, TheClockOffsetComesFromTheDateHeaderAroundTheRequestsMiddle) {
    const QDateTime yuborildi(QDate(2025, 3, 4), QTime(6, 0, 0), QTimeZone::utc());
    const QDateTime keldi = yuborildi.addMSecs(400);
    struct {
        QByteArray sana;
        std::optional<qint64> farq;
    } hollar[] = {
        // The header names the second; its middle is compared with the request's middle.
        {"Tue, 04 Mar 2025 06:00:00 GMT", 300},
        {"Tue, 04 Mar 2025 06:05:00 GMT", 300'300},
        {"Tue, 04 Mar 2025 05:59:00 GMT", -59'700},
        {"", std::nullopt},
        {"yesterday", std::nullopt},
        {"2025-03-04T06:00:00Z", std::nullopt},
    };
    for (const auto& h : hollar)
        EXPECT_EQ(soatFarqi(h.sana, yuborildi, keldi), h.farq) << h.sana.constData();
}

}  // namespace
}  // namespace zumrak
