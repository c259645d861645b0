// Work off the main thread: its result comes back to the main thread while its context lives and
// is dropped after; a serial executor runs it in its turn; quit waits for it only so long.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/MainThread.h"
#include "platform/foundation/OffThreadWork.h"

namespace tinkertent {
namespace {

using namespace std::chrono_literals;

// The test's thread as the main thread: what is posted to it waits in a queue the test runs.
class MainQueue {
public:
    MainQueue() {
        mainthread::install([this](mainthread::Task task) {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
            posted_.notify_all();
        });
    }
    ~MainQueue() { mainthread::install({}); }

    // Runs what is posted until `done` holds; false after a generous deadline.
    bool runUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (!done()) {
            std::unique_lock lock(mutex_);
            if (!posted_.wait_until(lock, end, [&] { return !tasks_.empty(); })) return false;
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
        }
        return true;
    }
    // Runs everything posted so far.
    void runPosted() {
        while (true) {
            std::unique_lock lock(mutex_);
            if (tasks_.empty()) return;
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<mainthread::Task> tasks_;
};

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
    MainQueue main;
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
    MainQueue main;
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
    MainQueue main;
    auto context = std::make_unique<OffThreadWork>("test work");
    std::vector<int> delivered;
    // Both results are waiting when the first is delivered.
    auto token = context->token();
    token.post([&] {
        delivered.push_back(1);
        context.reset();
    });
    token.post([&] { delivered.push_back(2); });
    main.runPosted();
    EXPECT_EQ(delivered, std::vector<int>{1});
    EXPECT_TRUE(token.cancelled());
}

TEST(OffThreadWork, WorkOnASerialExecutorRunsInItsTurnAndCountsUntilItRunsOrIsDropped) {
    MainQueue main;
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
    MainQueue main;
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

}  // namespace
}  // namespace tinkertent
