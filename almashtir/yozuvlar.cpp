#include "almashtir/yozuvlar.h"

#include "almashtir/tizim.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace zumrak::almashtir {

namespace {

bool raqammi(char c) { return c >= '0' && c <= '9'; }

template <class T>
std::optional<T> songa(std::string_view s) {
    T n{};
    if (s.empty() || !std::all_of(s.begin(), s.end(), raqammi)) return std::nullopt;
    const auto [p, x] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (x != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return n;
}

std::string nisbiy(const fs::path& papka, const fs::path& yol) {
    const auto u = yol.lexically_relative(papka).generic_u8string();
    return std::string(reinterpret_cast<const char*>(u.data()), u.size());
}

// Tabs and line ends would break the one-line-per-version file.
std::string birQator(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return r;
}

}  // namespace

std::vector<std::string_view> qatorlar(std::string_view matn) {
    std::vector<std::string_view> q;
    while (!matn.empty()) {
        const std::size_t n = matn.find('\n');
        std::string_view qator = matn.substr(0, n);
        if (!qator.empty() && qator.back() == '\r') qator.remove_suffix(1);
        q.push_back(qator);
        if (n == std::string_view::npos) break;
        matn.remove_prefix(n + 1);
    }
    return q;
}

bool versiyami(std::string_view v) {
    if (v.empty() || v.size() > 32) return false;
    int nuqtalar = 0;
    bool raqamBor = false;
    for (char c : v) {
        if (c == '.') {
            if (!raqamBor) return false;
            ++nuqtalar;
            raqamBor = false;
        } else if (raqammi(c)) {
            raqamBor = true;
        } else {
            return false;
        }
    }
    return nuqtalar == 2 && raqamBor;
}

fs::path pendingPapkasi(const fs::path& papka, std::string_view versiya) {
    return papka / yolga("pending-" + std::string(versiya));
}

fs::path royxatYoli(const fs::path& papka, std::string_view versiya) {
    return papka / yolga("pending-" + std::string(versiya) + ".royxat");
}

fs::path yolga(std::string_view s) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(s.data()), s.size()));
}

std::string utf8(const fs::path& yol) {
    const std::u8string u = yol.u8string();
    return std::string(reinterpret_cast<const char*>(u.data()), u.size());
}

void atomikYoz(const fs::path& yol, std::string_view matn) {
    fs::path yan = yol;
    yan += ".yangi";
    {
        std::ofstream f(yan, std::ios::binary | std::ios::trunc);
        f.write(matn.data(), static_cast<std::streamsize>(matn.size()));
        f.close();
        if (!f) {
            std::error_code x;
            fs::remove(yan, x);
            throw Xato("yozilmadi: " + utf8(yan));
        }
    }
    diskkaYoz(yan);
    try {
        ustigaQoy(yan, yol);
    } catch (...) {
        std::error_code x;
        fs::remove(yan, x);
        throw;
    }
}

std::optional<std::string> oqi(const fs::path& yol) {
    std::ifstream f(yol, std::ios::binary);
    if (!f) return std::nullopt;
    std::ostringstream s;
    s << f.rdbuf();
    if (f.bad()) return std::nullopt;
    return std::move(s).str();
}

bool ochir(const fs::path& yol) {
    std::error_code x;
    fs::remove_all(yol, x);
    return !x;
}

std::string sha256(const fs::path& fayl) {
    std::ifstream f(fayl, std::ios::binary);
    if (!f) throw Xato("ochilmadi: " + utf8(fayl));
    crypto_hash_sha256_state h;
    crypto_hash_sha256_init(&h);
    std::array<char, 64 * 1024> bufer{};
    while (f) {
        f.read(bufer.data(), bufer.size());
        const std::streamsize n = f.gcount();
        if (n > 0)
            crypto_hash_sha256_update(&h, reinterpret_cast<const unsigned char*>(bufer.data()),
                                      static_cast<unsigned long long>(n));
    }
    if (f.bad()) throw Xato("o'qilmadi: " + utf8(fayl));
    std::array<unsigned char, crypto_hash_sha256_BYTES> xesh{};
    crypto_hash_sha256_final(&h, xesh.data());
    std::array<char, crypto_hash_sha256_BYTES * 2 + 1> hex{};
    sodium_bin2hex(hex.data(), hex.size(), xesh.data(), xesh.size());
    return std::string(hex.data(), crypto_hash_sha256_BYTES * 2);
}

