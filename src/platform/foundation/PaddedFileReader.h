#pragma once
// Reads a file front to back in pieces into one buffer that always has simdjson's padding after
// the bytes read, so whole records inside it (lines, JSON values) can be parsed in place without a
// copy. The caller looks at `available()`, takes what it has finished with (`consume`) and asks for
// more (`readMore`): what is left (a record cut by the end of a piece) moves to the front first,
// and the buffer grows only when one record is larger than a piece. Memory stays at about one
// piece however long the file is.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Files.h"

namespace tinkertent {

class PaddedFileReader {
public:
    static constexpr std::size_t defaultPieceBytes = std::size_t{4} << 20;

    // Reads `fd` from its current offset up to `limit` bytes in all (the whole file without one).
    explicit PaddedFileReader(UniqueFd fd, std::optional<std::size_t> limit = std::nullopt,
                              std::size_t pieceBytes = defaultPieceBytes);
    ~PaddedFileReader();
    PaddedFileReader(const PaddedFileReader&) = delete;
    PaddedFileReader& operator=(const PaddedFileReader&) = delete;

    // The bytes read and not consumed yet; simdjson::SIMDJSON_PADDING readable bytes follow them.
    // Valid until the next `readMore`.
    std::string_view available() const { return {data_ + begin_, end_ - begin_}; }
    void consume(std::size_t n) { begin_ += n; }
    // Reads at least one more byte after `available()`; false at the end of the file, at the
    // limit, or when reading failed (`error()` says why).
    bool readMore();
    // Drops what is available and moves past a hole the file has here (a run of zero bytes the
    // file system does not store), for a reader that has no use for bytes up to the next one that
    // is not zero: a sparse file of any length is then passed at once, not read.
    void skipHole();
    bool atEnd() const { return atEnd_; }
    const std::optional<std::string>& error() const { return error_; }
    // Bytes read from the file so far.
    std::size_t bytesRead() const { return total_; }

private:
    void reserve(std::size_t bytes);

    UniqueFd fd_;
    std::optional<std::size_t> limit_;
    std::size_t pieceBytes_;
    char* data_ = nullptr;
    std::size_t capacity_ = 0;  // bytes of `data_` before its padding
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::size_t total_ = 0;
    bool atEnd_ = false;
    std::optional<std::string> error_;
};

}  // namespace tinkertent
