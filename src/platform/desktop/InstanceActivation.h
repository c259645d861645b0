#pragma once
// How a second launch reaches the instance already running: the running one listens on a local
// socket beside its single-instance lock, in a folder only this user may enter (the runtime
// folder, else a private folder of the temporary one), and the socket itself is the user's alone
// (mode 0600). A second launch connects and sends one fixed, tiny message; the running instance
// answers and comes forward. Only a peer of the same user is heard, and a connection that sends
// anything else, or too little too late, is closed unanswered.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tinkertent {

class InstanceActivation {
public:
    // The whole conversation: the launch asks, the running instance answers.
    static constexpr std::string_view request = "tinkertent: come forward\n";
    static constexpr std::string_view answer = "ok\n";

    // The socket: tinkertent.socket in $XDG_RUNTIME_DIR, or in tinkertent-<uid>/ in the temporary
    // folder when there is no runtime folder.
    static std::filesystem::path defaultPath();

    // Listens at `socket` until destroyed and calls `comeForward` (on the main thread, from the
    // event loop) for each launch that asks. A socket file already there is replaced: the caller
    // holds the single-instance lock. Null, with the reason, when the folder is not this user's
    // alone or the socket cannot be made.
    static std::unique_ptr<InstanceActivation> listen(const std::filesystem::path& socket,
                                                      std::function<void()> comeForward, std::string* whyNot);

    // Asks the instance listening at `socket` to come forward, retrying until `wait` is over (it
    // may still be starting); true once it answered.
    static bool ask(const std::filesystem::path& socket, std::chrono::milliseconds wait);

    ~InstanceActivation();
    InstanceActivation(const InstanceActivation&) = delete;
    InstanceActivation& operator=(const InstanceActivation&) = delete;

private:
    struct Impl;
    explicit InstanceActivation(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace tinkertent
