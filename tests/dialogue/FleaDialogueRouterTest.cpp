#include <gtest/gtest.h>

#include "DialogueFixtures.h"
#include "FakeGenerators.h"
#include "dialogue/FleaDialogueRouter.h"
#include "support/AwaitTask.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

using Reason = FleaDialogueFallbackReason;

}  // namespace

void PrintTo(const FleaDialogueResult& r, std::ostream* os) {
    PrintTo(r.line, os);
    *os << " " << enumName(r.fallbackReason) << (r.cacheHit ? " hit" : " miss");
}

namespace {
using testsupport::awaitTask;
using testsupport::FakeGenerator;
using testsupport::line;
using testsupport::request;
using testsupport::waitUntil;

struct Tracked {
    std::string name;
    TelemetryProperties properties;
};

struct FleaDialogueRouterTest : ::testing::Test {
    ManualClock clock{Date::fromReference(700'000'000)};
    std::vector<Tracked> tracked;
    std::shared_ptr<FakeGenerator> llm = std::make_shared<FakeGenerator>();
    std::shared_ptr<FakeGenerator> templates = std::make_shared<FakeGenerator>();
    std::shared_ptr<DialogueCache> cache = std::make_shared<DialogueCache>(std::nullopt, clock);
    DialogueRequest pip = request("Pip");
    std::string key = DialogueCache::makeCacheKey(pip);

    FleaDialogueRouterTest() { templates->result = line("Bell hit clean.", key); }

