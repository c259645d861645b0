#include <gtest/gtest.h>

#include <map>

#include "DialogueFixtures.h"
#include "FakeGenerators.h"
#include "dialogue/DialogueCache.h"
#include "dialogue/LLMDialogueGenerator.h"
#include "platform/foundation/DetachedTask.h"
#include "support/AwaitTask.h"
#include "support/TempPreferences.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

using Kind = DialogueGenerationError::Kind;
using testsupport::awaitTask;
using testsupport::request;
using testsupport::ScriptedModel;
using testsupport::waitUntil;

std::string answerJson(std::string_view text, std::string_view tone, std::string extra = "") {
    nlohmann::ordered_json j{{"text", text}, {"tone", tone}, {"generated_by", "me"}, {"cache_key", "mine"}};
    if (!extra.empty()) j["refers_to_memory_id"] = extra;
    return j.dump();
}

std::optional<Kind> errorKind(const DialogueGeneratorResult& r) {
    if (r) return std::nullopt;
    const auto* own = std::get_if<DialogueGenerationError>(&r.error());
    return own ? std::optional(own->kind) : std::nullopt;
}

struct LLMDialogueGeneratorTest : ::testing::Test {
    testsupport::TempPreferences prefs;
    std::shared_ptr<ScriptedModel> model = std::make_shared<ScriptedModel>();
    std::map<std::string, DialogueGeneratorResult> results;

    std::unique_ptr<LLMDialogueGenerator> make() { return std::make_unique<LLMDialogueGenerator>(model, *prefs); }

    // Starts a call that keeps its result under the request's flea id.
    void start(LLMDialogueGenerator& g, const std::string& fleaId, std::stop_token stop = {}) {
        detach([](LLMDialogueGenerator& g, std::string id, std::stop_token stop,
                  std::map<std::string, DialogueGeneratorResult>& out) -> Task<> {
            auto r = co_await g.generate(request(id), stop, {});
            out.emplace(id, std::move(r));
        }(g, fleaId, stop, results));
    }
    FleaDialogueAvailability availability(LLMDialogueGenerator& g) { return awaitTask(g.availability()); }
    bool armed() { return prefs->boolValue(LLMDialogueGenerator::armedKey); }
    bool succeeded() { return prefs->boolValue(LLMDialogueGenerator::succeededKey); }
};

