#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/desktop/SingleInstanceLock.h"
#include "support/TempDir.h"

namespace tinkertent {
namespace {

using namespace std::chrono_literals;

TEST(SingleInstanceLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    testsupport::TempDir dir;
    const auto file = dir / "tinkertent.lock";
    std::string why;
    auto first = SingleInstanceLock::acquire(file, 0ms, &why);
    ASSERT_TRUE(first.has_value()) << why;
    auto refusal = SingleInstanceLock::Refusal::unusable;
    EXPECT_FALSE(SingleInstanceLock::acquire(file, 0ms, &why, &refusal).has_value());
    EXPECT_EQ(why, "another instance is running");
    EXPECT_EQ(refusal, SingleInstanceLock::Refusal::heldElsewhere);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    first.reset();
    EXPECT_TRUE(SingleInstanceLock::acquire(file, 0ms, &why).has_value());
}

TEST(SingleInstanceLockTest, ARelaunchWaitsForItsParentToLetGo) {
    testsupport::TempDir dir;
    const auto file = dir / "tinkertent.lock";
    auto parent = SingleInstanceLock::acquire(file, 0ms, nullptr);
    ASSERT_TRUE(parent.has_value());
    std::thread quitting([&] {
        std::this_thread::sleep_for(100ms);
        parent.reset();
    });
    std::string why;
    // The deadline is generous; the lock comes as soon as the parent lets go.
    const auto child = SingleInstanceLock::acquire(file, 30s, &why);
    quitting.join();
    EXPECT_TRUE(child.has_value()) << why;
}

TEST(SingleInstanceLockTest, ALinkPlantedInPlaceOfTheFileIsNotFollowed) {
    testsupport::TempDir dir;
    const auto target = dir / "elsewhere";
    const auto file = dir / "tinkertent.lock";
    std::filesystem::create_symlink(target, file);
    std::string why;
    auto refusal = SingleInstanceLock::Refusal::heldElsewhere;
    EXPECT_FALSE(SingleInstanceLock::acquire(file, 0ms, &why, &refusal).has_value());
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_NE(why.find("cannot open"), std::string::npos);
    EXPECT_EQ(refusal, SingleInstanceLock::Refusal::unusable);
}

TEST(SingleInstanceLockTest, AMissingFolderIsNoOtherInstance) {
    testsupport::TempDir dir;
    std::string why;
    auto refusal = SingleInstanceLock::Refusal::heldElsewhere;
    EXPECT_FALSE(SingleInstanceLock::acquire(dir / "gone" / "tinkertent.lock", 0ms, &why, &refusal).has_value());
    EXPECT_EQ(refusal, SingleInstanceLock::Refusal::unusable);
    EXPECT_NE(why.find("No such file or directory"), std::string::npos) << why;
}

}  // namespace
}  // namespace tinkertent
