#pragma once

// What the install helper needs from the operating system: flushing and replacing files, waiting
// for a process, starting the program, a lock between helpers. One implementation per system
// (tizim_windows.cpp: Win32; tizim_posix.cpp: POSIX).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zumrak::almashtir {

namespace fs = std::filesystem;

// Flushes a file's data to disk; for a folder, its entries (POSIX only: Windows has no such
// call). Best effort.
void diskkaYoz(const fs::path& yol);
// Copies a file's content (and on POSIX its permission bits) into a new file `maqsad`, flushed to
// disk. Throws Xato.
void nusxala(const fs::path& manba, const fs::path& maqsad);
// Renames `manba` over `maqsad` in one step, replacing it, written through to disk. Throws Xato.
void ustigaQoy(const fs::path& manba, const fs::path& maqsad);

// Waits until the process with this id has ended or `chegara` has passed; true when it ended
// (also when there was none).
bool tugashiniKut(std::int64_t pid, std::chrono::milliseconds chegara);

// A program the helper started and watches.
class Dastur {
public:
    // Starts `exe` with these arguments in its own folder, detached from this process's console
    // and standard streams. Nothing (and why in `xato`) when it could not be started.
    static std::optional<Dastur> boshla(const fs::path& exe, const std::vector<std::string>& argumentlar,
                                        std::string& xato);
    Dastur(Dastur&& d) noexcept;
    Dastur& operator=(Dastur&&) = delete;
    ~Dastur();

    std::int64_t pid() const { return _pid; }
    // Its exit code once it has ended (on POSIX -1 when a signal ended it); nothing while it runs.
    std::optional<int> tugadimi();

private:
    Dastur() = default;
    std::int64_t _pid = 0;
    void* _handle = nullptr;  // Windows: the process handle
    std::optional<int> _kod;
};

// An exclusive lock on a file, held while one helper changes the installation.
class Qulf {
public:
    // Nothing when another process holds it (or the file cannot be opened).
    static std::optional<Qulf> ol(const fs::path& fayl);
    // Whether another process holds it now (a missing or unreadable file: no).
    static bool bandmi(const fs::path& fayl);
    Qulf(Qulf&& q) noexcept;
    Qulf& operator=(Qulf&&) = delete;
    ~Qulf();

private:
    Qulf() = default;
    std::intptr_t _fayl = -1;
};

// The local time as "YYYY-MM-DD HH:MM:SS".
std::string hozir();
void uxla(std::chrono::milliseconds ms);
// The command line as UTF-8 texts, without the program's own path.
std::vector<std::string> argumentlar(int argc, char** argv);
// This process's id.
std::int64_t joriyPid();

}  // namespace zumrak::almashtir
