#pragma once
// The one way to run work off the main thread, apart from a component's own ordered writer
// (BackgroundWriter: a queue of file work with retries, stopped and waited for by its owner).
//
// The rules:
// - A component keeps an `OffThreadWork` as the context of the work it starts: a member that goes
//   before anything its deliveries use (the last member, or reset first in the destructor).
// - `run(work, deliver)` starts `work` on a thread of these (which one: below);
//   `runOn(executor, work, deliver)` hands it to a serial executor of the caller's instead (a
//   writer's thread, where it runs after the writes queued before it). What the work returns goes to `deliver` on the
//   main thread, the results of one context in the order they arrive.
// - A worker gets values: its lambda captures by value what it reads (paths, copies, what the main
//   thread prepared for it), and never reads its owner or another object the main thread changes
//   or destroys (a pointer it only hands back in what it posts to the main thread is no reading).
//   Where a header marks a member as safe on any thread, that member may be called.
//   `deliver` runs on the main thread and only while the context lives, so it may use its owner.
// - When the context goes, results not delivered yet are dropped and its work's `Token` says
//   `cancelled()`; work that can stop early looks at it between steps. Nothing waits for the work.
// - Results reach the main thread through its dispatcher (MainThread.h); where none is installed
//   (a test without an event loop) they wait for `deliverArrived()` on the main thread.
// - Nothing here holds a lock while work or a delivery runs, and a worker holds none of its own
//   across a call that can wait on another process (a bus, a server): whoever waits for that lock
//   would wait for the other process too.
// - Every piece of work counts as running from its start until it has returned (or its executor
//   dropped it unrun). At quit `waitAtQuit` tells all of it to stop (every token says cancelled),
//   drops unrun what waits for a thread and names it, gives what still runs a bounded time and
//   names what is left: a thread stuck in a call to a bus that does not answer must not hold the
//   process, which then ends without running destructors the thread could still be using (main.cpp).
// - Work goes to an idle thread of these when there is one, else to a thread started for it. One
//   idle thread is kept for the run once any was made, so where the system refuses a thread (a
//   limit on processes or threads) the call still returns and the work waits, counted as running,
//   only until one of these threads is free. Work that must not wait so (a quit's own, short and
//   bounded) asks for `WithoutThread::runHere` and then runs at once on the calling thread. The
//   console says once a run that a thread was refused.
// - Work must not throw.
//
// Thread contract: construct, destroy, `run`, `runOn`, `deliverArrived`, `runUnowned` and
// `waitAtQuit` on the main thread; a `Token` on any thread.

#include <chrono>
#include <coroutine>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace tinkertent {

class OffThreadWork {
    struct State;

public:
    // The work's view of its context.
    class Token {
    public:
        // True once the context has gone: what the work would deliver is no longer wanted.
        bool cancelled() const;
        // Runs `f` on the main thread unless the context has gone by then (results of a context
        // and what is posted through its tokens keep their order).
        void post(std::function<void()> f) const;

    private:
        friend class OffThreadWork;
        explicit Token(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
    };

    // Runs a task later on a thread of its own, one task after another.
    using Executor = std::function<void(std::function<void()>)>;

    // What work does when the system refuses it a thread and no thread of these is idle: waits for
    // one to be free, or runs at once on the thread that gave it.
    enum class WithoutThread { wait, runHere };

    // `what` names the work for the console line of a quit that could not wait for it.
    explicit OffThreadWork(std::string what);
    ~OffThreadWork();
    OffThreadWork(const OffThreadWork&) = delete;
    OffThreadWork& operator=(const OffThreadWork&) = delete;

    // `work` is called as work(token) or work(); `deliver` with its result, or with nothing.
    template <class Work, class Deliver>
    void run(Work work, Deliver deliver, WithoutThread without = WithoutThread::wait) {
        start(nullptr, std::move(work), std::move(deliver), without);
    }
    template <class Work>
    void run(Work work) {
        start(
            nullptr, std::move(work), [](auto&&...) {}, WithoutThread::wait);
    }
    template <class Work, class Deliver>
    void runOn(const Executor& executor, Work work, Deliver deliver) {
        start(&executor, std::move(work), std::move(deliver), WithoutThread::wait);
    }

