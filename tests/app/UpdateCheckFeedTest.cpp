#include <gtest/gtest.h>

#include <QObject>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/UpdateCheck.h"
#include "platform/net/HttpClient.h"
#include "support/TempPreferences.h"
#include "support/TestHttpServer.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

using namespace std::chrono_literals;
using testsupport::TestHttpServer;

struct Feed {
    HttpClient http;
    TestHttpServer server;
    std::vector<std::string> reports;

    std::unique_ptr<UpdateCheck> check(const std::string& path = "/dl/releases.json") {
        return std::make_unique<UpdateCheck>(UpdateCheck::Init{
            .http = &http,
            .feedURL = server.url(path),
            .report = [this](const std::string& line) { reports.push_back(line); },
        });
    }
};

// Runs one check to its end; the versions the callback received.
std::vector<std::string> runCheck(UpdateCheck& check) {
    std::vector<std::string> got;
    check.checkForUpdates([&](const std::string& v) { got.push_back(v); });
    EXPECT_TRUE(testsupport::waitUntil([&] { return check.finished(); }));
    testsupport::runEventsFor(50ms);  // nothing further may arrive
    return got;
}

TEST(UpdateCheckFeedTest, ANewerVersionReachesEveryAskerFromOneRequest) {
    Feed f;
    f.server.answer("GET", "/dl/releases.json",
                    {.body = R"({"latest": {"version": "1.5.0"}})", .contentType = "application/json", .delay = 200ms});
    auto check = f.check();
    std::vector<std::string> strip, popup, late;
    check->checkForUpdates([&](const std::string& v) { strip.push_back(v); });
    check->checkForUpdates([&](const std::string& v) { popup.push_back(v); });  // while the request runs
    EXPECT_TRUE(strip.empty()) << "the answer never comes before the call returns";
    ASSERT_TRUE(testsupport::waitUntil([&] { return check->finished(); }));
    check->checkForUpdates([&](const std::string& v) { late.push_back(v); });  // after it ended
    EXPECT_TRUE(late.empty());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !late.empty(); }));

    EXPECT_EQ(strip, std::vector<std::string>{"1.5.0"});
    EXPECT_EQ(popup, std::vector<std::string>{"1.5.0"});
    EXPECT_EQ(late, std::vector<std::string>{"1.5.0"});
    ASSERT_EQ(f.server.requestCount(), 1u);
    EXPECT_EQ(check->requestsSent(), 1);
    const auto request = f.server.requests().front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.header("User-Agent"), "Tinkertent/1.4.0");
    EXPECT_TRUE(request.body.empty());
    EXPECT_TRUE(f.reports.empty()) << "a check that ran says nothing";
}

TEST(UpdateCheckFeedTest, OnlyANewerPlainVersionFromA2xxJsonAnswerCounts) {
    struct Case {
        const char* what;
        TestHttpServer::Reply reply;
        bool reported;
    };
    std::string padded = R"({"version": "9.9.9", "notes": ")" + std::string(UpdateCheck::maxFeedBytes, 'x') + "\"}";
    const Case cases[] = {
        {"a newer version at the top level", {.body = R"({"version": "1.4.1"})"}, true},
        {"an array of releases", {.body = R"([{"version": "2.0"}, {"version": "3.0"}])"}, true},
        {"an older version", {.body = R"({"version": "1.3.9"})"}, false},
        {"the same version", {.body = R"({"latest": {"version": "1.4.0"}})"}, false},
        {"an HTML page",
         {.body = "<html><body>{\"version\": \"9.9.9\"}</body></html>", .contentType = "text/html"},
         false},
        {"an error status with a newer version in its body", {.status = 500, .body = R"({"version": "9.9.9"})"}, false},
        {"a not-found page with a newer version in its body",
         {.status = 404, .body = R"({"version": "9.9.9"})"},
         false},
        {"a body past the cap", {.body = padded}, false},
        {"a newer version that is not plain text", {.body = R"({"version": "9.9.9<img src=x>"})"}, false},
    };
    for (const auto& c : cases) {
        Feed f;
        f.server.answer("GET", "/dl/releases.json", c.reply);
        auto check = f.check();
        const auto got = runCheck(*check);
        EXPECT_EQ(!got.empty(), c.reported) << c.what;
        EXPECT_EQ(f.server.requestCount(), 1u) << c.what;
    }
}

