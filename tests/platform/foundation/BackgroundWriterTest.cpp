#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/BackgroundWriter.h"

using namespace tinkertent;

namespace {

// A disk that refuses while `refuse` is set and otherwise keeps what it is given, batch by batch.
struct FakeDisk {
    std::mutex mutex;
    std::vector<std::vector<std::string>> batches;
    std::atomic<bool> refuse{false};
    std::atomic<bool> throwing{false};
    std::atomic<int> attempts{0};

    BackgroundWriter<std::string>::Progress write(const BackgroundWriter<std::string>::Batch& batch) {
        ++attempts;
        if (throwing) throw std::runtime_error("boom");
        if (refuse) return {0, Error{"disk full"}};
        std::lock_guard lock(mutex);
        auto& out = batches.emplace_back();
        for (const auto* job : batch) out.push_back(*job);
        return {batch.size(), std::nullopt};
    }
};

// Short pauses, or pauses so long that only a flush makes the next attempt.
BackgroundWriter<std::string>::Options options(std::vector<std::string>& reports, bool retryBySelf = true) {
    const auto pause = std::chrono::milliseconds(retryBySelf ? 20 : 600000);
    return {.failurePrefix = "failed: ",
            .report = [&reports](const std::string& l) { reports.push_back(l); },
            .firstRetry = pause,
            .longestRetry = 2 * pause};
}

}  // namespace

TEST(BackgroundWriter, WritesInOrderAndReportsAFailureRunOnceUntilItSucceeds) {
    FakeDisk disk;
    std::vector<std::string> reports;
    BackgroundWriter<std::string> writer([&](const auto& b) { return disk.write(b); }, options(reports));
    disk.refuse = true;
    writer.push("a");
    writer.push("b");
    auto first = writer.flush();
    ASSERT_FALSE(first.ok());
    EXPECT_EQ(first.error().message, "disk full");
    EXPECT_FALSE(writer.flush().ok());
    EXPECT_EQ(writer.waitingCount(), 2u);
    EXPECT_EQ(writer.problem(), "disk full");
    // It keeps trying by itself, with pauses, and still reports once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (disk.attempts < 6 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_GE(disk.attempts, 6);
    EXPECT_EQ(reports, std::vector<std::string>{"failed: disk full"});

    disk.refuse = false;
    writer.push("c");
    ASSERT_TRUE(writer.flush().ok());
    EXPECT_FALSE(writer.problem());
    std::vector<std::string> all;
    for (const auto& b : disk.batches) all.insert(all.end(), b.begin(), b.end());
    EXPECT_EQ(all, (std::vector<std::string>{"a", "b", "c"}));

    // A new run of failures is reported again.
    disk.refuse = true;
    writer.push("d");
    EXPECT_FALSE(writer.flush().ok());
    EXPECT_EQ(reports.size(), 2u);
}

TEST(BackgroundWriter, BatchesWhatWaitsAndReplacesAWaitingSave) {
    FakeDisk disk;
    std::vector<std::string> reports;
    disk.refuse = true;  // hold everything in the queue
    BackgroundWriter<std::string> writer([&](const auto& b) { return disk.write(b); }, options(reports, false),
                                         [](const std::deque<std::string>& q) { return q.size(); });
    writer.push("a");
    EXPECT_FALSE(writer.flush().ok());
    writer.push("b");
    writer.push("c", /*replaceWaiting=*/true);  // replaces "b", which waits
    disk.refuse = false;
    ASSERT_TRUE(writer.flush().ok());
    ASSERT_FALSE(disk.batches.empty());
    EXPECT_EQ(disk.batches.back(), (std::vector<std::string>{"a", "c"}));
}

TEST(BackgroundWriter, AThrowingWriteIsAFailureAndStoppingKeepsWhatIsLeft) {
    FakeDisk disk;
    std::vector<std::string> reports;
    auto writer =
        std::make_unique<BackgroundWriter<std::string>>([&](const auto& b) { return disk.write(b); }, options(reports));
    disk.throwing = true;
    writer->push("x");
    EXPECT_FALSE(writer->flush().ok());
    EXPECT_EQ(reports, std::vector<std::string>{"failed: boom"});
    writer->stop();
    EXPECT_FALSE(writer->flush().ok());
    std::vector<std::string> left;
    writer->forEachWaiting([&](const std::string& j) { left.push_back(j); });
    EXPECT_EQ(left, std::vector<std::string>{"x"});
}
