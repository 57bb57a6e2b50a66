#include "host/yagona_nusxa.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace zumrak::host {

namespace {

class FaylQulfi final : public YagonaNusxa {
public:
    explicit FaylQulfi(int fd) : _fd(fd) {}
    ~FaylQulfi() override { ::close(_fd); }

private:
    int _fd;
};

// The user's runtime folder is per session; without one, a per-user name in /tmp.
std::string qulfYoli() {
    if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r)
        return std::string(r) + "/zumrak_exam.yagona";
    return "/tmp/zumrak_exam-" + std::to_string(::getuid()) + ".yagona";
}

}  // namespace

std::unique_ptr<YagonaNusxa> yagonaNusxaniEgalla() {
    const int fd = ::open(qulfYoli().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Without a lock file we cannot tell; starting is better than refusing a lone instance.
    if (fd < 0) return std::make_unique<YagonaNusxa>();
    // flock is released by the kernel when the process dies, so a crash leaves no stale claim.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FaylQulfi>(fd);
}

}  // namespace zumrak::host
