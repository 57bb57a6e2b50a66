#include "almashtir/tizim.h"
#include "almashtir/yozuvlar.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

namespace zumrak::almashtir {

namespace {

std::string sabab() { return std::strerror(errno); }

// A process that has ended but is not yet reaped by its parent still answers kill(pid, 0).
bool zombimi(std::int64_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s;
    std::getline(f, s);
    const std::size_t n = s.rfind(')');
    return n != std::string::npos && n + 2 < s.size() && s[n + 2] == 'Z';
}

}  // namespace

void diskkaYoz(const fs::path& yol) {
    const int fd = ::open(yol.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void nusxala(const fs::path& manba, const fs::path& maqsad) {
    const int kirish = ::open(manba.c_str(), O_RDONLY | O_CLOEXEC);
    if (kirish < 0) throw Xato("ochilmadi: " + utf8(manba) + ": " + sabab());
    struct stat s {};
    ::fstat(kirish, &s);
    const int chiqish = ::open(maqsad.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (chiqish < 0) {
        const std::string x = sabab();
        ::close(kirish);
        throw Xato("yaratilmadi: " + utf8(maqsad) + ": " + x);
    }
    auto xato = [&](const char* nima) {
        const std::string x = sabab();
        ::close(kirish);
        ::close(chiqish);
        ::unlink(maqsad.c_str());
        throw Xato(std::string(nima) + ": " + utf8(maqsad) + ": " + x);
    };
    char bufer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(kirish, bufer, sizeof bufer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) xato("o'qilmadi");
        if (n == 0) break;
        for (ssize_t yozildi = 0; yozildi < n;) {
            const ssize_t m = ::write(chiqish, bufer + yozildi, std::size_t(n - yozildi));
            if (m < 0 && errno == EINTR) continue;
            if (m < 0) xato("yozilmadi");
            yozildi += m;
        }
    }
    if (::fchmod(chiqish, s.st_mode & 07777) != 0) xato("ruxsatlar qo'yilmadi");
    if (::fsync(chiqish) != 0) xato("diskka yozilmadi");
    ::close(kirish);
    if (::close(chiqish) != 0) xato("yopilmadi");
}

void ustigaQoy(const fs::path& manba, const fs::path& maqsad) {
    if (::rename(manba.c_str(), maqsad.c_str()) != 0)
        throw Xato("almashtirilmadi: " + utf8(maqsad) + ": " + sabab());
    diskkaYoz(maqsad.parent_path());
}

bool tugashiniKut(std::int64_t pid, std::chrono::milliseconds chegara) {
    const auto oxiri = std::chrono::steady_clock::now() + chegara;
    while (pid > 0 && ::kill(pid_t(pid), 0) == 0 && !zombimi(pid)) {
        if (std::chrono::steady_clock::now() >= oxiri) return false;
        uxla(std::chrono::milliseconds(100));
    }
    return true;
}

std::optional<Dastur> Dastur::boshla(const fs::path& exe, const std::vector<std::string>& argumentlar,
                                     std::string& xato) {
    std::vector<std::string> sozlar{exe.string()};
    sozlar.insert(sozlar.end(), argumentlar.begin(), argumentlar.end());
    std::vector<char*> argv;
    for (std::string& s : sozlar) argv.push_back(s.data());
    argv.push_back(nullptr);
    const std::string papka = exe.parent_path().string();
    // The child tells through this pipe why exec failed; a pipe closed empty means it ran.
    int quvur[2];
    if (::pipe2(quvur, O_CLOEXEC) != 0) {
        xato = sabab();
        return std::nullopt;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        xato = sabab();
        ::close(quvur[0]);
        ::close(quvur[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::setsid();
        const int bosh = ::open("/dev/null", O_RDWR);
        if (bosh >= 0) {
            ::dup2(bosh, 0);
            ::dup2(bosh, 1);
            ::dup2(bosh, 2);
        }
        if (::chdir(papka.c_str()) != 0) {
            // The program finds its files beside itself, not in the working folder.
        }
        ::signal(SIGPIPE, SIG_DFL);
        ::execv(argv[0], argv.data());
        const int kod = errno;
        [[maybe_unused]] const ssize_t n = ::write(quvur[1], &kod, sizeof kod);
        ::_exit(127);
    }
    ::close(quvur[1]);
    int kod = 0;
    ssize_t n;
    do {
        n = ::read(quvur[0], &kod, sizeof kod);
    } while (n < 0 && errno == EINTR);
    ::close(quvur[0]);
    if (n == sizeof kod) {
        xato = std::strerror(kod);
        ::waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
    Dastur d;
    d._pid = pid;
    return d;
}

Dastur::Dastur(Dastur&& d) noexcept : _pid(d._pid), _handle(d._handle), _kod(d._kod) { d._pid = 0; }

Dastur::~Dastur() = default;

std::optional<int> Dastur::tugadimi() {
    if (_kod || _pid <= 0) return _kod;
    int holat = 0;
    const pid_t r = ::waitpid(pid_t(_pid), &holat, WNOHANG);
    if (r == pid_t(_pid)) _kod = WIFEXITED(holat) ? WEXITSTATUS(holat) : -1;
    return _kod;
}

std::optional<Qulf> Qulf::ol(const fs::path& fayl) {
    const int fd = ::open(fayl.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return std::nullopt;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    Qulf q;
    q._fayl = fd;
    return q;
}

bool Qulf::bandmi(const fs::path& fayl) {
    const int fd = ::open(fayl.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool band = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return band;
}

Qulf::Qulf(Qulf&& q) noexcept : _fayl(q._fayl) { q._fayl = -1; }

Qulf::~Qulf() {
    if (_fayl >= 0) ::close(int(_fayl));
}

std::string hozir() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char s[32];
    std::strftime(s, sizeof s, "%Y-%m-%d %H:%M:%S", &tm);
    return s;
}

void uxla(std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); }

std::vector<std::string> argumentlar(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::int64_t joriyPid() { return ::getpid(); }

}  // namespace zumrak::almashtir
