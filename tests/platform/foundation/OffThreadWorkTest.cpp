// Work off the main thread: its result comes back to the main thread while its context lives and
// is dropped after; a serial executor runs it in its turn; quit tells it to stop and waits for it
// only so long; a thread the system refuses holds nobody up, and work given to a worker that is
// just leaving is never stranded.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/foundation/MainThread.h"
#include "platform/foundation/OffThreadWork.h"
#include "support/ChildProcess.h"
#include "support/MainThreadQueue.h"
#include "support/ProcessLimit.h"
#include "support/TempDir.h"

namespace tinkertent {
namespace {

using namespace std::chrono_literals;
using testsupport::ProcessLimit;

// Waits, without running the main thread's queue, until no work runs.
bool workEnds() {
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (OffThreadWork::runningCount() > 0) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A gate a worker waits at until the test opens it.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    void wait() {
        std::unique_lock lock(mutex);
        opened.wait(lock, [&] { return open; });
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
};

// A serial executor of the test's own: one thread, tasks in order; `dropAll` drops them unrun.
class SerialExecutor {
public:
    SerialExecutor() : thread_([this] { loop(); }) {}
    ~SerialExecutor() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    OffThreadWork::Executor executor() {
        return [this](std::function<void()> task) {
            {
                std::lock_guard lock(mutex_);
                tasks_.push_back(std::move(task));
            }
            wake_.notify_all();
        };
    }
    void dropAll() {
        std::deque<std::function<void()>> dropped;
        std::lock_guard lock(mutex_);
        dropped.swap(tasks_);
    }
    std::thread::id id() const { return thread_.get_id(); }
    Gate gate;  // the executor's first task waits here when `holdFirst`
    bool holdFirst = false;

private:
    void loop() {
        bool first = true;
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty()) return;
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            if (first && holdFirst) gate.wait();
            first = false;
            task();
            task = nullptr;
            lock.lock();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::thread thread_;
};

TEST(OffThreadWork, TheResultComesBackToTheMainThreadFromTheWorkersThread) {
    testsupport::MainThreadQueue main;
    OffThreadWork context("test work");
    std::thread::id workedOn, deliveredOn;
    std::optional<int> result;
    context.run(
        [&] {
            workedOn = std::this_thread::get_id();
            return 6 * 7;
        },
        [&](int value) {
            deliveredOn = std::this_thread::get_id();
            result = value;
        });
    ASSERT_TRUE(main.runUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, 42);
    EXPECT_NE(workedOn, std::this_thread::get_id());
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    ASSERT_TRUE(main.runUntil([] { return OffThreadWork::runningCount() == 0; }));
}

TEST(OffThreadWork, AContextThatGoesDropsTheResultAndTellsItsWorkSo) {
    testsupport::MainThreadQueue main;
    Gate started, release;
    std::atomic<bool> sawCancelled{false};
    bool delivered = false;
    {
        OffThreadWork context("test work");
        context.run(
            [&](const OffThreadWork::Token& token) {
                started.release();
                release.wait();
                sawCancelled = token.cancelled();
                return std::string("late");
            },
            [&](std::string) { delivered = true; });
        started.wait();
    }  // gone while its work runs
    release.release();
    ASSERT_TRUE(main.runUntil([] { return OffThreadWork::runningCount() == 0; }));
    main.runPosted();
    EXPECT_TRUE(sawCancelled);
    EXPECT_FALSE(delivered);

    // A result that has arrived but not been delivered yet goes with its context too.
    auto context = std::make_unique<OffThreadWork>("test work");
    context->run([] { return 1; }, [&](int) { delivered = true; });
    ASSERT_TRUE(workEnds());
    context.reset();
    main.runPosted();
    EXPECT_FALSE(delivered);
}

TEST(OffThreadWork, ADeliveryThatEndsItsContextStopsTheOnesAfterIt) {
    // Through the main thread's dispatcher, and asked for on the main thread where there is none
    // (the sanitizers see any look at the context after it went).
    for (const bool dispatched : {true, false}) {
        SCOPED_TRACE(dispatched ? "dispatched" : "asked for");
        std::optional<testsupport::MainThreadQueue> main;
        if (dispatched) main.emplace();
        auto context = std::make_unique<OffThreadWork>("test work");
        std::vector<int> delivered;
        // Both results are waiting when the first is delivered.
        auto token = context->token();
        token.post([&] {
            delivered.push_back(1);
            context.reset();
        });
        token.post([&] { delivered.push_back(2); });
        if (dispatched) {
            main->runPosted();
        } else {
            context->deliverArrived();
        }
        EXPECT_EQ(delivered, std::vector<int>{1});
        EXPECT_TRUE(token.cancelled());
    }
}

TEST(OffThreadWork, WorkOnASerialExecutorRunsInItsTurnAndCountsUntilItRunsOrIsDropped) {
    testsupport::MainThreadQueue main;
    SerialExecutor serial;
    serial.holdFirst = true;
    OffThreadWork context("test work");
    std::vector<std::string> order;
    std::mutex orderMutex;
    const auto note = [&](std::string what) {
        std::lock_guard lock(orderMutex);
        order.push_back(std::move(what));
    };
    serial.executor()([&] { note("a write queued before"); });
    std::thread::id ranOn;
    bool delivered = false;
    context.runOn(
        serial.executor(),
        [&] {
            ranOn = std::this_thread::get_id();
            note("the read");
        },
        [&] { delivered = true; });
    EXPECT_EQ(OffThreadWork::runningCount(), 1u);
    serial.gate.release();
    ASSERT_TRUE(main.runUntil([&] { return delivered; }));
    EXPECT_EQ(order, (std::vector<std::string>{"a write queued before", "the read"}));
    EXPECT_EQ(ranOn, serial.id());
    ASSERT_TRUE(main.runUntil([] { return OffThreadWork::runningCount() == 0; }));

    // An executor that stops without running it: it no longer counts as running.
    SerialExecutor stopped;
    stopped.holdFirst = true;
    stopped.executor()([] {});
    context.runOn(
        stopped.executor(), [] {}, [] {});
    EXPECT_EQ(OffThreadWork::runningCount(), 1u);
    stopped.dropAll();
    EXPECT_EQ(OffThreadWork::runningCount(), 0u);
    stopped.gate.release();
}

TEST(OffThreadWork, WithoutADispatcherResultsWaitForTheMainThreadToAskForThem) {
    OffThreadWork context("test work");
    std::optional<int> result;
    context.run([] { return 5; }, [&](int value) { result = value; });
    ASSERT_TRUE(workEnds());
    EXPECT_FALSE(result.has_value());
    context.deliverArrived();
    EXPECT_EQ(result, 5);
}

TEST(OffThreadWork, QuitWaitsForRunningWorkOnlyAsLongAsItIsTold) {
    testsupport::MainThreadQueue main;
    Gate stuck, quick;
    OffThreadWork::runUnowned("a call that never returns", [&] { stuck.wait(); });
    OffThreadWork::runUnowned("a warm-up", [&] { quick.wait(); });
    quick.release();
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(OffThreadWork::waitAtQuit(200ms), std::vector<std::string>{"a call that never returns"});
    EXPECT_GE(std::chrono::steady_clock::now() - before, 200ms);

    // Once it returns, nothing is left and nothing is waited for.
    stuck.release();
    EXPECT_TRUE(OffThreadWork::waitAtQuit(60s).empty());
    EXPECT_EQ(OffThreadWork::runningCount(), 0u);
}

TEST(OffThreadWork, QuitTellsAllWorkToStopAndWaitsOnlyUntilItHas) {
    testsupport::MainThreadQueue main;
    // Work that would go on for ever unless told to stop, owned and unowned.
    const auto untilCancelled = [](const OffThreadWork::Token& token) {
        while (!token.cancelled()) std::this_thread::sleep_for(1ms);
    };
    OffThreadWork context("a long scan");
    context.run(untilCancelled);
    OffThreadWork::runUnowned("a long warm-up", untilCancelled);
    ASSERT_EQ(OffThreadWork::runningCount(), 2u);
    EXPECT_TRUE(OffThreadWork::waitAtQuit(30s).empty());
    EXPECT_EQ(OffThreadWork::runningCount(), 0u);
}

TEST(OffThreadWork, AThreadTheSystemRefusesHoldsNoOneAndItsWorkRunsOnceAThreadIsFree) {
    testsupport::TempDir dir;
    const auto child =
        testsupport::runSelf("OffThreadWorkChild.UnderAProcessLimit", {"TT_OFF_THREAD_CHILD=1"}, dir / "out.txt");
    const std::string& printed = child.printed;
    ASSERT_TRUE(testsupport::passedItsOneTest(child));
    EXPECT_NE(printed.find("⚠️ The system refused a thread for work under a limit (Resource temporarily "
                           "unavailable); such work waits until a thread of the program's is free."),
              std::string::npos)
        << printed;
}

TEST(OffThreadWorkChild, UnderAProcessLimit) {
    if (std::getenv("TT_OFF_THREAD_CHILD") == nullptr) GTEST_SKIP() << "runs only as the child of another test";
    testsupport::MainThreadQueue main;
    OffThreadWork context("work under a limit");
    std::vector<int> delivered;
    const auto deliver = [&](int value) { delivered.push_back(value); };
    ProcessLimit limit;
    ASSERT_TRUE(limit.lower()) << "the limit does not bind here";

    // Refused twice before any thread was made: each call returns, and its work counts as running
    // while it waits.
    context.run([] { return 1; }, deliver);
    context.run([] { return 2; }, deliver);
    EXPECT_EQ(OffThreadWork::runningCount(), 2u);

    // The next thread the system allows runs its own work and then what waits.
    ASSERT_TRUE(limit.raise());
    context.run([] { return 3; }, deliver);
    ASSERT_TRUE(main.runUntil([&] { return delivered.size() == 3; }));
    EXPECT_EQ(delivered, (std::vector<int>{3, 1, 2}));
    ASSERT_TRUE(main.runUntil([] { return OffThreadWork::runningCount() == 0; }));

    // That thread stays for the next work; refused another while it is busy, work waits for it,
    // and work that must not wait runs at once on the thread that gave it.
    Gate busy;
    context.run(
        [&] {
            busy.wait();
            return 4;
        },
        deliver);
    ASSERT_TRUE(limit.lower());
    context.run([] { return 5; }, deliver);
    std::thread::id ranOn;
    context.run(
        [&] {
            ranOn = std::this_thread::get_id();
            return 6;
        },
        deliver, OffThreadWork::WithoutThread::runHere);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(OffThreadWork::runningCount(), 2u);
    busy.release();
    ASSERT_TRUE(main.runUntil([&] { return delivered.size() == 6; }));
    EXPECT_EQ(delivered, (std::vector<int>{3, 1, 2, 6, 4, 5}));
    ASSERT_TRUE(main.runUntil([] { return OffThreadWork::runningCount() == 0; }));

    // A quit does not wait for work that never got a thread: it is dropped unrun, and named.
    context.run([](const OffThreadWork::Token& token) {
        while (!token.cancelled()) std::this_thread::sleep_for(1ms);
    });
    bool ran = false;
    OffThreadWork dropped("work that got no thread");
    dropped.run([] { return 7; }, [&](int) { ran = true; });
    EXPECT_EQ(OffThreadWork::runningCount(), 2u);
    const auto before = std::chrono::steady_clock::now();
    std::vector<std::string> named;
    EXPECT_TRUE(OffThreadWork::waitAtQuit(30s, &named).empty());
    EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);
    EXPECT_EQ(named, std::vector<std::string>{"work that got no thread"});
    EXPECT_EQ(OffThreadWork::runningCount(), 0u);
    ASSERT_TRUE(limit.raise());
    main.runPosted();
    EXPECT_FALSE(ran);
}

TEST(OffThreadWork, WorkGivenAsAWorkerFindsNoneLeftIsNotStrandedWhenTheSystemRefusesAThread) {
    testsupport::TempDir dir;
    const auto child = testsupport::runSelf("OffThreadWorkChild.AsAWorkerFindsNoWorkLeft", {"TT_OFF_THREAD_CHILD=1"},
                                            dir / "out.txt", 120s);
    EXPECT_TRUE(testsupport::passedItsOneTest(child));
}

// The worker of the first job has looked for more work and found none; the second job is given
// then, while the system refuses every new thread (the worker still counts against the limit).
TEST(OffThreadWorkChild, AsAWorkerFindsNoWorkLeft) {
    if (std::getenv("TT_OFF_THREAD_CHILD") == nullptr) GTEST_SKIP() << "runs only as the child of another test";
    testsupport::MainThreadQueue main;
    OffThreadWork context("work given in a race");
    std::vector<int> delivered;
    const auto deliver = [&](int value) { delivered.push_back(value); };
    Gate foundNone, goOn;
    std::atomic<bool> staged{false};
    OffThreadWork::whenAWorkerFindsNoWork([&] {
        if (staged.exchange(true)) return;
        foundNone.release();
        goOn.wait();
    });
    context.run([] { return 1; }, deliver);
    foundNone.wait();
    ProcessLimit limit;
    ASSERT_TRUE(limit.lower()) << "the limit does not bind here";
    context.run([] { return 2; }, deliver);
    goOn.release();
    EXPECT_TRUE(main.runUntil([&] { return delivered.size() == 2; })) << "the second job never ran";
    EXPECT_EQ(delivered, (std::vector<int>{1, 2}));
    OffThreadWork::whenAWorkerFindsNoWork({});
}

}  // namespace
}  // namespace tinkertent
