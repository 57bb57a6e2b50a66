// The install helper run for real, as the station runs it: it waits for the station's process,
// copies the staged version over the installation (keeping the replaced files aside), puts
// everything back when a copy fails or the new version fails at start, and starts the program.
// The same tests run on Linux and, cross-built, under Wine (scripts/windows).
//
// The "program" is this test executable itself, copied into the installation as zumrak_exam:
// started under that name it appends its versiya.txt to ../ochilishlar.txt and exits with the
// code in kod.txt (0 without one).
#include "almashtir/almashtirish.h"
#include "almashtir/tizim.h"
#include "almashtir/yozuvlar.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <atomic>
#include <functional>
#include <fstream>
#include <random>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zumrak::almashtir {
namespace {

using namespace std::chrono_literals;

#ifdef _WIN32
constexpr const char* exeQoshimchasi = ".exe";
#else
constexpr const char* exeQoshimchasi = "";
#endif

fs::path ozYol() {
#ifdef _WIN32
    wchar_t b[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, b, DWORD(std::size(b)));
    return fs::path(std::wstring(b, n));
#else
    return fs::read_symlink("/proc/self/exe");
#endif
}

void yoz(const fs::path& f, const std::string& matn) {
    fs::create_directories(f.parent_path());
    std::ofstream(f, std::ios::binary | std::ios::trunc) << matn;
}

std::string matn(const fs::path& f) { return oqi(f).value_or("<yo'q>"); }

// Runs a program to its end (at most `chegara`); its exit code, or -100 when it did not end.
int oxirigacha(const fs::path& exe, const std::vector<std::string>& argumentlar,
               std::chrono::milliseconds chegara = 60s) {
    std::string xato;
    auto d = Dastur::boshla(exe, argumentlar, xato);
    if (!d) {
        ADD_FAILURE() << utf8(exe) << ": " << xato;
        return -101;
    }
    const auto oxiri = std::chrono::steady_clock::now() + chegara;
    while (std::chrono::steady_clock::now() < oxiri) {
        if (const auto kod = d->tugadimi()) return *kod;
        uxla(20ms);
    }
    return -100;
}

bool kut(const std::function<bool()>& shart, std::chrono::milliseconds chegara = 20s) {
    const auto oxiri = std::chrono::steady_clock::now() + chegara;
    while (std::chrono::steady_clock::now() < oxiri) {
        if (shart()) return true;
        uxla(20ms);
    }
    return shart();
}

class AlmashtirTest : public ::testing::Test {
protected:
    fs::path ish;
    fs::path ornatish, papka, pending, dastur, yordamchi;

    void SetUp() override {
        std::random_device r;
        // Spaces and a letter beyond ASCII in every path, as in a user's folder.
        ish = fs::temp_directory_path() / yolga("almashtir sinovi " + std::to_string(r()) + " O\xCA\xBBktam");
        ornatish = ish / yolga("ornatish papkasi");
        papka = ish / yolga("staging");
        pending = pendingPapkasi(papka, "0.2.0");
        dastur = ornatish / yolga(std::string("zumrak_exam") + exeQoshimchasi);
        fs::create_directories(ornatish);
        fs::create_directories(pending);
        fs::copy_file(ozYol(), dastur);
        yoz(ornatish / "versiya.txt", "eski\n");
        yoz(ornatish / "data" / "a.txt", "eski a");
        yoz(ornatish / "eski-faqat.txt", "qoladi");
        fs::copy_file(ozYol(), pending / dastur.filename());
        yoz(pending / "versiya.txt", "yangi\n");
        yoz(pending / "data" / "a.txt", "yangi a");
        yoz(pending / "data" / "yangi" / "b.txt", "yangi b");
        yoz(papka / kutilayotganNomi, "{}");
        // As the station does: the helper runs from the staging folder.
        yordamchi = papka / yolga(std::string(yordamchiNomi));
        fs::copy_file(ozYol().parent_path().parent_path() / "host" / yolga(std::string(yordamchiNomi)), yordamchi);
    }

    void TearDown() override {
        std::error_code x;
        fs::remove_all(ish, x);
    }

    void royxatYoz() { atomikYoz(royxatYoli(papka, "0.2.0"), royxatMatni(royxatTuz(pending))); }