    FleaDialogueRouter make(bool withModel = true, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
        return FleaDialogueRouter(withModel ? llm : nullptr, templates, cache, false,
                                  {.clock = &clock,
                                   .track =
                                       [this](std::string n, std::optional<TelemetryProperties> p) {
                                           tracked.push_back({std::move(n), p.value_or(TelemetryProperties{})});
                                       },
                                   .timeLimit = limit});
    }
};

TEST_F(FleaDialogueRouterTest, WithoutAModelTheTemplateLineIsCachedAndTheNextRequestIsAHit) {
    auto router = make(false);
    const auto first = awaitTask(router.generate(pip));
    EXPECT_EQ(first, (FleaDialogueResult{line("Bell hit clean.", key), Reason::noFallbackNeeded, false}));
    EXPECT_EQ(cache->get(key), first.line);
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(tracked[0].name, "flea_dialogue_generated");
    EXPECT_EQ(tracked[0].properties, (TelemetryProperties{{"outcome_kind", "clean_success"},
                                                          {"channel", "thought_bubble"},
                                                          {"generator", "template"},
                                                          {"latency_ms", 0},
                                                          {"cache_hit", false}}));

    templates->result = line("Something else.", key);
    const auto second = awaitTask(router.generate(pip));
    EXPECT_EQ(second, (FleaDialogueResult{first.line, Reason::noFallbackNeeded, true}));
    EXPECT_EQ(templates->calls, 1);
    ASSERT_EQ(tracked.size(), 2u);
    EXPECT_EQ(tracked[1].properties.at("cache_hit"), TelemetryValue(true));
}

TEST_F(FleaDialogueRouterTest, EachWayTheModelIsNotUsedGivesItsReason) {
    using K = DialogueGenerationError::Kind;
    struct Case {
        const char* what;
        std::function<void(FakeGenerator&, FleaDialogueRouter&)> setUp;
        Reason reason;
    };
    const auto failing = [](DialogueGeneratorError e) {
        return [e](FakeGenerator& g, FleaDialogueRouter&) { g.result = fail(e); };
    };
    const Case cases[] = {
        {"switch on", [](FakeGenerator&, FleaDialogueRouter& r) { r.setForceTemplateFallback(true); },
         Reason::forcedByDevTools},
        {"unavailable",
         [](FakeGenerator& g, FleaDialogueRouter&) { g.available = FleaDialogueAvailability::unavailable; },
         Reason::llmUnavailable},
        {"loading", [](FakeGenerator& g, FleaDialogueRouter&) { g.available = FleaDialogueAvailability::loading; },
         Reason::llmUnavailable},
        {"invalid", failing(DialogueGenerationError{K::invalidJSON}), Reason::llmInvalidJSON},
        {"banned", failing(DialogueGenerationError{K::bannedWord}), Reason::llmBannedWord},
        {"context", failing(DialogueGenerationError{K::contextWindow}), Reason::llmThrewError},
        {"provider", failing(DialogueGenerationError{K::providerError}), Reason::llmThrewError},
        {"unexpected", failing(UnexpectedDialogueError{"boom"}), Reason::llmThrewError},
    };
    for (const auto& c : cases) {
        llm = std::make_shared<FakeGenerator>();
        cache = std::make_shared<DialogueCache>(std::nullopt, clock);
        tracked.clear();
        auto router = make();
        c.setUp(*llm, router);
        const auto result = awaitTask(router.generate(pip));
        EXPECT_EQ(result, (FleaDialogueResult{line("Bell hit clean.", key), c.reason, false})) << c.what;
        EXPECT_EQ(cache->get(key), result.line) << c.what;
        ASSERT_EQ(tracked.size(), 2u) << c.what;
        EXPECT_EQ(tracked[1].name, "flea_dialogue_fallback");
        EXPECT_EQ(tracked[1].properties, (TelemetryProperties{{"outcome_kind", "clean_success"},
                                                              {"channel", "thought_bubble"},
                                                              {"reason", std::string(enumName(c.reason))}}))
            << c.what;
    }
}

TEST_F(FleaDialogueRouterTest, TheModelsLineIsValidatedAndCachedWithTheKeyTheModelGave) {
    llm->result = AgentDialogueLine{.text = std::string(150, 'a'),
                                    .tone = AgentDialogueTone::brave,
                                    .refers_to_memory_id = "m1",
                                    .generated_by = AgentDialogueGenerator::llm,
                                    .cache_key = "model's own"};
    llm->during = [this] { clock.advance(1.2345); };
    auto router = make();
    const auto result = awaitTask(router.generate(pip));
    EXPECT_EQ(result.fallbackReason, Reason::noFallbackNeeded);
    EXPECT_EQ(result.line.text, std::string(139, 'a') + "\u2026");
    EXPECT_EQ(result.line.cache_key, "model's own");
    EXPECT_EQ(result.line.refers_to_memory_id, "m1");
    EXPECT_EQ(cache->get(key), result.line);
    EXPECT_EQ(templates->calls, 0);
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(tracked[0].properties.at("generator"), TelemetryValue("llm"));
    EXPECT_EQ(tracked[0].properties.at("latency_ms"), TelemetryValue(1234));
}

TEST_F(FleaDialogueRouterTest, ALateModelIsAbandonedAtTheLimitAndItsAnswerNeverReachesTheCache) {
    llm->result = line("Too late.", key, AgentDialogueGenerator::llm);
    llm->delay = std::chrono::milliseconds(1500);
    auto router = make(true, std::chrono::milliseconds(200));
    const auto result = awaitTask(router.generate(pip));
    EXPECT_EQ(llm->finished, 0) << "the router answered before the model did";
    EXPECT_EQ(result, (FleaDialogueResult{line("Bell hit clean.", key), Reason::llmTimedOut, false}));

    ASSERT_TRUE(waitUntil([&] { return llm->finished == 1; }));
    EXPECT_TRUE(llm->sawStop);
    EXPECT_EQ(cache->get(key)->text, "Bell hit clean.");
    const auto again = awaitTask(router.generate(pip));
    EXPECT_TRUE(again.cacheHit);
    EXPECT_EQ(again.line.text, "Bell hit clean.");
}

// The model server set while the program runs: the next request asks the new generator, and a
// request already asking keeps the one it asked, whatever the router is given meanwhile.
TEST_F(FleaDialogueRouterTest, AModelGivenWhileRunningAnswersFromTheNextRequest) {
    auto router = make(false);
    EXPECT_EQ(awaitTask(router.generate(pip)).line.generated_by, AgentDialogueGenerator::template_);

    const DialogueRequest rex = request("Rex");
    llm->result = line("From the model.", DialogueCache::makeCacheKey(rex), AgentDialogueGenerator::llm);
    router.setModelGenerator(llm);
    const auto asked = awaitTask(router.generate(rex));
    EXPECT_EQ(asked, (FleaDialogueResult{*llm->result, Reason::noFallbackNeeded, false}));

    const DialogueRequest dot = request("Dot");
    llm->availabilityDelay = std::chrono::milliseconds(100);
    auto underWay = router.generate(dot);  // waits for the model's availability
    router.setModelGenerator(nullptr);
    EXPECT_EQ(awaitTask(std::move(underWay)).line.text, "From the model.");
    EXPECT_EQ(llm->calls, 2);

    const auto afterwards = awaitTask(router.generate(request("Zing")));
    EXPECT_EQ(afterwards.line.generated_by, AgentDialogueGenerator::template_);
    EXPECT_EQ(afterwards.fallbackReason, Reason::noFallbackNeeded);
    EXPECT_EQ(llm->calls, 2);
}

TEST_F(FleaDialogueRouterTest, AFailingTemplateGeneratorGivesTheStandByLine) {
    templates->result = fail(DialogueGeneratorError{UnexpectedDialogueError{"no banks"}});
    auto router = make(false);
    const auto result = awaitTask(router.generate(pip));
    EXPECT_EQ(result.line, line("...", key));
    EXPECT_EQ(cache->get(key), result.line);
}

TEST_F(FleaDialogueRouterTest, AModelLineWithNothingToSayGivesTheTemplateLine) {
    for (const char* text : {"", "  \n\t", "\u3000", "\x1b\x07\u202E"}) {
        cache = std::make_shared<DialogueCache>(std::nullopt, clock);
        llm->result = line(text, key, AgentDialogueGenerator::llm);
        auto router = make();
        const auto result = awaitTask(router.generate(pip));
        EXPECT_EQ(result, (FleaDialogueResult{line("Bell hit clean.", key), Reason::llmInvalidJSON, false})) << text;
        EXPECT_EQ(cache->get(key), result.line) << text;
    }
    // A template generator with nothing to say: the stand-by line.
    cache = std::make_shared<DialogueCache>(std::nullopt, clock);
    templates->result = line(" \x1b", key);
    auto router = make(false);
    EXPECT_EQ(awaitTask(router.generate(pip)).line, line("...", key));
}

// A line another flea is saying now is not handed out: a cached one is passed over (and the new
// line takes its place in the cache), the model's gives way to a template line and is not kept, and
// the templates are told which lines are in use.
TEST_F(FleaDialogueRouterTest, ALineAnotherFleaIsSayingIsNotHandedOut) {
    const LinesInUse said = [](std::string_view text) { return text == "Bell hit clean." || text == "Said."; };
    templates->result = line("Fresh.", key);
    {
        SCOPED_TRACE("the cache");
        cache->set(key, line("Said.", key));
        auto router = make(false);
        const auto result = awaitTask(router.generate(pip, said));
        EXPECT_EQ(result, (FleaDialogueResult{line("Fresh.", key), Reason::noFallbackNeeded, false}));
        EXPECT_EQ(cache->get(key)->text, "Fresh.");
        // Nobody saying it: the cached line as before.
        EXPECT_TRUE(awaitTask(router.generate(pip, said)).cacheHit);
    }
    {
        SCOPED_TRACE("the model");
        cache->clearAll();
        llm->result = line("Said.", key);
        auto router = make(true);
        const auto result = awaitTask(router.generate(pip, said));
        EXPECT_EQ(result, (FleaDialogueResult{line("Fresh.", key), Reason::lineInUse, false}));
        EXPECT_EQ(cache->get(key)->text, "Fresh.") << "the model's line is not kept";
        EXPECT_EQ(tracked.back().name, "flea_dialogue_fallback");
        EXPECT_EQ(tracked.back().properties.at("reason"), TelemetryValue(std::string("lineInUse")));
    }
    {
        SCOPED_TRACE("the templates");
        std::vector<bool> asked;
        templates->inUseSeen = [&](const LinesInUse& inUse) { asked.push_back(inUse && inUse("Said.")); };
        auto router = make(false);
        cache->clearAll();
        (void)awaitTask(router.generate(pip, said));
        cache->clearAll();
        (void)awaitTask(router.generate(pip));
        EXPECT_EQ(asked, (std::vector<bool>{true, false}));
    }
}

TEST(FleaDialogueRouterValidate, CleansAndCutsTextsThenBlanksBannedOnes) {
    const std::string emoji = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // one character of five code points
    const std::pair<std::string, std::string> cases[] = {
        {std::string(140, 'a'), std::string(140, 'a')},
        {std::string(141, 'a'), std::string(139, 'a') + "\u2026"},
        {std::string(139, 'a') + emoji, std::string(139, 'a') + emoji},
        {"A SKILLED leap", "..."},
        {"whatever", "..."},
        {"Broken wire", "..."},
        {std::string(150, 'x') + "fail", std::string(139, 'x') + "\u2026"},  // the banned word is cut away
        {"kill" + std::string(150, 'x'), "..."},
        // A line is one line on the stage: control and direction characters go before the checks.
        {"Hup\u2028hup\r\nhup\u202E!", "Hup hup hup!"},
        {std::string("a\x1b[31mb\0c\u0085d", 12), "a[31mbc d"},
        {"ki\x1bll the lights", "..."},
        {std::string(150, '\x07') + "bell", "bell"},  // removed characters take no room
    };
    for (const auto& [in, out] : cases) {
        auto l = line(in, "k", AgentDialogueGenerator::llm);
        l.text = in;  // past the line's own 140-character cut
        l.tone = AgentDialogueTone::electric;
        const auto v = FleaDialogueRouter::validate(l);
        EXPECT_EQ(v.text, out) << in;
        EXPECT_EQ(v.tone, AgentDialogueTone::electric);
        EXPECT_EQ(v.cache_key, "k");
        EXPECT_EQ(v.generated_by, AgentDialogueGenerator::llm);
    }
}

}  // namespace
}  // namespace tinkertent
