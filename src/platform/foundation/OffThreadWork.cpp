#include "OffThreadWork.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <mutex>
#include <thread>

#include "MainThread.h"

namespace tinkertent {

// What a context and its work share. `cancelled` turns true once, when the context goes; the
// deliveries waiting for the main thread sit in `arrived` until then.
struct OffThreadWork::State {
    explicit State(std::string what) : what(std::move(what)) {}
    const std::string what;
    std::atomic<bool> cancelled{false};
    std::mutex mutex;  // guards `arrived`, and is never held while one of them runs
    std::deque<std::function<void()>> arrived;
};

namespace {

// Every piece of work from its start until it has returned or been dropped unrun. Made once and
// never destroyed: a thread still running at exit may yet mark its end here.
class Registry {
public:
    static Registry& shared() {
        static Registry* registry = new Registry();
        return *registry;
    }

    // `cancel` tells the work to stop (its context's tokens say cancelled).
    std::uint64_t add(std::string what, std::function<void()> cancel) {
        std::lock_guard lock(mutex_);
        entries_.push_back(Entry{++lastId_, std::move(what), std::move(cancel), std::thread(), false});
        return lastId_;
    }
    // The thread the work runs on, started under the lock so that its end finds it here.
    void startThread(std::uint64_t id, std::function<void()> body) {
        std::lock_guard lock(mutex_);
        for (Entry& e : entries_) {
            if (e.id == id) e.thread = std::thread(std::move(body));
        }
    }
    void ended(std::uint64_t id) {
        {
            std::lock_guard lock(mutex_);
            for (Entry& e : entries_) {
                if (e.id == id) e.ended = true;
            }
        }
        changed_.notify_all();
        // Its thread is joined on the main thread, which never waits long for it: it has ended its work.
        (void)mainthread::post([] { Registry::shared().reap(); });
    }

    // Joins the threads whose work has ended and forgets them. Main thread.
    void reap() {
        std::list<Entry> done;
        {
            std::lock_guard lock(mutex_);
            for (auto it = entries_.begin(); it != entries_.end();) {
                auto next = std::next(it);
                if (it->ended) done.splice(done.end(), entries_, it);
                it = next;
            }
        }
        for (Entry& e : done) {
            if (e.thread.joinable()) e.thread.join();
        }
    }

    std::vector<std::string> stopAll(std::chrono::milliseconds limit) {
        {
            std::unique_lock lock(mutex_);
            for (const Entry& e : entries_) {
                if (!e.ended && e.cancel) e.cancel();
            }
            changed_.wait_for(lock, limit, [&] {
                for (const Entry& e : entries_) {
                    if (!e.ended) return false;
                }
                return true;
            });
        }
        reap();
        std::lock_guard lock(mutex_);
        std::vector<std::string> running;
        for (const Entry& e : entries_) running.push_back(e.what);
        return running;
    }

    std::size_t running() {
        std::lock_guard lock(mutex_);
        std::size_t n = 0;
        for (const Entry& e : entries_) n += e.ended ? 0 : 1;
        return n;
    }

private:
    struct Entry {
        std::uint64_t id;
        std::string what;
        std::function<void()> cancel;
        std::thread thread;  // none for work on an executor
        bool ended;
    };
    std::mutex mutex_;
    std::condition_variable changed_;
    std::list<Entry> entries_;
    std::uint64_t lastId_ = 0;
};

// Marks its work ended when it goes: after the work ran, or when an executor dropped it unrun.
struct Ticket {
    explicit Ticket(std::uint64_t id) : id(id) {}
    ~Ticket() { Registry::shared().ended(id); }
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    const std::uint64_t id;
};

}  // namespace

void OffThreadWork::drain(const std::shared_ptr<State>& state) {
    while (true) {
        std::function<void()> next;
        {
            std::lock_guard lock(state->mutex);
            if (state->cancelled || state->arrived.empty()) return;
            next = std::move(state->arrived.front());
            state->arrived.pop_front();
        }
        next();  // may end the context, which stops the loop
    }
}

bool OffThreadWork::Token::cancelled() const { return state_->cancelled.load(); }

void OffThreadWork::Token::post(std::function<void()> f) const {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->cancelled) return;  // dropped, after the lock (f goes with this frame)
        state_->arrived.push_back(std::move(f));
    }
    (void)mainthread::post([weak = std::weak_ptr<State>(state_)] {
        if (auto state = weak.lock()) drain(state);
    });
}

OffThreadWork::OffThreadWork(std::string what) : state_(std::make_shared<State>(std::move(what))) {}

OffThreadWork::~OffThreadWork() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(state_->mutex);
        state_->cancelled = true;
        dropped.swap(state_->arrived);
    }
}

void OffThreadWork::deliverArrived() { drain(state_); }

void OffThreadWork::launch(const std::shared_ptr<State>& state, const Executor* executor,
                           std::function<void(const Token&)> job) {
    Registry& registry = Registry::shared();
    registry.reap();
    auto cancel = [weak = std::weak_ptr<State>(state)] {
        if (auto alive = weak.lock()) alive->cancelled = true;
    };
    auto ticket = std::make_shared<Ticket>(registry.add(state->what, std::move(cancel)));
    const std::uint64_t id = ticket->id;
    std::function<void()> body = [job = std::move(job), ticket = std::move(ticket), token = Token(state)] {
        job(token);
    };
    if (executor != nullptr) {
        (*executor)(std::move(body));
        return;
    }
    // The body (and with it the ticket) goes before the thread ends.
    registry.startThread(id, [body = std::move(body)]() mutable {
        body();
        body = nullptr;
    });
}

void OffThreadWork::runUnowned(std::string what, std::function<void()> work) {
    // A context nobody holds, so it never goes; nothing is delivered to it.
    launch(std::make_shared<State>(std::move(what)), nullptr, [work = std::move(work)](const Token&) { work(); });
}

std::vector<std::string> OffThreadWork::waitAtQuit(std::chrono::milliseconds limit) {
    return Registry::shared().stopAll(limit);
}

std::size_t OffThreadWork::runningCount() { return Registry::shared().running(); }

}  // namespace tinkertent