    std::vector<std::string> ornatBuyrugi(std::int64_t pid) const {
        return {"ornat", "--pid", std::to_string(pid), "--papka", utf8(papka), "--dastur", utf8(dastur),
                "--versiya", "0.2.0", "--joriy", "0.1.0", "--urinishlar", "3", "--oraliq-ms", "100",
                "--kutish-ms", "20000", "--kuzatish-ms", "20000"};
    }
    // A process id that is no more: the station has already ended.
    int ornat() { return oxirigacha(yordamchi, ornatBuyrugi(999999999)); }
    std::string ochilishlar() const { return matn(ish / "ochilishlar.txt"); }
    std::string jurnal() const { return matn(papka / jurnalNomi); }

    void eskiButun() {
        EXPECT_EQ(matn(ornatish / "versiya.txt"), "eski\n");
        EXPECT_EQ(matn(ornatish / "data" / "a.txt"), "eski a");
        EXPECT_EQ(matn(ornatish / "eski-faqat.txt"), "qoladi");
        EXPECT_EQ(sha256(dastur), sha256(ozYol()));
        EXPECT_FALSE(fs::exists(ornatish / "data" / "yangi")) << "a folder the copy made is gone again";
        EXPECT_FALSE(fs::exists(papka / zaxiraNomi));
        EXPECT_FALSE(fs::exists(papka / yozuvNomi));
    }
};

TEST_F(AlmashtirTest, WaitsForTheStationThenInstallsKeepsTheOldFilesAndStartsTheNewVersion) {
    royxatYoz();
    std::string xato;
    auto stansiya = Dastur::boshla(ozYol(), {"--uxla", "1500"}, xato);
    ASSERT_TRUE(stansiya) << xato;
    auto yordamchiJarayoni = Dastur::boshla(yordamchi, ornatBuyrugi(stansiya->pid()), xato);
    ASSERT_TRUE(yordamchiJarayoni) << xato;
    ASSERT_TRUE(kut([&] { return jurnal().find("kutish: PID " + std::to_string(stansiya->pid())) != std::string::npos; }))
        << jurnal();
    uxla(300ms);
    EXPECT_FALSE(yordamchiJarayoni->tugadimi()) << "the helper waits while the station runs";
    EXPECT_EQ(matn(ornatish / "versiya.txt"), "eski\n");
    ASSERT_TRUE(kut([&] { return stansiya->tugadimi().has_value(); }));
    ASSERT_TRUE(kut([&] { return yordamchiJarayoni->tugadimi().has_value(); }, 60s)) << jurnal();
    EXPECT_EQ(*yordamchiJarayoni->tugadimi(), 0) << jurnal();

    EXPECT_EQ(matn(ornatish / "versiya.txt"), "yangi\n");
    EXPECT_EQ(matn(ornatish / "data" / "a.txt"), "yangi a");
    EXPECT_EQ(matn(ornatish / "data" / "yangi" / "b.txt"), "yangi b");
    EXPECT_EQ(matn(ornatish / "eski-faqat.txt"), "qoladi") << "what the version does not carry stays";
    ASSERT_TRUE(kut([&] { return ochilishlar() == "yangi\n"; })) << ochilishlar();
    // Kept until the new version reaches the list screen.
    EXPECT_EQ(yozuvniOqi(papka), (OrnatishYozuvi{"0.1.0", "0.2.0", Bosqich::sinov, 0}));
    EXPECT_EQ(matn(papka / zaxiraNomi / "data" / "a.txt"), "eski a");
    EXPECT_FALSE(fs::exists(pending));
    EXPECT_FALSE(fs::exists(royxatYoli(papka, "0.2.0")));
    EXPECT_FALSE(fs::exists(papka / kutilayotganNomi));
    const std::string j = jurnal();
    for (const char* q : {"jarayon tugadi, ko'chirish", "tugadi, ilova qayta ochilmoqda", "ochildi: PID "})
        EXPECT_NE(j.find(q), std::string::npos) << q << "\n" << j;

    // The new version never reached the list: the next start puts the kept files back.
    const int kod = oxirigacha(yordamchi, {"tikla", "--pid", "999999999", "--papka", utf8(papka), "--dastur",
                                           utf8(dastur), "--sabab", "3 marta ochilib ro'yxat ekraniga yetmadi"});
    EXPECT_EQ(kod, 0) << jurnal();
    eskiButun();
    ASSERT_TRUE(kut([&] { return ochilishlar() == "yangi\neski\n"; })) << ochilishlar();
    EXPECT_NE(jurnal().find("tiklandi: 0.1.0 versiya qaytdi"), std::string::npos) << jurnal();
    EXPECT_NE(jurnal().find("tugadi, ilova qayta ochilmoqda"), std::string::npos) << "the restore appends";
}

// Hazard: a copy that fails half-way must not leave a mix of old and new files.
TEST_F(AlmashtirTest, ACopyThatFailsHalfWayPutsEveryFileBackAndStartsTheOldVersion) {
    // Copied after versiya.txt and before the program: a folder stands where the file must go.
    yoz(pending / "x-tosiq.txt", "yangi");
    yoz(ornatish / "x-tosiq.txt" / "ichida.txt", "band");
    royxatYoz();
    EXPECT_EQ(ornat(), 1) << jurnal();
    eskiButun();
    EXPECT_EQ(matn(ornatish / "x-tosiq.txt" / "ichida.txt"), "band");
    ASSERT_TRUE(kut([&] { return ochilishlar() == "eski\n"; })) << ochilishlar();
    const auto m = muvaffaqiyatsizlar(papka);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].versiya, "0.2.0");
    EXPECT_EQ(m[0].sabab.rfind("ko'chirib bo'lmadi: x-tosiq.txt", 0), 0u) << m[0].sabab;
    EXPECT_FALSE(fs::exists(pending)) << "a failed version is not kept for another try";
    EXPECT_FALSE(fs::exists(papka / kutilayotganNomi));
    EXPECT_NE(jurnal().find("eski fayllar tiklandi — eski versiya ochiladi"), std::string::npos) << jurnal();
}

