#pragma once
// The test's thread as the program's main thread where there is no Qt event loop: what is posted to
// it (MainThread.h) waits in a queue that the test runs. Made on the thread that runs the queue.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/foundation/MainThread.h"

namespace tinkertent::testsupport {

class MainThreadQueue {
public:
    MainThreadQueue() {
        mainthread::install([this](mainthread::Task task) {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
            posted_.notify_all();
        });
    }
    ~MainThreadQueue() { mainthread::install({}); }
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // Runs what is posted until `done` holds; false after a generous deadline.
    bool runUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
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

}  // namespace tinkertent::testsupport
