// The desktop's secret store, run twice by CTest: inside a private session bus with an unlocked
// secret service, and with no session bus at all (TT_NO_SECRET_SERVICE), where every operation
// must fail instead of keeping the secret anywhere else.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>

#include <filesystem>
#include <fstream>

#include "platform/keychain/Keychain.h"
#include "support/AwaitTask.h"

namespace tinkertent {
namespace {

using testsupport::awaitTask;

bool withoutService() { return std::getenv("TT_NO_SECRET_SERVICE") != nullptr; }

TEST(KeychainTest, KeepsReplacesAndRemovesASecret) {
    if (withoutService()) GTEST_SKIP() << "needs the secret service";
    Keychain keychain("tinkertent-test");
    const std::string name = "tt_test_item";

    auto missing = awaitTask(keychain.read(name));
    ASSERT_TRUE(missing.ok()) << missing.error().message;
    EXPECT_FALSE(missing->has_value());

    ASSERT_TRUE(awaitTask(keychain.write(name, "first secret")).ok());
    ASSERT_TRUE(awaitTask(keychain.write(name, "second secret")).ok());
    auto read = awaitTask(keychain.read(name));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->value_or(""), "second secret");

    // Another service's item of the same name is another secret.
    Keychain other("tinkertent-test-other");
    auto otherRead = awaitTask(other.read(name));
    ASSERT_TRUE(otherRead.ok());
    EXPECT_FALSE(otherRead->has_value());

    ASSERT_TRUE(awaitTask(keychain.remove(name)).ok());
    auto gone = awaitTask(keychain.read(name));
    ASSERT_TRUE(gone.ok());
    EXPECT_FALSE(gone->has_value());
    // Removing what is not there succeeds.
    EXPECT_TRUE(awaitTask(keychain.remove(name)).ok());
}

TEST(KeychainTest, WithoutASecretServiceEveryOperationFailsAndNothingIsWrittenToDisk) {
    if (!withoutService()) GTEST_SKIP() << "runs without the secret service";
    const auto home = std::filesystem::temp_directory_path() / ("tt-keychain-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);

    Keychain keychain("tinkertent-test", std::chrono::seconds(10));
    EXPECT_FALSE(awaitTask(keychain.write("tt_test_item", "kept nowhere")).ok());
    EXPECT_FALSE(awaitTask(keychain.read("tt_test_item")).ok());

    // No plain-text fallback file anywhere under the home folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find("kept nowhere"), std::string::npos) << entry.path();
    }
    std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace tinkertent