    // For callbacks another component calls on its own thread (a writer's completion, say).
    Token token() const { return Token(state_); }
    // Delivers now what has arrived for this context.
    void deliverArrived();

    // Work that no object waits to hear from (a warm-up): counted and waited for at quit all the same.
    static void runUnowned(std::string what, std::function<void()> work);
    // The same for work that can stop early: its token says cancelled once a quit tells it to stop.
    static void runUnowned(std::string what, std::function<void(const Token&)> work);
    // At quit, once everything is saved: cancels all work, drops what waits for a thread (its names
    // go to `dropped`), waits until none runs, at most `limit`, and gives the names of what still
    // runs then.
    static std::vector<std::string> waitAtQuit(std::chrono::milliseconds limit,
                                               std::vector<std::string>* dropped = nullptr);
    static std::size_t runningCount();
    // For tests that stage a race: `hook` runs on a worker, with no lock held, each time its look
    // for waiting work finds none, before it waits or leaves. Empty removes it.
    static void whenAWorkerFindsNoWork(std::function<void()> hook);

    // `co_await` of work on a thread of its own, from a coroutine on the main thread; the
    // coroutine goes on there with the result. The awaiter is the work's context: a coroutine
    // destroyed while it waits drops the result. Make it first (g++ 12 destroys a lambda made
    // inside a co_await expression twice), then await it moved: `co_await std::move(saving)`.
    template <class Work>
    class Awaiter;
    template <class Work>
    static Awaiter<Work> awaited(std::string what, Work work, WithoutThread without = WithoutThread::wait) {
        return Awaiter<Work>(std::move(what), std::move(work), without);
    }

private:
    template <class Work>
    static decltype(auto) call(Work& work, const Token& token) {
        if constexpr (std::is_invocable_v<Work&, const Token&>) {
            return work(token);
        } else {
            return work();
        }
    }

    template <class Work, class Deliver>
    void start(const Executor* executor, Work work, Deliver deliver, WithoutThread without) {
        using Result = std::remove_cvref_t<decltype(call(work, std::declval<const Token&>()))>;
        // Held by pointer, so that the job stays copyable whatever the lambdas capture.
        auto job = [work = std::make_shared<Work>(std::move(work)),
                    deliver = std::make_shared<Deliver>(std::move(deliver))](const Token& token) {
            if (token.cancelled()) return;
            if constexpr (std::is_void_v<Result>) {
                call(*work, token);
                token.post([deliver] { (*deliver)(); });
            } else {
                auto result = std::make_shared<Result>(call(*work, token));
                token.post([deliver, result] { (*deliver)(std::move(*result)); });
            }
        };
        launch(state_, executor, std::move(job), without);
    }
    static void launch(const std::shared_ptr<State>& state, const Executor* executor,
                       std::function<void(const Token&)> job, WithoutThread without);
    // Runs what has arrived for a context, in order, while the context lives. Main thread.
    static void drain(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state_;
};

template <class Work>
class OffThreadWork::Awaiter {
public:
    using Result =
        std::remove_cvref_t<decltype(OffThreadWork::call(std::declval<Work&>(), std::declval<const Token&>()))>;
    static_assert(!std::is_void_v<Result>, "awaited work gives a result");

    // Movable until it is awaited (a coroutine's local may be moved into place); the context is
    // made as the work starts.
    Awaiter(std::string what, Work work, WithoutThread without)
        : what_(std::move(what)), work_(std::move(work)), without_(without) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) {
        context_ = std::make_unique<OffThreadWork>(std::move(what_));
        context_->run(
            std::move(work_),
            [this, waiting](Result result) {
                result_.emplace(std::move(result));
                waiting.resume();
            },
            without_);
    }
    Result await_resume() { return std::move(*result_); }

private:
    std::string what_;
    Work work_;
    WithoutThread without_;
    std::optional<Result> result_;
    std::unique_ptr<OffThreadWork> context_;
};

}  // namespace tinkertent
