#include "Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tinkertent {

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = o.fd_;
        o.fd_ = -1;
    }
    return *this;
}

std::size_t writeAllCounting(int fd, std::string_view data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return done;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool writeAll(int fd, std::string_view data) { return writeAllCounting(fd, data) == data.size(); }

void syncDirectory(const std::filesystem::path& dir) {
    UniqueFd fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.ok()) ::fsync(fd.get());
}

std::string describeErrno(const std::string& what, int error) { return what + ": " + std::strerror(error); }

Status<> writeFileAtomically(const std::filesystem::path& file, std::string_view data,
                             const std::filesystem::path& temporary, int mode) {
    std::error_code ec;
    {
        UniqueFd out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
        if (!out.ok()) return fail(describeErrno("cannot create " + temporary.string(), errno));
        if (!writeAll(out.get(), data) || ::fsync(out.get()) != 0) {
            const int e = errno;
            std::filesystem::remove(temporary, ec);
            return fail(describeErrno("cannot write " + temporary.string(), e));
        }
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int e = errno;
        std::filesystem::remove(temporary, ec);
        return fail(describeErrno("cannot replace " + file.string(), e));
    }
    syncDirectory(file.parent_path());
    return Ok{};
}

}  // namespace tinkertent