TEST(UpdateCheckFeedTest, RedirectsAreFollowedOnlyOnTheSameHost) {
    Feed f;
    TestHttpServer elsewhere("127.0.0.2");
    elsewhere.answer("GET", "/dl/releases.json", {.body = R"({"version": "9.9.9"})"});
    f.server.redirect("GET", "/dl/releases.json", elsewhere.url("/dl/releases.json"));
    auto away = f.check();
    EXPECT_TRUE(runCheck(*away).empty());
    EXPECT_EQ(elsewhere.requestCount(), 0u) << "the other host is never asked";

    f.server.redirect("GET", "/old/releases.json", "/dl/releases.json", 301);
    f.server.answer("GET", "/dl/releases.json", {.body = R"({"version": "1.5"})"});
    auto moved = f.check("/old/releases.json");
    EXPECT_EQ(runCheck(*moved), std::vector<std::string>{"1.5"});
}

TEST(UpdateCheckFeedTest, WithNoFeedSetNoRequestIsMadeAndTheConsoleSaysSo) {
    HttpClient http;
    std::vector<std::string> reports;
    UpdateCheck check({.http = &http, .report = [&](const std::string& line) { reports.push_back(line); }});
    std::vector<std::string> got;
    check.checkForUpdates([&](const std::string& v) { got.push_back(v); });
    check.checkForUpdates([&](const std::string& v) { got.push_back(v); });
    testsupport::runEventsFor(50ms);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(check.requestsSent(), 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("TINKERTENT_UPDATE_FEED_URL"), std::string::npos) << reports[0];
}

TEST(UpdateCheckFeedTest, EachStageAsksAfterItsDelayUnlessTheUserSwitchedTheCheckOff) {
    Feed f;
    f.server.answer("GET", "/dl/releases.json", {.body = R"({"version": "1.5.0"})"});
    testsupport::TempPreferences prefs;
    const SettingSources sources{.preferences = &*prefs};

    {
        prefs->set("TinkertentCheckForUpdates", false);
        auto check = f.check();
        QObject stage;
        bool asked = false;
        check->scheduleFor(
            &stage, [&](const std::string&) { asked = true; }, sources, 20ms);
        testsupport::runEventsFor(300ms);
        EXPECT_FALSE(asked);
        EXPECT_EQ(check->requestsSent(), 0);
    }
    {
        // Any stored value but a Boolean false leaves the check on.
        prefs->set("TinkertentCheckForUpdates", std::string("no"));
        // The answer is slow enough to come after the popup is gone, however busy the machine.
        f.server.answer("GET", "/dl/releases.json", {.body = R"({"version": "1.5.0"})", .delay = 3s});
        auto check = f.check();
        QObject strip;
        auto popup = std::make_unique<QObject>();
        std::vector<std::string> shown;
        bool popupCalled = false;
        check->scheduleFor(
            &strip, [&](const std::string& v) { shown.push_back(v); }, sources, 20ms);
        check->scheduleFor(
            popup.get(), [&](const std::string&) { popupCalled = true; }, sources, 20ms);
        EXPECT_EQ(check->requestsSent(), 0) << "nothing is asked before the delay";
        ASSERT_TRUE(testsupport::waitUntil([&] { return check->requestsSent() == 1; }));
        testsupport::runEventsFor(50ms);  // both timers, due together, have fired
        popup.reset();                    // a stage that is gone before the answer is not called
        ASSERT_TRUE(testsupport::waitUntil([&] { return !shown.empty(); }));
        testsupport::runEventsFor(50ms);
        EXPECT_EQ(shown, std::vector<std::string>{"1.5.0"});
        EXPECT_FALSE(popupCalled);
        EXPECT_EQ(f.server.requestCount(), 1u);
    }
    {
        // A check that is gone before the delay has passed asks nothing and calls nobody.
        auto check = f.check();
        QObject stage;
        bool asked = false;
        check->scheduleFor(
            &stage, [&](const std::string&) { asked = true; }, sources, 20ms);
        check.reset();
        testsupport::runEventsFor(300ms);
        EXPECT_FALSE(asked);
        EXPECT_EQ(f.server.requestCount(), 1u);
    }
}

}  // namespace
}  // namespace tinkertent
