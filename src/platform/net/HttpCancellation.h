#pragma once
// A handle that cancels one request. Copies share one state: the caller keeps a copy, the client
// holds another. `cancel` may be called from any thread and at any time: before the request
// starts (it is then never sent), while it runs (the transfer is aborted and the request ends
// with a `cancelled` error) or after it ended (no effect).

#include <functional>
#include <memory>

namespace tinkertent {

class HttpCancellation {
public:
    HttpCancellation();

    void cancel();
    bool isCancelled() const;

    // For the client: what `cancel` runs while the request is in flight. The hook runs under the
    // handle's lock, so clearing it (with an empty function) waits for a running `cancel`.
    void setAbortHook(std::function<void()> hook);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace tinkertent
