#pragma once
// One running instance per user: an exclusive lock on a file in the user's runtime folder,
// held for the life of the process and released by the kernel when it ends, however it ends.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace tinkertent {

class SingleInstanceLock {
public:
    // The lock file: $XDG_RUNTIME_DIR/tinkertent.lock, or tinkertent-<uid>.lock in the temporary
    // folder when there is no runtime folder.
    static std::filesystem::path defaultPath();

    // Why no lock was taken: another process holds it, or the file itself cannot be used (its
    // folder missing, a link in its place), which says nothing about another instance.
    enum class Refusal { heldElsewhere, unusable };

    // Takes the lock, waiting up to `wait` for another holder to let go (a relaunched process
    // waits for its parent). Nullopt with a reason when another instance keeps it, or the file
    // cannot be opened.
    static std::optional<SingleInstanceLock> acquire(const std::filesystem::path& file, std::chrono::milliseconds wait,
                                                     std::string* whyNot, Refusal* refusal = nullptr);
    // Writes the holder's process id into the file, for a person (or a script) looking at it. The
    // program does it once a signal would end it as its quit does, so that a process named there
    // is one a signal quits cleanly.
    void nameHolder() const;

    SingleInstanceLock(SingleInstanceLock&& other) noexcept;
    SingleInstanceLock& operator=(SingleInstanceLock&& other) noexcept;
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;
    ~SingleInstanceLock();

private:
    explicit SingleInstanceLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace tinkertent
