// The router, the model generator and the model client together against a real model server on
// loopback.

#include <gtest/gtest.h>

#include <QTimer>

#include "DialogueFixtures.h"
#include "dialogue/FleaDialogueRouter.h"
#include "dialogue/LLMDialogueGenerator.h"
#include "dialogue/TemplateDialogueGenerator.h"
#include "platform/model/LocalModelClient.h"
#include "platform/net/HttpClient.h"
#include "support/AwaitTask.h"
#include "support/ModelServerReplies.h"
#include "support/TempPreferences.h"
#include "support/TestHttpServer.h"

namespace tinkertent {
namespace {

using Reason = FleaDialogueFallbackReason;
using testsupport::awaitTask;
using testsupport::request;
using testsupport::TestHttpServer;

constexpr const char* kPath = "/v1/chat/completions";

struct DialogueWithModelServerTest : ::testing::Test {
    TestHttpServer server;
    HttpClient http;
    testsupport::TempPreferences prefs;
    std::shared_ptr<DialogueCache> cache = std::make_shared<DialogueCache>(std::nullopt);
    std::shared_ptr<LLMDialogueGenerator> llm = std::make_shared<LLMDialogueGenerator>(
        std::make_shared<LocalModelClient>(ModelConfiguration{.baseURL = server.url("/"), .modelName = "tiny"}, &http),
        *prefs);
    FleaDialogueRouter router{llm,
                              std::make_shared<TemplateDialogueGenerator>(FleaSeason::spring),
                              cache,
                              false,
                              {.track = [](std::string, std::optional<TelemetryProperties>) {}}};

    void answers(std::string_view content, std::chrono::milliseconds delay = std::chrono::milliseconds(0)) {
        server.answer(
            "POST", kPath,
            {.body = testsupport::chatCompletion(content), .contentType = "application/json", .delay = delay});
    }
};

TEST_F(DialogueWithModelServerTest, AWellAnsweringServerGivesTheModelsLine) {
    answers(testsupport::lineRecord("Bell rang true tonight.", "Proud"));
    const auto pip = request("Pip");
    const auto result = awaitTask(router.generate(pip));
    EXPECT_EQ(result.fallbackReason, Reason::noFallbackNeeded);
    EXPECT_EQ(result.line, AgentDialogueLine::make({.text = "Bell rang true tonight.",
                                                    .tone = AgentDialogueTone::proud,
                                                    .refers_to_memory_id = std::nullopt,
                                                    .generated_by = AgentDialogueGenerator::llm,
                                                    .cache_key = DialogueCache::makeCacheKey(pip)}));
    EXPECT_EQ(cache->get(DialogueCache::makeCacheKey(pip)), result.line);
    const auto body = nlohmann::json::parse(server.requests().at(0).body);
    EXPECT_EQ(body["response_format"]["json_schema"]["name"], "LLMDialogueLineSchema");
    EXPECT_EQ(body["messages"][1]["content"], LLMDialogueGenerator::buildUserPrompt(pip));
}

TEST_F(DialogueWithModelServerTest, AnUnusableAnswerFallsBackWithItsReason) {
    const std::pair<TestHttpServer::Reply, Reason> cases[] = {
        {{.body = testsupport::chatCompletion(testsupport::lineRecord("Hup.", "grumpy"))}, Reason::llmInvalidJSON},
        {{.body = testsupport::chatCompletion(testsupport::lineRecord("Nearly a failure.", "wistful"))},
         Reason::llmBannedWord},
        {{.body = testsupport::chatCompletion("{\"text\": \"Hup.\", \"tone\": ")}, Reason::llmThrewError},
        {{.body = "<html>busy</html>"}, Reason::llmThrewError},
        {{.status = 503, .body = "loading model"}, Reason::llmThrewError},
    };
    int n = 0;
    for (const auto& [reply, reason] : cases) {
        server.answer("POST", kPath, reply);
        const auto result = awaitTask(router.generate(request("Flea" + std::to_string(n++))));
        EXPECT_EQ(result.fallbackReason, reason) << reply.body;
        EXPECT_EQ(result.line.generated_by, AgentDialogueGenerator::template_);
    }
    // Failing servers never switched the model off: every request was put to the server.
    EXPECT_EQ(server.requestCount(), std::size(cases));
    EXPECT_EQ(awaitTask(llm->availability()), FleaDialogueAvailability::available);
}

TEST_F(DialogueWithModelServerTest, ALateServerCostsOneTimeLimitAndNeverBlocksTheLoop) {
    answers(testsupport::lineRecord("Warming up.", "cozy"));
    ASSERT_EQ(awaitTask(router.generate(request("Zing"))).fallbackReason, Reason::noFallbackNeeded);

    answers(testsupport::lineRecord("Far too late.", "cozy"), std::chrono::seconds(30));
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(100);

    const auto pip = request("Pip");
    const auto started = std::chrono::steady_clock::now();
    const auto result = awaitTask(router.generate(pip));
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(result.fallbackReason, Reason::llmTimedOut);
    EXPECT_EQ(result.line.generated_by, AgentDialogueGenerator::template_);
    EXPECT_GE(waited, std::chrono::milliseconds(4900));
    // Far sooner than the server's answer, with room for a slow machine.
    EXPECT_LT(waited, std::chrono::seconds(20));
    EXPECT_GE(ticks, 10);  // the event loop kept running all the while (a blocked one ticks once at most)

    // The abandoned call does not hold up the next request, and its answer never lands in the cache.
    answers(testsupport::lineRecord("Right on time.", "brave"));
    const auto next = awaitTask(router.generate(request("Dot")), std::chrono::seconds(20));
    EXPECT_EQ(next.fallbackReason, Reason::noFallbackNeeded);
    EXPECT_EQ(next.line.text, "Right on time.");
    EXPECT_EQ(cache->get(DialogueCache::makeCacheKey(pip))->generated_by, AgentDialogueGenerator::template_);
}

TEST(DialogueWithoutModelServer, NoServerURLMeansTemplateLinesWithNoFallbackNeeded) {
    testsupport::TempPreferences prefs;
    const SettingSources none{.environment = [](const char*) { return std::optional<std::string>(); },
                              .preferences = &*prefs};
    EXPECT_EQ(LLMDialogueGenerator::makeIfConfigured(none, *prefs), nullptr);

    FleaDialogueRouter router(LLMDialogueGenerator::makeIfConfigured(none, *prefs),
                              std::make_shared<TemplateDialogueGenerator>(FleaSeason::summer), nullptr, false,
                              {.track = [](std::string, std::optional<TelemetryProperties>) {}});
    for (const auto* outcome : {"clean_success", "refusal", "juggling"}) {
        const auto result = awaitTask(router.generate(request("Pip", outcome)));
        EXPECT_EQ(result.fallbackReason, Reason::noFallbackNeeded);
        EXPECT_EQ(result.line.generated_by, AgentDialogueGenerator::template_);
        EXPECT_FALSE(result.line.text.empty());
    }

    prefs->set("TinkertentModelURL", PrefValue(std::string("http://127.0.0.1:9")));
    EXPECT_NE(LLMDialogueGenerator::makeIfConfigured(none, *prefs), nullptr);
}

}  // namespace
}  // namespace tinkertent
