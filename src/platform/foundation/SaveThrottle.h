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
        : windowSeconds_(windowSeconds), save_(std::move(save)) {}
    SaveThrottle(const SaveThrottle&) = delete;
    SaveThrottle& operator=(const SaveThrottle&) = delete;

    // From now on saves are batched by windows run on `later`; none: every save runs when asked
    // for again. A save that waits runs now.
    void setLater(Later later) {
        later_ = std::move(later);
        ++window_;  // a window still open closes with no save of its own
        windowOpen_ = false;
        flush();
    }

    // A save is wanted.
    void request() {
        if (!later_) {
            save_();
        } else if (windowOpen_) {
            waiting_ = true;
        } else {
            saveAndOpenWindow();
        }
    }

    // A waiting save runs now.
    void flush() {
        if (!waiting_) return;
        waiting_ = false;
        save_();
    }

    // Saves now, whatever the window, and covers a save that waits (for changes that must not wait).
    void saveNow() {
        waiting_ = false;
        save_();
    }

    bool waiting() const { return waiting_; }

private:
    void saveAndOpenWindow() {
        waiting_ = false;
        save_();
        windowOpen_ = true;
        const std::uint64_t window = ++window_;
        later_(windowSeconds_, [this, alive = std::weak_ptr<int>(alive_), window] {
            if (alive.expired() || window != window_) return;
            windowOpen_ = false;
            if (waiting_) saveAndOpenWindow();
        });
    }

    double windowSeconds_;
    std::function<void()> save_;
    Later later_;
    bool windowOpen_ = false;
    bool waiting_ = false;
    std::uint64_t window_ = 0;  // the window a close belongs to
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // pending closes hold it weakly
};

}  // namespace tinkertent