TEST_F(AlmashtirTest, AStagedFileChangedAfterUnpackingIsRefusedBeforeAnythingIsCopied) {
    royxatYoz();
    yoz(pending / "data" / "a.txt", "yangi A");
    EXPECT_EQ(ornat(), 1) << jurnal();
    eskiButun();
    ASSERT_TRUE(kut([&] { return ochilishlar() == "eski\n"; })) << ochilishlar();
    const auto m = muvaffaqiyatsizlar(papka);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].sabab, "tayyorlangan papka ro'yxatga mos emas: xeshi boshqa: data/a.txt");
}

// Hazard: a version that cannot even start would otherwise leave the station dead.
TEST_F(AlmashtirTest, ANewVersionThatFailsAtStartIsReplacedByTheKeptOneAtOnce) {
    yoz(pending / "kod.txt", "3");
    royxatYoz();
    EXPECT_EQ(ornat(), 1) << jurnal();
    eskiButun();
    EXPECT_FALSE(fs::exists(ornatish / "kod.txt"));
    ASSERT_TRUE(kut([&] { return ochilishlar() == "yangi\neski\n"; })) << ochilishlar();
    const auto m = muvaffaqiyatsizlar(papka);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].sabab, "yangi versiya ochilishda to'xtadi (kod 3)");
}

#ifdef _WIN32
// A file another program holds (an antivirus scan) is tried again; held for good, everything
// goes back.
TEST_F(AlmashtirTest, AFileHeldByAnotherProgramIsTriedAgainAndPutBackWhenItStaysHeld) {
    royxatYoz();
    auto tut = [&](std::chrono::milliseconds qancha) {
        // Readable (so it can be kept aside), but neither replaced nor deleted while held.
        HANDLE h = CreateFileW((ornatish / "versiya.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        return std::thread([h, qancha] {
            uxla(qancha);
            CloseHandle(h);
        });
    };
    std::thread t = tut(10s);
    EXPECT_EQ(ornat(), 1) << jurnal();
    t.join();
    eskiButun();
    ASSERT_TRUE(kut([&] { return ochilishlar() == "eski\n"; })) << ochilishlar();

    // Released within the tries: installed.
    fs::remove(papka / muvaffaqiyatsizNomi);
    fs::create_directories(pending);
    fs::copy_file(ozYol(), pending / dastur.filename());
    yoz(pending / "versiya.txt", "yangi\n");
    yoz(pending / "data" / "a.txt", "yangi a");
    yoz(pending / "data" / "yangi" / "b.txt", "yangi b");
    royxatYoz();
    t = tut(150ms);
    EXPECT_EQ(ornat(), 0) << jurnal();
    t.join();
    EXPECT_EQ(matn(ornatish / "versiya.txt"), "yangi\n");
}
#endif

