#include "almashtir/almashtirish.h"

#include "almashtir/tizim.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <set>

namespace zumrak::almashtir {

namespace {

using namespace std::chrono_literals;

// almashtir.log: one line per step, each written through at once, so a cut-off helper still
// leaves a log of how far it got.
class Jurnal {
public:
    Jurnal(const fs::path& yol, bool yangidan)
        : _f(yol, std::ios::binary | (yangidan ? std::ios::trunc : std::ios::app)) {}
    void operator()(const std::string& matn) {
        _f << '[' << hozir() << "] " << matn << '\n';
        _f.flush();
    }

private:
    std::ofstream _f;
};

// Runs the step up to `urinishlar` times, `oraliq` apart (a file another program holds for a
// moment, an antivirus scan); the last failure goes on.
template <class F>
void urin(const Sozlama& s, F ish) {
    for (int i = 1;; ++i) {
        try {
            ish();
            return;
        } catch (const std::exception&) {
            if (i >= s.urinishlar) throw;
        }
        uxla(s.oraliq);
    }
}

// Puts a copy of `manba` at `maqsad` whole or not at all: a side file, flushed, renamed over.
void joyigaQoy(const fs::path& manba, const fs::path& maqsad, const Sozlama& s) {
    urin(s, [&] {
        fs::path yan = maqsad;
        yan += ".zumrak-yangi";
        try {
            nusxala(manba, yan);
            ustigaQoy(yan, maqsad);
        } catch (...) {
            std::error_code x;
            fs::remove(yan, x);
            throw;
        }
    });
}

void olibTashla(const fs::path& yol, const Sozlama& s) {
    urin(s, [&] {
        std::error_code x;
        fs::remove(yol, x);
        if (x) throw Xato("o'chirilmadi: " + utf8(yol) + ": " + x.message());
    });
}

std::string kodMatni(int kod) {
    if (kod < 0) return "signal";
    if (kod < 256) return std::to_string(kod);
    char s[16];
    std::snprintf(s, sizeof s, "0x%08X", static_cast<unsigned>(kod));
    return s;
}

std::optional<Dastur> ochish(const Buyruq& b, Jurnal& j) {
    std::string xato;
    std::optional<Dastur> d = Dastur::boshla(b.dastur, {}, xato);
    if (d)
        j("ochildi: PID " + std::to_string(d->pid()));
    else
        j("XATO: dastur ochilmadi: " + utf8(b.dastur) + ": " + xato);
    return d;
}

// What the install leaves in the staging folder once it is over, one way or the other.
void zaxiraniTashla(const fs::path& papka) {
    ochir(papka / zaxiraNomi);
    ochir(papka / zaxiraRoyxatiNomi);
    ochir(papka / yozuvNomi);
}

// The new version failed after its files were in place: the kept ones go back.
int orqagaQayt(const Buyruq& b, Jurnal& j, const std::string& sabab) {
    j("XATO: " + sabab + " — eski versiya tiklanadi");
    std::optional<Qulf> qulf = Qulf::ol(b.papka / qulfNomi);
    if (!qulf) {
        j("XATO: boshqa o'rnatish ishlayapti — tiklanmadi");
        return 3;
    }
    try {
        muvaffaqiyatsizQosh(b.papka, b.versiya, sabab);
    } catch (const std::exception& e) {
        j(std::string("XATO: ") + e.what());
    }
    const std::optional<OrnatishYozuvi> y = yozuvniOqi(b.papka);
    std::string xato;
    int kod = 1;
    if (tiklash(b.dastur.parent_path(), b.papka, b.sozlama, nullptr, xato)) {
        zaxiraniTashla(b.papka);
        j("tiklandi: " + (y ? y->eski : std::string("eski")) + " versiya qaytdi");
    } else {
        // Left as an install cut off half-way: the next start puts the kept files back.
        if (y) {
            OrnatishYozuvi z = *y;
            z.bosqich = Bosqich::kochirish;
            try {
                yozuvniYoz(b.papka, z);
            } catch (const std::exception&) {
            }
        }
        j("XATO: eski fayllar to'liq tiklanmadi: " + xato);
        kod = 4;
    }
    qulf.reset();
    ochish(b, j);
    return kod;
}

// Watches the new version's first start: it confirms itself on reaching the list screen (its
// record goes); one that ends with a failure first is replaced by the kept version at once.
int kuzat(const Buyruq& b, Dastur& d, Jurnal& j) {
    const auto oxiri = std::chrono::steady_clock::now() + b.sozlama.kuzatish;
    for (;;) {
        const std::optional<OrnatishYozuvi> y = yozuvniOqi(b.papka);
        if (!y || y->bosqich != Bosqich::sinov || y->yangi != b.versiya) return 0;
        if (const std::optional<int> kod = d.tugadimi()) {
            // Closed by the operator before the list showed: its next starts decide.
            if (*kod == 0) return 0;
            return orqagaQayt(b, j, "yangi versiya ochilishda to'xtadi (kod " + kodMatni(*kod) + ")");
        }
        if (std::chrono::steady_clock::now() >= oxiri) return 0;
        uxla(100ms);
    }
}

// Both commands first hold the folder's lock and wait for the station to end; nothing is
// changed when either fails (3: another helper at work, 2: the station did not end).
std::optional<Qulf> qulfOlibKut(const Buyruq& b, Jurnal& j, int& kod) {
    std::optional<Qulf> qulf = Qulf::ol(b.papka / qulfNomi);
    if (!qulf) {
        j("XATO: boshqa o'rnatish ishlayapti — hech narsa o'zgarmadi");
        kod = 3;
        return std::nullopt;
    }
    if (!tugashiniKut(b.pid, b.sozlama.kutish)) {
        j("XATO: dastur yopilmadi — hech narsa o'zgarmadi");
        kod = 2;
        return std::nullopt;
    }
    return qulf;
}

int ornat(const Buyruq& b) {
    Jurnal j(b.papka / jurnalNomi, true);
    j("kutish: PID " + std::to_string(b.pid));
    int kod = 0;
    std::optional<Qulf> qulf = qulfOlibKut(b, j, kod);
    if (!qulf) return kod;
    j("jarayon tugadi, ko'chirish");
    const fs::path ornatish = b.dastur.parent_path();
    const fs::path manba = pendingPapkasi(b.papka, b.versiya);
    const fs::path royxatFayli = royxatYoli(b.papka, b.versiya);
    auto tayyorlanganniTashla = [&] {
        ochir(b.papka / kutilayotganNomi);
        ochir(manba);
        ochir(royxatFayli);
    };
    // Nothing of the installation was changed: the version is refused and the station runs on.
    auto voz = [&](const std::string& sabab) {
        j("XATO: " + sabab + " — eski versiya ochiladi");
        try {
            muvaffaqiyatsizQosh(b.papka, b.versiya, sabab);
        } catch (const std::exception& e) {
            j(std::string("XATO: ") + e.what());
        }
        tayyorlanganniTashla();
        qulf.reset();
        ochish(b, j);
        return 1;
    };

    std::vector<FaylQatori> royxat;
    try {
        const std::optional<std::string> matn = oqi(royxatFayli);
        if (!matn) return voz("tayyorlangan fayllar ro'yxati yo'q");
        royxat = royxatniOqi(*matn);
    } catch (const std::exception& e) {
        return voz(std::string("tayyorlangan fayllar ro'yxati buzuq: ") + e.what());
    }
    if (royxat.empty()) return voz("tayyorlangan papka bo'sh");
    if (const std::optional<std::string> x = royxatgaMosmi(manba, royxat))
        return voz("tayyorlangan papka ro'yxatga mos emas: " + *x);
    try {
        zaxiraQil(ornatish, b.papka, royxat);
        yozuvniYoz(b.papka, {b.joriy, b.versiya, Bosqich::kochirish, 0});
    } catch (const std::exception& e) {
        zaxiraniTashla(b.papka);
        return voz(std::string("eski fayllar saqlanmadi: ") + e.what());
    }
    j("eski fayllar saqlandi; " + std::to_string(royxat.size()) + " fayl ko'chirilmoqda");

    std::vector<std::string> kochirilgan;
    std::string xato;
    for (const FaylQatori& f : royxat) {
        const fs::path joy = ornatish / yolga(f.yol);
        try {
            fs::create_directories(joy.parent_path());
            joyigaQoy(manba / yolga(f.yol), joy, b.sozlama);
            kochirilgan.push_back(f.yol);
        } catch (const std::exception& e) {
            xato = f.yol + ": " + e.what();
            break;
        }
    }
    if (!xato.empty()) {
        j("XATO: ko'chirib bo'lmadi: " + xato);
        std::string tx;
        const bool tiklandi = tiklash(ornatish, b.papka, b.sozlama, &kochirilgan, tx);
        try {
            muvaffaqiyatsizQosh(b.papka, b.versiya, "ko'chirib bo'lmadi: " + xato);
        } catch (const std::exception& e) {
            j(std::string("XATO: ") + e.what());
        }
        tayyorlanganniTashla();
        if (tiklandi) {
            zaxiraniTashla(b.papka);
            j("eski fayllar tiklandi — eski versiya ochiladi");
        } else {
            // The record stays at "kochirish": the next start puts the rest back.
            j("XATO: eski fayllar to'liq tiklanmadi (" + tx + "); keyingi ochilishda yana tiklanadi");
        }
        qulf.reset();
        ochish(b, j);
        return 1;
    }
    try {
        yozuvniYoz(b.papka, {b.joriy, b.versiya, Bosqich::sinov, 0});
    } catch (const std::exception& e) {
        j(std::string("XATO: ") + e.what());
    }
    tayyorlanganniTashla();
    j("tugadi, ilova qayta ochilmoqda");
    qulf.reset();
    std::optional<Dastur> d = ochish(b, j);
    if (!d) return orqagaQayt(b, j, "yangi versiya ochilmadi");
    return kuzat(b, *d, j);
}

int tikla(const Buyruq& b) {
    Jurnal j(b.papka / jurnalNomi, false);
    j("kutish: PID " + std::to_string(b.pid) + " (tiklash: " + b.sabab + ")");
    int kod = 0;
    std::optional<Qulf> qulf = qulfOlibKut(b, j, kod);
    if (!qulf) return kod;
    j("jarayon tugadi, eski versiya tiklanmoqda");
    const std::optional<OrnatishYozuvi> y = yozuvniOqi(b.papka);
    std::string xato;
    if (tiklash(b.dastur.parent_path(), b.papka, b.sozlama, nullptr, xato)) {
        zaxiraniTashla(b.papka);
        j("tiklandi: " + (y ? y->eski : std::string("eski")) + " versiya qaytdi");
    } else {
        j("XATO: eski fayllar to'liq tiklanmadi: " + xato);
        kod = 4;
    }
    qulf.reset();
    ochish(b, j);
    return kod;
}

}  // namespace

void zaxiraQil(const fs::path& ornatish, const fs::path& papka, const std::vector<FaylQatori>& royxat) {
    const fs::path zaxira = papka / zaxiraNomi;
    if (!ochir(zaxira) || !ochir(papka / zaxiraRoyxatiNomi)) throw Xato("eski zaxira o'chirilmadi: " + utf8(zaxira));
    std::string matn;
    std::set<std::string> korilgan;
    for (const FaylQatori& f : royxat) {
        // Folders the copy will make, outermost first.
        for (std::size_t n = f.yol.find('/'); n != std::string::npos; n = f.yol.find('/', n + 1)) {
            const std::string p = f.yol.substr(0, n);
            std::error_code x;
            if (korilgan.insert(p).second && !fs::exists(ornatish / yolga(p), x)) matn += "D " + p + '\n';
        }
        const fs::path eski = ornatish / yolga(f.yol);
        std::error_code x;
        const fs::file_status s = fs::symlink_status(eski, x);
        if (fs::is_regular_file(s)) {
            const fs::path nusxa = zaxira / yolga(f.yol);
            fs::create_directories(nusxa.parent_path());
            nusxala(eski, nusxa);
            matn += "F " + f.yol + '\n';
        } else if (s.type() == fs::file_type::not_found) {
            matn += "N " + f.yol + '\n';
        } else {
            // Not a file: left as it is; the copy over it fails and everything goes back.
            matn += "B " + f.yol + '\n';
        }
    }
    atomikYoz(papka / zaxiraRoyxatiNomi, matn);
}

bool tiklash(const fs::path& ornatish, const fs::path& papka, const Sozlama& s,
             const std::vector<std::string>* faqat, std::string& xato) {
    const std::optional<std::string> matn = oqi(papka / zaxiraRoyxatiNomi);
    // Without the list nothing was kept, so nothing of the installation was changed.
    if (!matn) return true;
    std::set<std::string> tanlangan;
    if (faqat) tanlangan.insert(faqat->begin(), faqat->end());
    auto kerakmi = [&](const std::string& yol) { return !faqat || tanlangan.count(yol) > 0; };
    std::vector<std::string> papkalar;
    bool hammasi = true;
    for (std::string_view q : qatorlar(*matn)) {
        if (q.size() < 3 || q[1] != ' ') continue;
        const char tur = q[0];
        const std::string yol(q.substr(2));
        if (!ichkiYolmi(yol)) continue;
        const fs::path joy = ornatish / yolga(yol);
        try {
            if (tur == 'F' && kerakmi(yol)) {
                fs::create_directories(joy.parent_path());
                joyigaQoy(papka / zaxiraNomi / yolga(yol), joy, s);
            } else if (tur == 'N' && kerakmi(yol)) {
                olibTashla(joy, s);
            } else if (tur == 'D') {
                papkalar.push_back(yol);
            }
        } catch (const std::exception& e) {
            hammasi = false;
            if (xato.empty()) xato = yol + ": " + e.what();
        }
    }
    // Innermost first; a folder that is not empty (something else put there) stays.
    for (auto p = papkalar.rbegin(); p != papkalar.rend(); ++p) {
        std::error_code x;
        fs::remove(ornatish / yolga(*p), x);
    }
    return hammasi;
}

std::string foydalanish() {
    return "Foydalanish:\n"
           "  zumrak_almashtir ornat --pid N --papka STAGING --dastur EXE --versiya X.Y.Z --joriy X.Y.Z\n"
           "  zumrak_almashtir tikla --pid N --papka STAGING --dastur EXE --sabab MATN\n"
           "  [--urinishlar N] [--oraliq-ms MS] [--kutish-ms MS] [--kuzatish-ms MS]\n";
}

std::variant<Buyruq, std::string> buyruqniOqi(const std::vector<std::string>& a) {
    Buyruq b;
    if (a.empty()) return std::string("buyruq yo'q");
    if (a[0] == "ornat")
        b.rejim = Buyruq::Rejim::ornat;
    else if (a[0] == "tikla")
        b.rejim = Buyruq::Rejim::tikla;
    else
        return "noma'lum buyruq: " + a[0];
    auto son = [](const std::string& s, long long eng) -> std::optional<long long> {
        if (s.empty() || s.size() > 12 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
        const long long n = std::stoll(s);
        if (n < eng) return std::nullopt;
        return n;
    };
    for (std::size_t i = 1; i < a.size(); i += 2) {
        if (i + 1 >= a.size()) return a[i] + " qiymatsiz";
        const std::string& k = a[i];
        const std::string& v = a[i + 1];
        std::optional<long long> n;
        if (k == "--pid") {
            if (!(n = son(v, 1))) return "--pid noto'g'ri: " + v;
            b.pid = *n;
        } else if (k == "--papka") {
            b.papka = yolga(v);
        } else if (k == "--dastur") {
            b.dastur = yolga(v);
        } else if (k == "--versiya") {
            b.versiya = v;
        } else if (k == "--joriy") {
            b.joriy = v;
        } else if (k == "--sabab") {
            b.sabab = v;
        } else if (k == "--urinishlar") {
            if (!(n = son(v, 1))) return k + " noto'g'ri: " + v;
            b.sozlama.urinishlar = int(*n);
        } else if (k == "--oraliq-ms" || k == "--kutish-ms" || k == "--kuzatish-ms") {
            if (!(n = son(v, 0))) return k + " noto'g'ri: " + v;
            const std::chrono::milliseconds ms(*n);
            (k == "--oraliq-ms" ? b.sozlama.oraliq : k == "--kutish-ms" ? b.sozlama.kutish : b.sozlama.kuzatish) = ms;
        } else {
            return "noma'lum parametr: " + k;
        }
    }
    if (b.pid <= 0) return std::string("--pid berilmagan");
    if (!b.papka.is_absolute() || !b.dastur.is_absolute() || !b.dastur.has_filename())
        return std::string("--papka va --dastur to'liq yo'l bo'lishi kerak");
    if (b.rejim == Buyruq::Rejim::ornat && (!versiyami(b.versiya) || !versiyami(b.joriy)))
        return std::string("--versiya va --joriy X.Y.Z shaklida bo'lishi kerak");
    return b;
}

int bajar(const Buyruq& b) { return b.rejim == Buyruq::Rejim::ornat ? ornat(b) : tikla(b); }

}  // namespace zumrak::almashtir
