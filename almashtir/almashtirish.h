#pragma once

// The install helper's two jobs, each run after the station has ended itself:
//   ornat  — checks the staged version against the list written when it was unpacked, keeps
//            aside the files the copy will replace, copies the new ones in (with retries), puts
//            everything back if any copy fails, starts the program and watches the new version's
//            first start;
//   tikla  — puts the kept files back (a new version that never reached the list screen, or an
//            install that was cut off) and starts the program.
// Every step is logged to almashtir.log in the staging folder.

#include "almashtir/yozuvlar.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace zumrak::almashtir {

struct Sozlama {
    int urinishlar = 5;                          // tries per file (a file held by another program)
    std::chrono::milliseconds oraliq{1000};      // between two tries
    std::chrono::milliseconds kutish{120000};    // for the station to end
    std::chrono::milliseconds kuzatish{90000};   // for the new version to reach the list screen
};

struct Buyruq {
    enum class Rejim { ornat, tikla };
    Rejim rejim = Rejim::ornat;
    std::int64_t pid = 0;   // the station's process, waited for
    fs::path papka;         // the staging folder
    fs::path dastur;        // the program in the installation folder (which is its folder)
    std::string versiya;    // ornat: the staged version
    std::string joriy;      // ornat: the version installed now
    std::string sabab;      // tikla: why the kept version comes back
    Sozlama sozlama;
};

// The command line (without the program's path): the command, or what is wrong with it.
std::variant<Buyruq, std::string> buyruqniOqi(const std::vector<std::string>& argumentlar);
std::string foydalanish();

// Runs the command; the process's exit code: 0 done, 1 the kept version runs again, 2 the
// station did not end (nothing changed), 3 another helper is at work, 4 the kept files could
// not all be put back (the next start tries again).
int bajar(const Buyruq& b);

// The files the copy of `royxat` into `ornatish` will replace, kept in the staging folder's
// "zaxira" with a list of what to undo ("F" kept file, "N" new file, "D" new folder, "B" left as
// it was). Throws Xato; nothing in the installation is touched.
void zaxiraQil(const fs::path& ornatish, const fs::path& papka, const std::vector<FaylQatori>& royxat);
// Puts back what the list of kept files names (only the paths in `faqat` when given). True when
// everything is back.
bool tiklash(const fs::path& ornatish, const fs::path& papka, const Sozlama& s,
             const std::vector<std::string>* faqat, std::string& xato);

}  // namespace zumrak::almashtir
