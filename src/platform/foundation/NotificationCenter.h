#pragma once
// Named notifications with a JSON user-info, delivered on the main thread.
// A post from the main thread reaches the observers at once, in the order they were added; a post
// from another thread is handed to the main-thread dispatcher (the application installs one that
// queues onto its event loop) and delivered there.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tinkertent {

struct Notification {
    std::string name;
    nlohmann::json userInfo;  // null when the poster gives none
};

class NotificationCenter {
public:
    using Observer = std::function<void(const Notification&)>;
    using Token = std::uint64_t;
    using Dispatcher = std::function<void(std::function<void()>)>;

    // The thread that creates the centre is its main thread.
    NotificationCenter();

    static NotificationCenter& shared();

    // Observes one name; the token removes the observer again.
    Token addObserver(std::string name, Observer observer);
    void removeObserver(Token token);

    void post(std::string name, nlohmann::json userInfo = nullptr);

    // How posts from other threads reach the main thread. Without one they are delivered on the
    // posting thread.
    void setMainThreadDispatcher(Dispatcher dispatcher);
    // Marks the calling thread as the main thread.
    void adoptCurrentThreadAsMain();

private:
    void deliver(const Notification& n);

    struct Entry {
        Token token;
        std::string name;
        std::shared_ptr<Observer> observer;
    };
    std::mutex mutex_;
    std::vector<Entry> entries_;
    Token nextToken_ = 1;
    Dispatcher dispatcher_;
    std::thread::id mainThread_;
};

}  // namespace tinkertent
