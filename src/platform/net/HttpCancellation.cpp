#include "HttpCancellation.h"

#include <atomic>
#include <mutex>

namespace tinkertent {

struct HttpCancellation::State {
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    std::function<void()> abortHook;
};

HttpCancellation::HttpCancellation() : state_(std::make_shared<State>()) {}

void HttpCancellation::cancel() {
    std::lock_guard lock(state_->mutex);
    if (state_->cancelled.exchange(true)) return;
    if (state_->abortHook) state_->abortHook();
}

bool HttpCancellation::isCancelled() const { return state_->cancelled.load(); }

void HttpCancellation::setAbortHook(std::function<void()> hook) {
    std::lock_guard lock(state_->mutex);
    state_->abortHook = std::move(hook);
}

}  // namespace tinkertent
