#include "OffThreadWork.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>

#include "ConsoleReporter.h"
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

// A job as a thread runs it: the work with its ticket, shared so that a job whose thread the
// system refused is still there to wait for another.
using Job = std::shared_ptr<std::function<void()>>;

// Every piece of work from its start until it has returned or been dropped unrun, and the threads
// that run them. Made once and never destroyed: a thread still running at exit may yet mark its
// end here. Its lock is never held while a thread is made, joined or ended, nor while a job or
// anything it holds is destroyed (a job's ticket takes the lock as it goes).
class Registry {
public:
    static Registry& shared() {
        static Registry* registry = new Registry();
        return *registry;
    }

    // `cancel` tells the work to stop (its context's tokens say cancelled).
    std::uint64_t add(std::string what, std::function<void()> cancel) {
        std::lock_guard lock(mutex_);
        entries_.push_back(Entry{++lastId_, std::move(what), std::move(cancel), false});
        return lastId_;
    }

    // Runs the job on a thread of its own. Where the system refuses one (a limit on processes or
    // threads), the job waits for the next of these threads to be free: one that ends its own job,
    // or the next that is started. It counts as running meanwhile; a quit drops it unrun.
    // Main thread.
    void startThread(Job job, const std::string& what) {
        auto finished = std::make_shared<std::atomic<bool>>(false);
        std::thread thread;
        try {
            thread = std::thread([this, job, finished] { serve(job, *finished); });
        } catch (const std::system_error& refused) {
            {
                std::lock_guard lock(mutex_);
                waiting_.push_back(std::move(job));
            }
            sayRefused(what, refused);
            return;
        }
        std::lock_guard lock(mutex_);
        threads_.push_back(Thread{std::move(thread), std::move(finished)});
    }

    void ended(std::uint64_t id) {
        // Posted first: once the work counts as ended, its thread no longer reaches for the main
        // thread's dispatcher, which a test may then remove.
        (void)mainthread::post([] { Registry::shared().reap(); });
        {
            std::lock_guard lock(mutex_);
            for (Entry& e : entries_) {
                if (e.id == id) e.ended = true;
            }
        }
        changed_.notify_all();
    }

    // Forgets the work that has ended and joins the threads that have finished. Main thread,
    // which never waits long for such a thread: it has left its last job.
    void reap() {
        std::list<Entry> ended;
        std::list<Thread> finished;
        {
            std::lock_guard lock(mutex_);
            for (auto it = entries_.begin(); it != entries_.end();) {
                auto next = std::next(it);
                if (it->ended) ended.splice(ended.end(), entries_, it);
                it = next;
            }
            for (auto it = threads_.begin(); it != threads_.end();) {
                auto next = std::next(it);
                if (it->finished->load()) finished.splice(finished.end(), threads_, it);
                it = next;
            }
        }
        for (Thread& t : finished) t.thread.join();
    }

    std::vector<std::string> stopAll(std::chrono::milliseconds limit) {
        std::vector<std::function<void()>> cancels;
        std::deque<Job> unstarted;
        {
            std::lock_guard lock(mutex_);
            for (const Entry& e : entries_) {
                if (!e.ended && e.cancel) cancels.push_back(e.cancel);
            }
            unstarted.swap(waiting_);
        }
        for (const auto& cancel : cancels) cancel();
        // Work still waiting for a thread never starts: it ends here and is not waited for.
        unstarted.clear();
        {
            std::unique_lock lock(mutex_);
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
        for (const Entry& e : entries_) {
            if (!e.ended) running.push_back(e.what);
        }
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
        bool ended;
    };
    struct Thread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;  // set as it leaves its last job
    };

    // A thread's life: its own job, then any that wait for a thread. Each job's ticket ends as the
    // job is let go; the last one's end, which posts the reap that joins the thread, comes once the
    // thread counts as finished.
    void serve(Job job, std::atomic<bool>& finished) {
        while (true) {
            (*job)();
            Job next = nextWaiting();
            if (!next) finished = true;
            *job = nullptr;
            if (!next) return;
            job = std::move(next);
        }
    }
    Job nextWaiting() {
        std::lock_guard lock(mutex_);
        if (waiting_.empty()) return nullptr;
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        return job;
    }

    // Once a run: the console learns that the system refuses threads, not every time it does.
    static void sayRefused(const std::string& what, const std::system_error& refused) {
        static std::atomic<bool> said{false};
        if (said.exchange(true)) return;
        printConsoleLine(ConsoleCategory::foundation, ConsoleLevel::warning,
                         "⚠️ The system refused a thread for " + what + " (" + refused.code().message() +
                             "); such work waits until a thread of the program's is free.");
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::list<Entry> entries_;
    std::list<Thread> threads_;
    std::deque<Job> waiting_;  // jobs whose thread was refused, oldest first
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

void OffThreadWork::deliverArrived() {
    // A strong hold of its own: a delivery may end this context, member and all.
    const std::shared_ptr<State> state = state_;
    drain(state);
}

void OffThreadWork::launch(const std::shared_ptr<State>& state, const Executor* executor,
                           std::function<void(const Token&)> job) {
    Registry& registry = Registry::shared();
    registry.reap();
    auto cancel = [weak = std::weak_ptr<State>(state)] {
        if (auto alive = weak.lock()) alive->cancelled = true;
    };
    auto ticket = std::make_shared<Ticket>(registry.add(state->what, std::move(cancel)));
    std::function<void()> body = [job = std::move(job), ticket = std::move(ticket), token = Token(state)] {
        job(token);
    };
    if (executor != nullptr) {
        (*executor)(std::move(body));
        return;
    }
    registry.startThread(std::make_shared<std::function<void()>>(std::move(body)), state->what);
}

void OffThreadWork::runUnowned(std::string what, std::function<void()> work) {
    runUnowned(std::move(what), [work = std::move(work)](const Token&) { work(); });
}

void OffThreadWork::runUnowned(std::string what, std::function<void(const Token&)> work) {
    // A context nobody holds, so it never goes (its tokens say cancelled once a quit tells the work
    // to stop); nothing is delivered to it.
    launch(std::make_shared<State>(std::move(what)), nullptr, std::move(work));
}

std::vector<std::string> OffThreadWork::waitAtQuit(std::chrono::milliseconds limit) {
    return Registry::shared().stopAll(limit);
}

std::size_t OffThreadWork::runningCount() { return Registry::shared().running(); }

}  // namespace tinkertent
