#include "NotificationCenter.h"

#include <memory>

namespace tinkertent {

NotificationCenter::NotificationCenter() : mainThread_(std::this_thread::get_id()) {}

NotificationCenter& NotificationCenter::shared() {
    static NotificationCenter centre;
    return centre;
}

NotificationCenter::Token NotificationCenter::addObserver(std::string name, Observer observer) {
    std::lock_guard lock(mutex_);
    const Token token = nextToken_++;
    entries_.push_back({token, std::move(name), std::make_shared<Observer>(std::move(observer))});
    return token;
}

void NotificationCenter::removeObserver(Token token) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const Entry& e) { return e.token == token; });
}

void NotificationCenter::post(std::string name, nlohmann::json userInfo) {
    Notification n{std::move(name), std::move(userInfo)};
    Dispatcher dispatcher;
    {
        std::lock_guard lock(mutex_);
        if (std::this_thread::get_id() != mainThread_) dispatcher = dispatcher_;
    }
    if (dispatcher) {
        dispatcher([this, n = std::move(n)] { deliver(n); });
    } else {
        deliver(n);
    }
}

void NotificationCenter::deliver(const Notification& n) {
    // Observers may add or remove observers while being called: call a copy of the list.
    std::vector<std::shared_ptr<Observer>> targets;
    {
        std::lock_guard lock(mutex_);
        for (const auto& e : entries_) {
            if (e.name == n.name) targets.push_back(e.observer);
        }
    }
    for (const auto& t : targets) (*t)(n);
}

void NotificationCenter::setMainThreadDispatcher(Dispatcher dispatcher) {
    std::lock_guard lock(mutex_);
    dispatcher_ = std::move(dispatcher);
}

void NotificationCenter::adoptCurrentThreadAsMain() {
    std::lock_guard lock(mutex_);
    mainThread_ = std::this_thread::get_id();
}

}  // namespace tinkertent
