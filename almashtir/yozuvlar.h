#pragma once

// The self-update's files in the staging folder, shared by the station and its install helper:
// the list of a staged version's files, the install record, the failed versions. Plain C++ (the
// standard library, the system and libsodium), so the helper carries nothing else.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zumrak::almashtir {

namespace fs = std::filesystem;

class Xato : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Names in the staging folder.
inline constexpr std::string_view kutilayotganNomi = "pending.json";
inline constexpr std::string_view jurnalNomi = "almashtir.log";
inline constexpr std::string_view yozuvNomi = "ornatish.holat";
inline constexpr std::string_view zaxiraNomi = "zaxira";
inline constexpr std::string_view zaxiraRoyxatiNomi = "zaxira.royxat";
inline constexpr std::string_view muvaffaqiyatsizNomi = "muvaffaqiyatsiz.txt";
inline constexpr std::string_view qulfNomi = "almashtir.qulf";
// The helper's file beside the program.
#ifdef _WIN32
inline constexpr std::string_view yordamchiNomi = "zumrak_almashtir.exe";
#else
inline constexpr std::string_view yordamchiNomi = "zumrak_almashtir";
#endif

// How many starts a new version gets to reach the list screen before the kept one comes back.
inline constexpr int sinovOchilishlari = 3;

// "X.Y.Z" in ASCII digits: the only version text that may become part of a file name.
bool versiyami(std::string_view v);
// The staged version's folder and its file list: "pending-X.Y.Z", "pending-X.Y.Z.royxat".
fs::path pendingPapkasi(const fs::path& papka, std::string_view versiya);
fs::path royxatYoli(const fs::path& papka, std::string_view versiya);

// The text's lines without their ends ("\n" or "\r\n").
std::vector<std::string_view> qatorlar(std::string_view matn);

// Paths to and from UTF-8 text, the same on every system.
fs::path yolga(std::string_view utf8);
std::string utf8(const fs::path& yol);

// Replaces the file whole: a side file, flushed to disk, renamed over the target. Throws Xato.
void atomikYoz(const fs::path& yol, std::string_view matn);
// The file's bytes; nothing when it is missing or cannot be read.
std::optional<std::string> oqi(const fs::path& yol);
// Removes a file or a folder with its contents; a missing one is no error. False on failure.
bool ochir(const fs::path& yol);

// The file's SHA-256 as lower-case hexadecimal text. Throws Xato.
std::string sha256(const fs::path& fayl);

// One file of a staged version: digest, size, and its path inside the folder ('/' between
// names, UTF-8).
struct FaylQatori {
    std::string sha256;
    std::uintmax_t hajm = 0;
    std::string yol;

    bool operator==(const FaylQatori&) const = default;
};

// Every file under the folder, sorted by path, each flushed to disk on the way (and the folders'
// entries). A link or any other kind of entry throws Xato: nothing of that kind is installed.
std::vector<FaylQatori> royxatTuz(const fs::path& papka);
// One line per file: "<sha256> <size> <path>".
std::string royxatMatni(const std::vector<FaylQatori>& royxat);
// Throws Xato for a line that is not of that form or a path that could leave the folder.
std::vector<FaylQatori> royxatniOqi(std::string_view matn);
// Nothing when the folder holds exactly the listed files with those sizes and digests; else why
// not (the first difference found).
std::optional<std::string> royxatgaMosmi(const fs::path& papka, const std::vector<FaylQatori>& royxat);
// A relative path of the list that stays inside the folder on every system.
bool ichkiYolmi(std::string_view yol);

// The install of one version, from before its first file is copied until the new version
// reaches the list screen (then the record goes) or is replaced by the kept one.
enum class Bosqich { kochirish, sinov };
struct OrnatishYozuvi {
    std::string eski;   // the version installed before
    std::string yangi;  // the version being installed
    Bosqich bosqich = Bosqich::kochirish;
    int ochilishlar = 0;  // starts of the new version that have not reached the list yet

    bool operator==(const OrnatishYozuvi&) const = default;
};
std::string yozuvMatni(const OrnatishYozuvi& y);
std::optional<OrnatishYozuvi> yozuvMatnidan(std::string_view matn);
std::optional<OrnatishYozuvi> yozuvniOqi(const fs::path& papka);  // the staging folder's record
void yozuvniYoz(const fs::path& papka, const OrnatishYozuvi& y);

// Versions whose install failed, with why, oldest first. Such a version is not downloaded again.
struct Muvaffaqiyatsiz {
    std::string versiya;
    std::string sabab;
};
std::vector<Muvaffaqiyatsiz> muvaffaqiyatsizlar(const fs::path& papka);
bool muvaffaqiyatsizmi(const fs::path& papka, std::string_view versiya);
void muvaffaqiyatsizQosh(const fs::path& papka, std::string_view versiya, std::string_view sabab);

// Whether a new file can be made in the folder and in every folder below it (what replacing
// the installation takes).
bool yozilarmi(const fs::path& papka);

}  // namespace zumrak::almashtir