TEST_F(LLMDialogueGeneratorTest, OneCallAtATimeInOrderAndANinthWaiterPushesTheOldestOut) {
    auto g = make();
    for (int i = 0; i < 10; ++i) start(*g, "f" + std::to_string(i));
    ASSERT_TRUE(waitUntil([&] { return results.contains("f1"); }));
    EXPECT_EQ(errorKind(results.at("f1")), Kind::providerError);
    EXPECT_EQ(model->calls.size(), 1u);
    EXPECT_EQ(g->waitingCount(), 8u);

    std::vector<std::string> asked;
    for (std::size_t call = 0; call < 9; ++call) {
        ASSERT_TRUE(waitUntil([&] { return model->calls.size() == call + 1; }));
        const auto& user = model->calls[call].messages.at(1).content;
        asked.push_back(user.substr(6, user.find('\n') - 6));  // "Flea: <name>"
        model->answer(call, answerJson("Hup.", "proud"));
    }
    ASSERT_TRUE(waitUntil([&] { return results.size() == 10; }));
    EXPECT_EQ(asked, (std::vector<std::string>{"f0", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9"}));
    EXPECT_EQ(results.at("f9")->text, "Hup.");
}

TEST_F(LLMDialogueGeneratorTest, AskingTheModelSendsTheInstructionsThePromptAndTheSchema) {
    auto g = make();
    start(*g, "Pip");
    ASSERT_TRUE(waitUntil([&] { return !model->calls.empty(); }));
    const auto& call = model->calls[0];
    EXPECT_EQ(call.messages,
              (std::vector<ModelMessage>{{"system", LLMDialogueGenerator::buildSystemPrompt(request("Pip"))},
                                         {"user", LLMDialogueGenerator::buildUserPrompt(request("Pip"))}}));
    ASSERT_TRUE(call.schema);
    EXPECT_EQ(call.schema->name, "LLMDialogueLineSchema");
    EXPECT_EQ(call.schema->schema, LLMDialogueLineSchema::generationSchema());
    model->answer(0, answerJson("Bell hit clean.", "PROUD", "m7"));
    ASSERT_TRUE(waitUntil([&] { return results.contains("Pip"); }));
    const auto& line = *results.at("Pip");
    EXPECT_EQ(line, AgentDialogueLine::make({.text = "Bell hit clean.",
                                             .tone = AgentDialogueTone::proud,
                                             .refers_to_memory_id = "m7",
                                             .generated_by = AgentDialogueGenerator::llm,
                                             .cache_key = DialogueCache::makeCacheKey(request("Pip"))}));
}

TEST_F(LLMDialogueGeneratorTest, TheAnswerIsCheckedBeforeItBecomesALine) {
    const std::string long141(141, 'a'), long140(140, 'b');
    struct Case {
        std::string text, tone;
        std::optional<Kind> error;
        std::string expectedText;
    };
    const Case cases[] = {
        {"Hup.", "cozy", {}, "Hup."},
        {"Hup.", "COZY", {}, "Hup."},
        {"Hup.", " cozy", Kind::invalidJSON, ""},
        {"Hup.", "grumpy", Kind::invalidJSON, ""},
        {long141, "brave", {}, std::string(139, 'a') + "\u2026"},
        {long140, "brave", {}, long140},
        {"", "tender", {}, ""},
        {"What a SKILLful leap", "proud", Kind::bannedWord, ""},
    };
    for (const auto& c : cases) {
        const auto line = LLMDialogueGenerator::lineFromAnswer(
            {.text = c.text, .tone = c.tone, .generated_by = "x", .cache_key = "y"}, request("Pip"));
        if (c.error) {
            ASSERT_FALSE(line) << c.tone << " " << c.text;
            EXPECT_EQ(line.error().kind, *c.error);
        } else {
            ASSERT_TRUE(line) << c.tone << " " << c.text;
            EXPECT_EQ(line->text, c.expectedText);
            EXPECT_EQ(line->generated_by, AgentDialogueGenerator::llm);
        }
    }
}

TEST_F(LLMDialogueGeneratorTest, FailedCallsGiveContextWindowOrProviderError) {
    auto g = make();
    const std::pair<ModelResult, Kind> cases[] = {
        {fail(ModelError{.kind = ModelError::Kind::contextWindow, .description = "exceededContextWindow: 400"}),
         Kind::contextWindow},
        {fail(ModelError{.kind = ModelError::Kind::httpFailure, .description = "model server: connection refused"}),
         Kind::providerError},
        {std::string("{\"text\": \"no closing"), Kind::providerError},
        {std::string(R"({"text":"Hup.","tone":"cozy","generated_by":"llm"})"), Kind::providerError},  // no cache_key
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string id = "case" + std::to_string(i);
        start(*g, id);
        ASSERT_TRUE(waitUntil([&] { return model->calls.size() == i + 1; }));
        model->answer(i, cases[i].first);
        ASSERT_TRUE(waitUntil([&] { return results.contains(id); }));
        EXPECT_EQ(errorKind(results.at(id)), cases[i].second) << i;
    }
}

TEST_F(LLMDialogueGeneratorTest, TheFirstCallGuardFollowsTheFirstAnswer) {
    auto g = make();
    EXPECT_EQ(availability(*g), FleaDialogueAvailability::available);
    start(*g, "first");
    ASSERT_TRUE(waitUntil([&] { return !model->calls.empty(); }));
    EXPECT_TRUE(armed());
    EXPECT_EQ(availability(*g), FleaDialogueAvailability::unavailable);
    model->answer(0, answerJson("Hup.", "sulky"));  // an unusable answer is still an answer
    ASSERT_TRUE(waitUntil([&] { return results.contains("first"); }));
    EXPECT_EQ(errorKind(results.at("first")), Kind::invalidJSON);
    EXPECT_TRUE(succeeded());
    EXPECT_FALSE(armed());
    EXPECT_EQ(availability(*g), FleaDialogueAvailability::available);

    // Once the model has answered, a later failure never arms the guard again.
    start(*g, "later");
    ASSERT_TRUE(waitUntil([&] { return model->calls.size() == 2; }));
    EXPECT_FALSE(armed());
    model->answer(1, fail(ModelError{.description = "down"}));
    ASSERT_TRUE(waitUntil([&] { return results.contains("later"); }));
    EXPECT_EQ(availability(*g), FleaDialogueAvailability::available);
}

// A first call that fails must not switch the model off for good: the next request asks again.
TEST_F(LLMDialogueGeneratorTest, AFailedFirstCallLeavesTheModelAvailable) {
    auto g = make();
    start(*g, "first");
    ASSERT_TRUE(waitUntil([&] { return !model->calls.empty(); }));
    model->answer(0, fail(ModelError{.description = "model server: connection refused"}));
    ASSERT_TRUE(waitUntil([&] { return results.contains("first"); }));
    EXPECT_FALSE(armed());
    EXPECT_FALSE(succeeded());
    EXPECT_EQ(availability(*g), FleaDialogueAvailability::available);
    EXPECT_EQ(availability(*make()), FleaDialogueAvailability::available);  // after a restart too

    start(*g, "second");
    ASSERT_TRUE(waitUntil([&] { return model->calls.size() == 2; }));
    model->answer(1, answerJson("Hup.", "cozy"));
    ASSERT_TRUE(waitUntil([&] { return results.contains("second"); }));
    EXPECT_TRUE(results.at("second"));
    EXPECT_TRUE(succeeded());
}

// A run that ended during its first call costs the next run the model, not every run after it.
TEST_F(LLMDialogueGeneratorTest, ARunThatDiedDuringTheFirstCallSitsOneRunOut) {
    prefs->set(LLMDialogueGenerator::armedKey, PrefValue(true));
    auto sittingOut = make();
    EXPECT_EQ(availability(*sittingOut), FleaDialogueAvailability::unavailable);
    EXPECT_FALSE(armed());
    EXPECT_EQ(availability(*make()), FleaDialogueAvailability::available);
}

// A generator made for another server while the program runs finds the guard armed by the call
// of the one it replaces: it waits for that call, and is not sat out.
TEST_F(LLMDialogueGeneratorTest, AGeneratorMadeWhileRunningWaitsForTheCallUnderWay) {
    prefs->set(LLMDialogueGenerator::armedKey, PrefValue(true));
    LLMDialogueGenerator replacement(model, *prefs, LLMDialogueGenerator::Made::whileRunning);
    EXPECT_TRUE(armed());
    EXPECT_EQ(availability(replacement), FleaDialogueAvailability::unavailable);
    prefs->set(LLMDialogueGenerator::armedKey, PrefValue(false));  // the other call ended
    EXPECT_EQ(availability(replacement), FleaDialogueAvailability::available);
}

TEST_F(LLMDialogueGeneratorTest, ACallerThatStopsWaitingLeavesTheQueueOrAbortsItsCall) {
    auto g = make();
    std::stop_source first, second;
    start(*g, "first", first.get_token());
    start(*g, "second", second.get_token());
    start(*g, "third");
    ASSERT_TRUE(waitUntil([&] { return model->calls.size() == 1; }));

    second.request_stop();  // waiting: leaves the queue, never reaches the model
    ASSERT_TRUE(waitUntil([&] { return results.contains("second"); }));
    EXPECT_EQ(errorKind(results.at("second")), Kind::providerError);

    first.request_stop();  // in flight: the call is aborted and the next one starts
    ASSERT_TRUE(waitUntil([&] { return model->calls.size() == 2 && results.contains("first"); }));
    EXPECT_TRUE(model->calls[0].cancellation.isCancelled());
    EXPECT_EQ(errorKind(results.at("first")), Kind::providerError);
    EXPECT_NE(model->calls[1].messages[1].content.find("Flea: third\n"), std::string::npos);
    model->answer(1, answerJson("Hup.", "cozy"));
    ASSERT_TRUE(waitUntil([&] { return results.contains("third"); }));
}

}  // namespace
}  // namespace tinkertent
