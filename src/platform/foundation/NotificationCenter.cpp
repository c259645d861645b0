#include "NotificationCenter.h"

#include <memory>

#include "MainThread.h"

namespace tinkertent {

NotificationCenter& NotificationCenter::shared() {
    static NotificationCenter centre;
    return centre;
}

NotificationCenter::Token NotificationCenter::addObserver(std::string name, Observer observer) {
    return observers_.add([name = std::move(name), observer = std::move(observer)](const Notification& n) {
        if (n.name == name) observer(n);
    });
}

void NotificationCenter::removeObserver(Token token) { observers_.remove(token); }

void NotificationCenter::post(std::string name, nlohmann::json userInfo) {
    auto n = std::make_shared<const Notification>(Notification{std::move(name), std::move(userInfo)});
    if (!mainthread::isMainThread() && mainthread::post([this, n] { observers_.notify(*n); })) return;
    observers_.notify(*n);
}

}  // namespace tinkertent
