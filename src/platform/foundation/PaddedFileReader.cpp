#include "PaddedFileReader.h"

#include <simdjson.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tinkertent {

PaddedFileReader::PaddedFileReader(UniqueFd fd, std::optional<std::size_t> limit, std::size_t pieceBytes)
    : fd_(std::move(fd)), limit_(limit), pieceBytes_(pieceBytes) {
    reserve(pieceBytes_);
    std::memset(data_, 0, simdjson::SIMDJSON_PADDING);
}

PaddedFileReader::~PaddedFileReader() { std::free(data_); }

void PaddedFileReader::reserve(std::size_t bytes) {
    if (bytes <= capacity_ && data_ != nullptr) return;
    auto* grown = static_cast<char*>(std::realloc(data_, bytes + simdjson::SIMDJSON_PADDING));
    if (grown == nullptr) throw std::bad_alloc();
    data_ = grown;
    capacity_ = bytes;
}

bool PaddedFileReader::readMore() {
    if (atEnd_ || error_) return false;
    // What is left goes to the front; a record larger than the buffer makes it grow.
    const std::size_t left = end_ - begin_;
    if (begin_ > 0) {
        std::memmove(data_, data_ + begin_, left);
        begin_ = 0;
        end_ = left;
    }
    if (end_ + pieceBytes_ / 2 > capacity_) reserve(std::max(capacity_ * 2, end_ + pieceBytes_));
    std::size_t room = capacity_ - end_;
    if (limit_) room = std::min(room, *limit_ - total_);
    while (room > 0) {
        const ssize_t n = ::read(fd_.get(), data_ + end_, room);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error_ = describeErrno("cannot read", errno);
            break;
        }
        if (n == 0) break;
        end_ += static_cast<std::size_t>(n);
        total_ += static_cast<std::size_t>(n);
        std::memset(data_ + end_, 0, simdjson::SIMDJSON_PADDING);
        return true;
    }
    atEnd_ = !error_;
    std::memset(data_ + end_, 0, simdjson::SIMDJSON_PADDING);
    return false;
}

void PaddedFileReader::skipHole() {
    begin_ = end_ = 0;
    const off_t at = ::lseek(fd_.get(), 0, SEEK_CUR);
    if (at < 0) return;  // no offset to move (a pipe): read on
    off_t data = ::lseek(fd_.get(), at, SEEK_DATA);
    if (data < 0) {
        // Nothing but the hole to the end (ENXIO), or no way to tell: then every byte is read.
        if (errno != ENXIO) return;
        data = ::lseek(fd_.get(), 0, SEEK_END);
        if (data < 0) return;
    }
    std::size_t skipped = static_cast<std::size_t>(data - at);
    // Never past the limit: what lies beyond it is not this reader's to pass over either.
    if (limit_ && skipped > *limit_ - total_) {
        skipped = *limit_ - total_;
        if (::lseek(fd_.get(), at + static_cast<off_t>(skipped), SEEK_SET) < 0) return;
    }
    total_ += skipped;
}

}  // namespace tinkertent
