#pragma once
// One worker thread that does a component's file work in order, so its callers never wait for
// the disk. Preferences and the troupe log both save through one.
//
// It is a writer of its own, beside OffThreadWork (the one way to run other work off the main
// thread): an ordered queue with retries, owned by its component, which stops it and waits for it
// (flushing at quit is the point of it). Work that must come after the writes queued before it
// runs on the writer as an OffThreadWork executor (TroupeEventLog::runAfterWrites), so its result
// still goes back through a context.
//
// - `push` queues a job; the worker hands the waiting jobs to `perform`, oldest first, as many
//   together as `batchSize` says (a group commit), and drops those `perform` reports finished.
// - A failure keeps the unfinished jobs queued, in order, and tries again after a pause that
//   doubles from `firstRetry` up to `longestRetry`; a flush asks for the next attempt at once.
// - The first failure of a run of failures is reported once (`failurePrefix` and the message);
//   `problem()` gives the last failure until an attempt succeeds again.
// - `flush()` waits until every job queued before it is finished, or until an attempt has failed
//   since the call, and says which.
// - `stop()` (also the destructor) lets the worker finish what it can: a job that fails while
//   stopping gets no further pause and stays queued; `waiting()` lists what is left.
// - An exception thrown by `perform` counts as a failed attempt; it never leaves the worker.
//
// The worker starts with the first job. Jobs stay in the queue while they are performed; the
// queue never moves a job, so `perform` reads them in place without the lock.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ConsoleReporter.h"
#include "Result.h"

namespace tinkertent {

template <class Job>
class BackgroundWriter {
public:
    // What one attempt did: the jobs it finished, counted from the front of its batch, and the
    // failure that stopped it, if one did.
    struct Progress {
        std::size_t finished = 0;
        std::optional<Error> error;
    };
    using Batch = std::vector<const Job*>;

    struct Options {
        std::string failurePrefix;
        ConsoleReporter report;  // the console, as a warning of `category`, when empty
        ConsoleCategory category = ConsoleCategory::foundation;
        std::chrono::milliseconds firstRetry{250};
        std::chrono::milliseconds longestRetry{8000};
    };

    // `perform` runs on the worker. `batchSize` runs on any thread under the writer's lock with
    // the waiting jobs (never empty) and gives how many of them the next attempt takes.
    BackgroundWriter(std::function<Progress(const Batch&)> perform, Options options,
                     std::function<std::size_t(const std::deque<Job>&)> batchSize = {})
        : perform_(std::move(perform)), batchSize_(std::move(batchSize)), options_(std::move(options)) {}
    ~BackgroundWriter() { stop(); }
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Queues a job. With `replaceWaiting`, a job that waits and is not being performed is replaced
    // instead (a save of the whole state needs only the newest one).
    void push(Job job, bool replaceWaiting = false) {
        {
            std::lock_guard lock(mutex_);
            if (replaceWaiting && queue_.size() > inFlight_) {
                queue_.back() = std::move(job);
            } else {
                queue_.push_back(std::move(job));
                ++pushed_;
            }
            if (!worker_.joinable() && !stopping_) worker_ = std::thread([this] { run(); });
        }
        wake_.notify_all();
    }

    Status<> flush() {
        std::unique_lock lock(mutex_);
        const std::uint64_t target = pushed_;
        if (finished_ >= target) return Ok{};
        if (!worker_.joinable() || stopping_) return fail(problem_.value_or("the writer has stopped"));
        const std::uint64_t failuresBefore = failures_;
        retryNow_ = true;
        wake_.notify_all();
        progress_.wait(lock, [&] { return finished_ >= target || failures_ > failuresBefore; });
        if (finished_ >= target) return Ok{};
        return fail(problem_.value_or("not written"));
    }

    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
    }

    // Calls f(job) for each job not finished yet, oldest first.
    template <class F>
    void forEachWaiting(F&& f) const {
        std::lock_guard lock(mutex_);
        for (const Job& job : queue_) f(job);
    }
    std::size_t waitingCount() const {
        std::lock_guard lock(mutex_);
        return queue_.size();
    }
    std::optional<std::string> problem() const {
        std::lock_guard lock(mutex_);
        return problem_;
    }

private:
    Progress attempt(const Batch& batch) {
        try {
            return perform_(batch);
        } catch (const std::exception& e) {
            return {0, Error{e.what()}};
        } catch (...) {
            return {0, Error{"unknown failure"}};
        }
    }

    void run() {
        std::unique_lock lock(mutex_);
        auto pause = options_.firstRetry;
        while (true) {
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            const std::size_t wanted = batchSize_ ? batchSize_(queue_) : 1;
            const std::size_t n = std::clamp<std::size_t>(wanted, 1, queue_.size());
            Batch batch;
            batch.reserve(n);
            for (std::size_t i = 0; i < n; ++i) batch.push_back(&queue_[i]);
            inFlight_ = n;
            retryNow_ = false;  // this attempt is the one a flush asked for
            lock.unlock();
            const Progress progress = attempt(batch);
            lock.lock();
            inFlight_ = 0;
            const std::size_t done = std::min(progress.finished, n);
            for (std::size_t i = 0; i < done; ++i) queue_.pop_front();
            finished_ += done;
            if (!progress.error) {
                problem_.reset();
                pause = options_.firstRetry;
                progress_.notify_all();
                continue;
            }
            ++failures_;
            if (!problem_)
                reportLine(options_.report, options_.category, ConsoleLevel::warning,
                           options_.failurePrefix + progress.error->message);
            problem_ = progress.error->message;
            progress_.notify_all();
            if (stopping_) return;
            wake_.wait_for(lock, pause, [&] { return stopping_ || retryNow_; });
            pause = std::min(pause * 2, options_.longestRetry);
        }
    }

    std::function<Progress(const Batch&)> perform_;
    std::function<std::size_t(const std::deque<Job>&)> batchSize_;
    Options options_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable progress_;
    std::deque<Job> queue_;
    std::size_t inFlight_ = 0;    // jobs at the front being performed
    std::uint64_t pushed_ = 0;    // jobs queued so far (a replaced job counts once)
    std::uint64_t finished_ = 0;  // jobs finished so far
    std::uint64_t failures_ = 0;  // failed attempts so far
    bool retryNow_ = false;
    bool stopping_ = false;
    std::optional<std::string> problem_;
    std::thread worker_;
};

}  // namespace tinkertent
