#pragma once
// The conversation router's replies by cache key, most recently used first, holding at most
// `capacity` of them: a hit or a store makes its entry the most recent; a store beyond the
// capacity drops the least recently used entries. Main thread, like the router.

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "FleaConversationResponse.h"

namespace tinkertent {

class LRUResponseCache {
public:
    explicit LRUResponseCache(std::size_t capacity) : capacity_(capacity) {}

    // The stored response, made the most recently used; null when there is none.
    const FleaConversationResponse* use(const std::string& key);
    // Stores or replaces the response as the most recently used one.
    void put(const std::string& key, FleaConversationResponse response);
    void remove(const std::string& key);

    std::size_t capacity() const { return capacity_; }
    std::size_t count() const { return map_.size(); }
    bool contains(const std::string& key) const { return map_.contains(key); }
    // The keys, most recently used first.
    std::vector<std::string> keys() const;

private:
    using Entry = std::pair<std::string, FleaConversationResponse>;
    std::size_t capacity_;
    std::list<Entry> order_;  // front: most recently used
    std::unordered_map<std::string, std::list<Entry>::iterator> map_;
};

}  // namespace tinkertent
