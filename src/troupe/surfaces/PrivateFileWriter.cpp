#include "PrivateFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tinkertent {
namespace {

constexpr std::size_t kSpillBytes = 4 << 20;

}  // namespace

PrivateFileWriter::PrivateFileWriter(std::filesystem::path target)
    : target_(std::move(target)), temporary_(std::filesystem::path(target_).concat(".tmp")) {
    // A file left by an earlier attempt (or planted there) is not reused: its mode and owner
    // are not ours to trust.
    ::unlink(temporary_.c_str());
    fd_ = UniqueFd(::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd_.ok()) {
        problem_ = describeErrno("cannot create " + temporary_.string(), errno);
    } else if (::fchmod(fd_.get(), 0600) != 0) {
        problem_ = describeErrno("cannot protect " + temporary_.string(), errno);
    }
    buffer_.reserve(kSpillBytes + (64 << 10));
}

PrivateFileWriter::~PrivateFileWriter() {
    if (!committed_ && fd_.ok()) ::unlink(temporary_.c_str());
}

void PrivateFileWriter::spill(bool force) {
    if (!problem_.empty()) {
        buffer_.clear();
        return;
    }
    if (!force && buffer_.size() < kSpillBytes) return;
    if (!writeAll(fd_.get(), buffer_)) problem_ = describeErrno("cannot write " + temporary_.string(), errno);
    buffer_.clear();
}

Status<> PrivateFileWriter::commit() {
    spill(true);
    if (problem_.empty() && ::fsync(fd_.get()) != 0) problem_ = describeErrno("cannot write " + temporary_.string(), errno);
    if (problem_.empty() && ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        problem_ = describeErrno("cannot replace " + target_.string(), errno);
    }
    if (!problem_.empty()) return fail(problem_);
    committed_ = true;
    syncDirectory(target_.parent_path());
    return Ok{};
}

}  // namespace tinkertent