TEST(AlmashtirBuyrugi, ReadsWhatTheStationPassesAndRefusesTheRest) {
    const std::string p = utf8(fs::temp_directory_path() / "s"), e = utf8(fs::temp_directory_path() / "d" / "z");
    const auto b = buyruqniOqi({"ornat", "--pid", "42", "--papka", p, "--dastur", e, "--versiya", "0.2.0",
                                "--joriy", "0.1.0"});
    ASSERT_TRUE(std::holds_alternative<Buyruq>(b));
    EXPECT_EQ(std::get<Buyruq>(b).pid, 42);
    EXPECT_EQ(std::get<Buyruq>(b).sozlama.urinishlar, 5);
    struct {
        std::vector<std::string> a;
        const char* xato;
    } hollar[] = {
        {{}, "buyruq yo'q"},
        {{"o'chir"}, "noma'lum buyruq: o'chir"},
        {{"tikla", "--papka", p, "--dastur", e}, "--pid berilmagan"},
        {{"tikla", "--pid", "-1", "--papka", p, "--dastur", e}, "--pid noto'g'ri: -1"},
        {{"tikla", "--pid", "1", "--papka", "nisbiy", "--dastur", e}, "--papka va --dastur to'liq yo'l bo'lishi kerak"},
        // The version becomes a folder name: nothing but digits and dots.
        {{"ornat", "--pid", "1", "--papka", p, "--dastur", e, "--versiya", "../0.2.0", "--joriy", "0.1.0"},
         "--versiya va --joriy X.Y.Z shaklida bo'lishi kerak"},
        {{"ornat", "--pid", "1", "--papka", p, "--dastur", e, "--versiya"}, "--versiya qiymatsiz"},
        {{"tikla", "--pid", "1", "--boshqa", "x"}, "noma'lum parametr: --boshqa"},
    };
    for (const auto& h : hollar) {
        const auto r = buyruqniOqi(h.a);
        ASSERT_TRUE(std::holds_alternative<std::string>(r)) << h.xato;
        EXPECT_EQ(std::get<std::string>(r), h.xato);
    }
}

TEST(AlmashtirYozuvlari, ListsAndRecordsReadBackAndRefuseWhatCouldLeaveTheFolder) {
    const std::vector<FaylQatori> r{{std::string(64, 'a'), 3, "data/a b.txt"}, {std::string(64, '0'), 0, "z"}};
    EXPECT_EQ(royxatniOqi(royxatMatni(r)), r);
    for (const char* yomon : {"../x", "a/../../x", "/etc/x", "C:/x", "a\\..\\x", "a//b", "a/", ".../x", "a/.. /b", ""})
        EXPECT_FALSE(ichkiYolmi(yomon)) << yomon;
    EXPECT_THROW(royxatniOqi(std::string(64, 'a') + " 1 ../x\n"), Xato);
    EXPECT_THROW(royxatniOqi(std::string(63, 'a') + " 1 x\n"), Xato);
    EXPECT_THROW(royxatniOqi(std::string(64, 'a') + " 1 x\n" + std::string(64, 'b') + " 2 x\n"), Xato);

    const OrnatishYozuvi y{"0.1.9", "0.1.10", Bosqich::sinov, 2};
    EXPECT_EQ(yozuvMatnidan(yozuvMatni(y)), y);
    EXPECT_EQ(yozuvMatnidan("eski=0.1.9\nyangi=../x\nbosqich=sinov\nochilishlar=0\n"), std::nullopt);
    EXPECT_EQ(yozuvMatnidan("eski=0.1.9\nyangi=0.1.10\nbosqich=boshqa\nochilishlar=0\n"), std::nullopt);
}

}  // namespace
}  // namespace zumrak::almashtir

// Started under the program's name this executable plays the station (see the top of the file);
// with "--uxla MS" it is a process that ends after that long.
int main(int argc, char** argv) {
    namespace a = zumrak::almashtir;
    const a::fs::path oz = a::ozYol();
    if (oz.stem() == "zumrak_exam") {
        const a::fs::path papka = oz.parent_path();
        std::ofstream(papka.parent_path() / "ochilishlar.txt", std::ios::binary | std::ios::app)
            << a::oqi(papka / "versiya.txt").value_or("?\n");
        return std::stoi(a::oqi(papka / "kod.txt").value_or("0"));
    }
    if (argc == 3 && std::string(argv[1]) == "--uxla") {
        a::uxla(std::chrono::milliseconds(std::stoi(argv[2])));
        return 0;
    }
    if (sodium_init() < 0) return 5;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
