#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/UpdateCheck.h"
#include "support/TempPreferences.h"

namespace tinkertent {
namespace {

TEST(UpdateCheckVersions, DottedIntegersComparedAgainstTheLocalVersion) {
    struct Case {
        const char* remote;
        bool newer;
    };
    const Case cases[] = {
        {"1.4.1", true},
        {"1.5", true},
        {"1.10.0", true},
        {"2", true},
        {"1.4", false},
        {"1.4.0", false},
        {"1.3.9", false},
        {"0.9", false},
        {"1.4.0.1", true},
        {"1.4.0.0", false},
        // A first piece that is not a number is dropped and the rest moves up: 5.0.
        {"v1.5.0", true},
        // "0-beta" is no number: 1.4.
        {"1.4.0-beta", false},
        // Empty pieces are dropped: 1.5.
        {"1..5", true},
        {"", false},
        {"...", false},
        {"+2", true},
        {"1.-5", false},
        // A piece beyond the 64-bit range is no number: 1.4.
        {"1.4.99999999999999999999", false},
        {"9223372036854775807", true},
    };
    for (const auto& c : cases) EXPECT_EQ(isNewerVersion(c.remote), c.newer) << c.remote;
    EXPECT_FALSE(isNewerVersion("1.4.0", "1.4")) << "trailing zeros do not matter either way";
    EXPECT_TRUE(isNewerVersion("-1", "-2"));
}

TEST(UpdateCheckVersions, OnlyPlainVersionTextIsComparedOrShown) {
    struct Case {
        const char* raw;
        std::optional<std::string> kept;
    };
    const Case cases[] = {
        {"1.5.0", "1.5.0"},
        {"  1.5.0\n", "1.5.0"},
        {"v2.0.0-rc.1+build_7", "v2.0.0-rc.1+build_7"},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"1.5 beta", std::nullopt},
        {"<b>9.9</b>", std::nullopt},
        {"9.9\n\nClick here", std::nullopt},
        {"9.9\xE2\x80\xAE", std::nullopt},  // a right-to-left override
        {"9.9\x1b[31m", std::nullopt},
        {"1234567890123456789012345678901234567890", "1234567890123456789012345678901234567890"},
        {"12345678901234567890123456789012345678901", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(sanitizedVersion(c.raw), c.kept) << c.raw;
}

TEST(UpdateCheckVersions, TheVersionIsFoundInEachFeedShapeInOrder) {
    struct Case {
        const char* body;
        std::optional<std::string> version;
    };
    const Case cases[] = {
        {R"({"latest": {"version": "1.6.0"}, "version": "1.5.0"})", "1.6.0"},
        {R"({"version": "1.5.0"})", "1.5.0"},
        // A "latest" whose version is a number falls back to the top level ...
        {R"({"latest": {"version": 2}, "version": "1.5.0"})", "1.5.0"},
        // ... and with nothing there either, there is no version.
        {R"({"latest": {"version": 2}})", std::nullopt},
        {R"({"latest": "1.9.0"})", std::nullopt},
        {R"([{"version": "1.5.0"}, {"version": "1.6.0"}])", "1.5.0"},
        {R"([])", std::nullopt},
        {R"([{"version": "1.5.0"}, 7])", std::nullopt},
        {R"([{"name": "x"}])", std::nullopt},
        {R"("1.5.0")", std::nullopt},
        {"<!DOCTYPE html><html><body>Not found</body></html>", std::nullopt},
        {"", std::nullopt},
        // A version that is not plain text is no version, whatever the shape.
        {R"({"latest": {"version": "<script>alert(1)</script>"}, "version": "1.5.0"})", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(versionFromFeed(c.body), c.version) << c.body;
}

TEST(UpdateCheckVersions, TheFeedAddressComesFromTheEnvironmentThenThePreferenceAndHasNoDefault) {
    testsupport::TempPreferences prefs;
    std::map<std::string, std::string> env;
    const SettingSources sources{.environment = [&](const char* name) -> std::optional<std::string> {
                                     auto it = env.find(name);
                                     return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
                                 },
                                 .preferences = &*prefs};
    EXPECT_EQ(resolvedUpdateFeedURL(sources), std::nullopt);
    prefs->set("TinkertentUpdateFeedURL", std::string("https://example.org/dl/releases.json"));
    EXPECT_EQ(resolvedUpdateFeedURL(sources), "https://example.org/dl/releases.json");
    env["TINKERTENT_UPDATE_FEED_URL"] = "https://updates.example.net/releases.json";
    EXPECT_EQ(resolvedUpdateFeedURL(sources), "https://updates.example.net/releases.json");
}

}  // namespace
}  // namespace tinkertent
