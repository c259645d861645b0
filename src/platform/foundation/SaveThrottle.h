#pragma once
// Lets saves that follow each other within a window become one. The first save asked for after a
// quiet spell runs at once and opens the window; saves asked for while it is open wait, and one
// save runs for all of them when it closes (and opens the next window). `flush` runs a waiting
// save at once, as at quit: a process killed without it loses at most one window of changes.
//
// Until it is given a way to run work later (`setLater`), every save runs when it is asked for.
//
// Thread contract: one thread asks for saves, and `Later` runs its work on that same thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace tinkertent {

class SaveThrottle {
public:
    // Runs `work` once, `seconds` from now, on the caller's thread.
    using Later = std::function<void(double seconds, std::function<void()> work)>;

    SaveThrottle(double windowSeconds, std::function<void()> save)
        : state_(std::make_shared<State>(State{.windowSeconds = windowSeconds, .save = std::move(save)})) {}
    SaveThrottle(const SaveThrottle&) = delete;
    SaveThrottle& operator=(const SaveThrottle&) = delete;

    // From now on saves are batched by windows run on `later`; none: every save runs when asked
    // for again. A save that waits runs now.
    void setLater(Later later) {
        state_->later = std::move(later);
        ++state_->window;  // a window still open closes with no save of its own
        state_->windowOpen = false;
        flush();
    }

    // A save is wanted.
    void request() {
        State& s = *state_;
        if (!s.later) {
            s.save();
        } else if (s.windowOpen) {
            s.waiting = true;
        } else {
            saveAndOpenWindow(state_);
        }
    }

    // A waiting save runs now.
    void flush() {
        if (!state_->waiting) return;
        state_->waiting = false;
        state_->save();
    }

    // Saves now, whatever the window, and covers a save that waits (for changes that must not wait).
    void saveNow() {
        state_->waiting = false;
        state_->save();
    }

    bool waiting() const { return state_->waiting; }

private:
    struct State {
        double windowSeconds = 0;
        std::function<void()> save;
        Later later{};
        bool windowOpen = false;
        bool waiting = false;
        std::uint64_t window = 0;  // the window a close belongs to
    };

    // A pending close holds the state weakly: one that comes after the throttle is gone does nothing.
    static void saveAndOpenWindow(const std::shared_ptr<State>& state) {
        State& s = *state;
        s.waiting = false;
        s.save();
        s.windowOpen = true;
        const std::uint64_t window = ++s.window;
        s.later(s.windowSeconds, [weak = std::weak_ptr<State>(state), window] {
            const std::shared_ptr<State> s = weak.lock();
            if (!s || window != s->window) return;
            s->windowOpen = false;
            if (s->waiting) saveAndOpenWindow(s);
        });
    }

    std::shared_ptr<State> state_;
};

}  // namespace tinkertent