std::vector<FaylQatori> royxatTuz(const fs::path& papka) {
    std::vector<FaylQatori> royxat;
    std::vector<fs::path> papkalar{papka};
    std::error_code x;
    for (fs::recursive_directory_iterator i(papka, x), oxiri; i != oxiri; i.increment(x)) {
        if (x) break;
        const fs::file_status s = i->symlink_status();
        if (fs::is_directory(s)) {
            papkalar.push_back(i->path());
        } else if (fs::is_regular_file(s)) {
            diskkaYoz(i->path());
            royxat.push_back({sha256(i->path()), fs::file_size(i->path()), nisbiy(papka, i->path())});
        } else {
            throw Xato("fayl ham, papka ham emas: " + nisbiy(papka, i->path()));
        }
    }
    if (x) throw Xato("papka o'qilmadi: " + utf8(papka) + ": " + x.message());
    // Deepest first: a folder's entry reaches the disk after what it holds.
    for (auto p = papkalar.rbegin(); p != papkalar.rend(); ++p) diskkaYoz(*p);
    std::sort(royxat.begin(), royxat.end(), [](const FaylQatori& a, const FaylQatori& b) { return a.yol < b.yol; });
    return royxat;
}

std::string royxatMatni(const std::vector<FaylQatori>& royxat) {
    std::string m;
    for (const FaylQatori& f : royxat) m += f.sha256 + ' ' + std::to_string(f.hajm) + ' ' + f.yol + '\n';
    return m;
}

bool ichkiYolmi(std::string_view yol) {
    if (yol.empty() || yol.front() == '/') return false;
    for (unsigned char c : yol)
        if (c < 0x20 || c == '\\' || c == ':') return false;
    while (!yol.empty()) {
        const std::size_t n = yol.find('/');
        std::string_view qism = yol.substr(0, n);
        // Windows drops trailing dots and spaces: "..." and ".. " are ".." there.
        while (!qism.empty() && (qism.back() == '.' || qism.back() == ' ')) qism.remove_suffix(1);
        if (qism.empty()) return false;
        if (n == std::string_view::npos) break;
        yol.remove_prefix(n + 1);
        if (yol.empty()) return false;
    }
    return true;
}

std::vector<FaylQatori> royxatniOqi(std::string_view matn) {
    std::vector<FaylQatori> royxat;
    std::set<std::string> bor;
    for (std::string_view q : qatorlar(matn)) {
        if (q.empty()) continue;
        const std::size_t a = q.find(' ');
        const std::size_t b = a == std::string_view::npos ? a : q.find(' ', a + 1);
        if (b == std::string_view::npos) throw Xato("ro'yxat qatori buzuq: " + std::string(q));
        FaylQatori f;
        f.sha256 = std::string(q.substr(0, a));
        const auto hajm = songa<std::uintmax_t>(q.substr(a + 1, b - a - 1));
        f.yol = std::string(q.substr(b + 1));
        const bool xeshmi = f.sha256.size() == 64 &&
                            std::all_of(f.sha256.begin(), f.sha256.end(),
                                        [](char c) { return raqammi(c) || (c >= 'a' && c <= 'f'); });
        if (!xeshmi || !hajm || !ichkiYolmi(f.yol) || !bor.insert(f.yol).second)
            throw Xato("ro'yxat qatori buzuq: " + std::string(q));
        f.hajm = *hajm;
        royxat.push_back(std::move(f));
    }
    return royxat;
}

std::optional<std::string> royxatgaMosmi(const fs::path& papka, const std::vector<FaylQatori>& royxat) {
    std::map<std::string, const FaylQatori*> kutilgan;
    for (const FaylQatori& f : royxat) kutilgan[f.yol] = &f;
    std::error_code x;
    if (!fs::is_directory(papka, x)) return "papka yo'q: " + utf8(papka);
    std::set<std::string> topilgan;
    for (fs::recursive_directory_iterator i(papka, x), oxiri; i != oxiri; i.increment(x)) {
        if (x) break;
        const fs::file_status s = i->symlink_status();
        if (fs::is_directory(s)) continue;
        const std::string yol = nisbiy(papka, i->path());
        if (!fs::is_regular_file(s)) return "fayl emas: " + yol;
        if (!kutilgan.count(yol)) return "ro'yxatda yo'q fayl: " + yol;
        topilgan.insert(yol);
    }
    if (x) return "papka o'qilmadi: " + x.message();
    for (const auto& [yol, f] : kutilgan) {
        if (!topilgan.count(yol)) return "fayl yo'q: " + yol;
        const fs::path p = papka / yolga(yol);
        if (fs::file_size(p, x) != f->hajm || x) return "hajmi boshqa: " + yol;
        try {
            if (sha256(p) != f->sha256) return "xeshi boshqa: " + yol;
        } catch (const Xato& e) {
            return e.what();
        }
    }
    return std::nullopt;
}

