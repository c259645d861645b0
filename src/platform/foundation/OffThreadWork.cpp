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
//
// A worker runs its own job, then any that wait. With none waiting it leaves while another worker
// is idle, and otherwise stays idle for the next job given: once any worker was made, one always
// remains to come to work that the system refused a thread of its own. Both sides decide under
// the lock: a worker looks for waiting jobs and chooses to leave or stay in one hold of it, and a
// job is given to an idle worker, or left to wait, in one hold of it.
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

    // Hands the job to an idle worker, else to a thread started for it. Where the system refuses
    // one (a limit on processes or threads), the job waits for the first worker to be free, counted
    // as running meanwhile (a quit drops it unrun); with `hereIfRefused` it runs on the calling
    // thread at once instead. Main thread.
    void give(Job job, const std::string& what, bool hereIfRefused) {
        {
            std::lock_guard lock(mutex_);
            if (handOver(job, what)) return;
        }
        auto finished = std::make_shared<std::atomic<bool>>(false);
        std::thread thread;
        try {
            thread = std::thread([this, job, finished] { serve(job, *finished); });
        } catch (const std::system_error& refused) {
            sayRefused(what, refused);
            bool waits = true;
            {
                std::lock_guard lock(mutex_);
                // A worker may have come free meanwhile.
                if (!handOver(job, what)) {
                    waits = !hereIfRefused;
                    if (waits) waiting_.push_back(Waiting{job, what, true});
                }
            }
            if (!waits) {
                (*job)();
                *job = nullptr;
            }
            return;
        }
        std::lock_guard lock(mutex_);
        threads_.push_back(Thread{std::move(thread), std::move(finished)});
    }

    void ended(std::uint64_t id) {
        {
            std::lock_guard lock(mutex_);
            for (Entry& e : entries_) {
                if (e.id == id) e.ended = true;
            }
            // Posted in the same hold of the lock, after the mark: whoever reads the work as ended
            // (under this lock) knows that its thread no longer reaches for the main thread's
            // dispatcher, which a test may then remove, and a main thread that waits for the work
            // to end is woken once it has.
            (void)mainthread::post([] { Registry::shared().reap(); });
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

    std::vector<std::string> stopAll(std::chrono::milliseconds limit, std::vector<std::string>* dropped) {
        std::vector<std::function<void()>> cancels;
        std::vector<Waiting> unstarted;
        {
            std::lock_guard lock(mutex_);
            for (const Entry& e : entries_) {
                if (!e.ended && e.cancel) cancels.push_back(e.cancel);
            }
            // What was given to an idle worker stays: it runs soon, and sees that it is cancelled.
            for (auto it = waiting_.begin(); it != waiting_.end();) {
                if (it->refused) {
                    unstarted.push_back(std::move(*it));
                    it = waiting_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (const auto& cancel : cancels) cancel();
        // Work the system refused a thread never starts: it ends here and is not waited for.
        if (dropped != nullptr) {
            for (const Waiting& w : unstarted) dropped->push_back(w.what);
        }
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

    void setFoundNoWork(std::function<void()> hook) {
        std::lock_guard lock(mutex_);
        foundNoWork_ = hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr;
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
    struct Waiting {
        Job job;
        std::string what;
        bool refused;  // else given to an idle worker
    };

    // Gives the job to an idle worker that no waiting job has claimed yet, if there is one.
    // Under the lock.
    bool handOver(const Job& job, const std::string& what) {
        if (idle_ <= waiting_.size()) return false;
        waiting_.push_back(Waiting{job, what, false});
        workWaits_.notify_one();
        return true;
    }

    // A thread's life: its own job, then any that wait, each let go (its ticket ended) before the
    // next is looked for. The last job's end, which posts the reap that joins the thread, comes
    // once the thread counts as finished; a thread that stays idle never finishes.
    void serve(Job job, std::atomic<bool>& finished) {
        while (true) {
            (*job)();
            Job next;
            bool leaves = false;
            std::shared_ptr<const std::function<void()>> foundNoWork;
            {
                std::lock_guard lock(mutex_);
                if (!waiting_.empty()) {
                    next = takeWaiting();
                } else {
                    leaves = idle_ > 0;
                    if (!leaves) ++idle_;
                    foundNoWork = foundNoWork_;
                }
            }
            if (foundNoWork) (*foundNoWork)();
            if (leaves) finished = true;
            *job = nullptr;
            if (leaves) return;
            if (!next) {
                std::unique_lock lock(mutex_);
                workWaits_.wait(lock, [&] { return !waiting_.empty(); });
                --idle_;
                next = takeWaiting();
            }
            job = std::move(next);
        }
    }
    // Under the lock.
    Job takeWaiting() {
        Job job = std::move(waiting_.front().job);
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
    std::condition_variable workWaits_;  // an idle worker waits here
    std::list<Entry> entries_;
    std::list<Thread> threads_;
    std::deque<Waiting> waiting_;  // jobs given to idle workers or refused a thread, oldest first
    std::size_t idle_ = 0;         // workers waiting for a job
    std::uint64_t lastId_ = 0;
    std::shared_ptr<const std::function<void()>> foundNoWork_;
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
                           std::function<void(const Token&)> job, WithoutThread without) {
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
    registry.give(std::make_shared<std::function<void()>>(std::move(body)), state->what,
                  without == WithoutThread::runHere);
}

void OffThreadWork::runUnowned(std::string what, std::function<void()> work) {
    runUnowned(std::move(what), [work = std::move(work)](const Token&) { work(); });
}

void OffThreadWork::runUnowned(std::string what, std::function<void(const Token&)> work) {
    // A context nobody holds, so it never goes (its tokens say cancelled once a quit tells the work
    // to stop); nothing is delivered to it.
    launch(std::make_shared<State>(std::move(what)), nullptr, std::move(work), WithoutThread::wait);
}

std::vector<std::string> OffThreadWork::waitAtQuit(std::chrono::milliseconds limit, std::vector<std::string>* dropped) {
    return Registry::shared().stopAll(limit, dropped);
}

std::size_t OffThreadWork::runningCount() { return Registry::shared().running(); }

void OffThreadWork::whenAWorkerFindsNoWork(std::function<void()> hook) {
    Registry::shared().setFoundNoWork(std::move(hook));
}

}  // namespace tinkertent
