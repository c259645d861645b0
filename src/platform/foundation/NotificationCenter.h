#pragma once
// Named notifications with a JSON user-info, delivered on the main thread.
// A post from the main thread reaches the observers at once, in the order they were added; a post
// from another thread is handed to the process's main-thread dispatcher (MainThread.h) and
// delivered there. While no dispatcher is installed, posts are delivered on the posting thread.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>

#include "ObserverList.h"

namespace tinkertent {

struct Notification {
    std::string name;
    nlohmann::json userInfo;  // null when the poster gives none
};

class NotificationCenter {
public:
    using Observer = std::function<void(const Notification&)>;
    using Token = std::uint64_t;

    static NotificationCenter& shared();

    // Observes one name; the token removes the observer again (an observer may remove itself
    // while it is being told).
    Token addObserver(std::string name, Observer observer);
    void removeObserver(Token token);

    void post(std::string name, nlohmann::json userInfo = nullptr);

private:
    ObserverList<const Notification&> observers_;
};

}  // namespace tinkertent