std::string yozuvMatni(const OrnatishYozuvi& y) {
    return "eski=" + y.eski + "\nyangi=" + y.yangi + "\nbosqich=" +
           (y.bosqich == Bosqich::sinov ? "sinov" : "kochirish") +
           "\nochilishlar=" + std::to_string(y.ochilishlar) + "\n";
}

std::optional<OrnatishYozuvi> yozuvMatnidan(std::string_view matn) {
    std::map<std::string, std::string, std::less<>> q;
    for (std::string_view s : qatorlar(matn)) {
        const std::size_t n = s.find('=');
        if (n == std::string_view::npos) continue;
        q[std::string(s.substr(0, n))] = std::string(s.substr(n + 1));
    }
    OrnatishYozuvi y;
    y.eski = q["eski"];
    y.yangi = q["yangi"];
    const auto ochilishlar = songa<int>(q["ochilishlar"]);
    if (!versiyami(y.eski) || !versiyami(y.yangi) || !ochilishlar) return std::nullopt;
    y.ochilishlar = *ochilishlar;
    if (q["bosqich"] == "sinov")
        y.bosqich = Bosqich::sinov;
    else if (q["bosqich"] == "kochirish")
        y.bosqich = Bosqich::kochirish;
    else
        return std::nullopt;
    return y;
}

std::optional<OrnatishYozuvi> yozuvniOqi(const fs::path& papka) {
    const auto matn = oqi(papka / yozuvNomi);
    if (!matn) return std::nullopt;
    return yozuvMatnidan(*matn);
}

void yozuvniYoz(const fs::path& papka, const OrnatishYozuvi& y) { atomikYoz(papka / yozuvNomi, yozuvMatni(y)); }

std::vector<Muvaffaqiyatsiz> muvaffaqiyatsizlar(const fs::path& papka) {
    std::vector<Muvaffaqiyatsiz> r;
    const auto matn = oqi(papka / muvaffaqiyatsizNomi);
    if (!matn) return r;
    for (std::string_view q : qatorlar(*matn)) {
        const std::size_t n = q.find('\t');
        const std::string_view v = q.substr(0, n);
        if (!versiyami(v)) continue;
        r.push_back({std::string(v), n == std::string_view::npos ? std::string() : std::string(q.substr(n + 1))});
    }
    return r;
}

bool muvaffaqiyatsizmi(const fs::path& papka, std::string_view versiya) {
    const auto r = muvaffaqiyatsizlar(papka);
    return std::any_of(r.begin(), r.end(), [&](const Muvaffaqiyatsiz& m) { return m.versiya == versiya; });
}

void muvaffaqiyatsizQosh(const fs::path& papka, std::string_view versiya, std::string_view sabab) {
    if (!versiyami(versiya)) return;
    std::vector<Muvaffaqiyatsiz> r = muvaffaqiyatsizlar(papka);
    std::erase_if(r, [&](const Muvaffaqiyatsiz& m) { return m.versiya == versiya; });
    r.push_back({std::string(versiya), birQator(sabab)});
    // A short memory is enough: a version is refused until a newer one is published.
    constexpr std::size_t chegara = 20;
    if (r.size() > chegara) r.erase(r.begin(), r.end() - chegara);
    std::string matn;
    for (const Muvaffaqiyatsiz& m : r) matn += m.versiya + '\t' + m.sabab + '\n';
    atomikYoz(papka / muvaffaqiyatsizNomi, matn);
}

bool yozilarmi(const fs::path& papka) {
    std::error_code x;
    if (!fs::is_directory(papka, x)) return false;
    std::vector<fs::path> papkalar{papka};
    for (fs::recursive_directory_iterator i(papka, x), oxiri; i != oxiri; i.increment(x)) {
        if (x) return false;
        if (i->is_directory(x) && !i->is_symlink(x)) papkalar.push_back(i->path());
    }
    if (x) return false;
    const std::string nom = ".zumrak-yozish-" + std::to_string(joriyPid());
    for (const fs::path& p : papkalar) {
        const fs::path f = p / nom;
        {
            std::ofstream s(f, std::ios::binary | std::ios::trunc);
            if (!s) return false;
        }
        fs::remove(f, x);
        if (x) return false;
    }
    return true;
}

}  // namespace zumrak::almashtir
