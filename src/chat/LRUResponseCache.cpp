#include "LRUResponseCache.h"

namespace tinkertent {

const FleaConversationResponse* LRUResponseCache::use(const std::string& key) {
    const auto it = map_.find(key);
    if (it == map_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->second;
}

void LRUResponseCache::put(const std::string& key, FleaConversationResponse response) {
    if (const auto it = map_.find(key); it != map_.end()) {
        it->second->second = std::move(response);
        order_.splice(order_.begin(), order_, it->second);
        return;
    }
    order_.emplace_front(key, std::move(response));
    map_.emplace(key, order_.begin());
    while (map_.size() > capacity_ && !order_.empty()) {
        map_.erase(order_.back().first);
        order_.pop_back();
    }
}

void LRUResponseCache::remove(const std::string& key) {
    const auto it = map_.find(key);
    if (it == map_.end()) return;
    order_.erase(it->second);
    map_.erase(it);
}

std::vector<std::string> LRUResponseCache::keys() const {
    std::vector<std::string> out;
    out.reserve(order_.size());
    for (const auto& [key, value] : order_) out.push_back(key);
    return out;
}

}  // namespace tinkertent
