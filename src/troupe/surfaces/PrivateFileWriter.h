#pragma once
// Writes one file that only its owner may read (mode 0600) in one step: the bytes go to a fresh
// temporary file beside it, which is synced and then renamed over the target. Until `commit`
// succeeds the target is untouched; a writer dropped before it removes the temporary file.
// Bytes are gathered and written in large pieces, so a document can be written as it is made.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/foundation/Files.h"
#include "platform/foundation/Result.h"

namespace tinkertent {

class PrivateFileWriter {
public:
    explicit PrivateFileWriter(std::filesystem::path target);
    ~PrivateFileWriter();
    PrivateFileWriter(const PrivateFileWriter&) = delete;
    PrivateFileWriter& operator=(const PrivateFileWriter&) = delete;

    // The text not yet written; append to it, then call `spill`.
    std::string& buffer() { return buffer_; }
    // Writes the buffer out once it has grown large (or always, with `force`).
    void spill(bool force = false);
    Status<> commit();

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    UniqueFd fd_;
    std::string buffer_;
    std::string problem_;
    bool committed_ = false;
};

}  // namespace tinkertent
