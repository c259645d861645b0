#pragma once
// A list of observers told of one kind of change, in the order they were added. Each observer is
// kept under a token that removes it again.
//
// Safe to change while it is telling: an observer may remove itself or another one (a removed
// observer is not called after its removal, even within the round under way) or add one (told
// from the next round on). Adding, removing and telling may happen on different threads; the
// observers are called on the thread that tells, without the list's lock held.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace tinkertent {

template <class... Args>
class ObserverList {
public:
    using Observer = std::function<void(Args...)>;
    using Token = std::uint64_t;

    Token add(Observer observer) {
        std::lock_guard lock(mutex_);
        const Token token = next_++;
        entries_.push_back(std::make_shared<Entry>(token, std::move(observer)));
        return token;
    }

    // A token that is not in the list (removed already, or never given) changes nothing.
    void remove(Token token) {
        std::lock_guard lock(mutex_);
        std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
            if (e->token != token) return false;
            e->live = false;
            return true;
        });
    }

    void notify(Args... args) const {
        std::vector<std::shared_ptr<Entry>> round;
        {
            std::lock_guard lock(mutex_);
            round = entries_;
        }
        for (const auto& e : round) {
            if (e->live) e->observer(args...);
        }
    }

    bool empty() const {
        std::lock_guard lock(mutex_);
        return entries_.empty();
    }

private:
    struct Entry {
        Entry(Token t, Observer o) : token(t), observer(std::move(o)) {}
        Token token;
        Observer observer;
        std::atomic<bool> live{true};
    };

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Entry>> entries_;
    Token next_ = 1;
};

}  // namespace tinkertent
