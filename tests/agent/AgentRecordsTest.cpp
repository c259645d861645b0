// The agent's records: the decision log, the dialogue channel store and the shared pulse.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "AgentTestSupport.h"
#include "agent/AgentDecisionLog.h"
#include "agent/DialogueChannelStore.h"
#include "agent/SharedStore.h"
#include "platform/foundation/JsonWriter.h"
#include "support/TempPreferences.h"

namespace tinkertent {
namespace {

using namespace agenttest;
using A = AgentAction;
using Channel = AgentDialogueChannel;

const Date T = kDay + 12 * 3600;  // noon UTC

// ----- decision log -----------------------------------------------------------------------------------

TEST(AgentDecisionLog, ChargesFromActionOutcomeAndSource) {
    AgentDecisionLog log;
    const Uuid sig = log.record("Pip", intentOf(A::perform_signature), T);
    const Uuid walk = log.record("Pip", intentOf(A::wander_to), T);
    const Uuid watch = log.record("Pip", intentOf(A::watch_flea, 1, "Zing"), T);
    auto charge = [&](const Uuid& id) {
        for (const auto& d : log.decisionsInWindow(T)) {
            if (d.id == id) return d.narrative_charge;
        }
        return -99.0;
    };
    EXPECT_DOUBLE_EQ(charge(sig), 0.4);
    EXPECT_DOUBLE_EQ(charge(walk), 0.02);
    EXPECT_DOUBLE_EQ(charge(watch), 0.1);

    struct Case {
        double importance;
        std::optional<AgentDialogueGenerator> source;
        double charge;
    };
    for (const Case c : {Case{0.8, AgentDialogueGenerator::llm, 0.9}, Case{0.8, AgentDialogueGenerator::template_, 0.8},
                         Case{1.5, AgentDialogueGenerator::llm, 1}, Case{0.8, std::nullopt, 0.8}}) {
        log.attachOutcome(sig, c.importance, c.source);
        EXPECT_DOUBLE_EQ(charge(sig), c.charge) << c.importance;
    }
    log.attachOutcome(walk, -1, std::nullopt);
    EXPECT_DOUBLE_EQ(charge(walk), -0.48);

    const auto before = log.decisionsInWindow(T);
    log.attachOutcome(Uuid::random(), 1, AgentDialogueGenerator::llm);
    EXPECT_EQ(log.decisionsInWindow(T), before);

    const auto& d = before.front();
    EXPECT_EQ(decodeJson<AgentDecision>(writeJson(d.toJson()).value()).value(), d);
}

TEST(AgentDecisionLog, HoldsTheNewest4096) {
    AgentDecisionLog log;
    const Uuid first = log.record("first", intentOf(A::sit), T);
    for (int i = 0; i < 4096; ++i) log.record("Pip", intentOf(A::sit), T + i);
    EXPECT_EQ(log.count(), 4096);
    const auto all = log.decisionsInWindow(T + 5000);
    EXPECT_EQ(all.front().flea_id, "Pip");
    EXPECT_NE(all.front().id, first);
    log.clear();
    EXPECT_EQ(log.count(), 0);
}

TEST(AgentDecisionLog, WindowAndDayQueries) {
    AgentDecisionLog log;
    const double week = 7 * 86400.0;
    log.record("edge", intentOf(A::sit), T - week);
    log.record("early", intentOf(A::sit), T - week - 1);
    log.record("now", intentOf(A::sit), T);
    log.record("later", intentOf(A::sit), T + 60);
    auto ids = [](const std::vector<AgentDecision>& list) {
        std::vector<std::string> out;
        for (const auto& d : list) out.push_back(d.flea_id);
        return out;
    };
    EXPECT_EQ(ids(log.decisionsInWindow(T)), (std::vector<std::string>{"edge", "now", "later"}));
    EXPECT_EQ(ids(log.decisionsInWindow(T, 0)), (std::vector<std::string>{"now", "later"}));
    EXPECT_EQ(ids(log.decisionsInWindow(T, -3)), ids(log.decisionsInWindow(T, 0)));  // a negative count is 0

    AgentDecisionLog days;
    days.record("midnight", intentOf(A::sit), kDay);
    days.record("noon", intentOf(A::sit), kDay + 43200);
    days.record("next midnight", intentOf(A::sit), kDay + 86400);
    days.record("yesterday", intentOf(A::sit), kDay - 1);
    EXPECT_EQ(ids(days.decisionsForDay(T, 0, TimeZone::utc)), (std::vector<std::string>{"midnight", "noon"}));
    EXPECT_EQ(ids(days.decisionsForDay(T, -1, TimeZone::utc)), (std::vector<std::string>{"yesterday"}));
    EXPECT_EQ(ids(days.decisionsForDay(kDay - 1, 1, TimeZone::utc)), (std::vector<std::string>{"midnight", "noon"}));
    EXPECT_TRUE(days.decisionsForDay(T, std::numeric_limits<std::int64_t>::min(), TimeZone::utc).empty());
}

// ----- channel store --------------------------------------------------------------------------------------

AgentDialogueLine line(std::string text, AgentDialogueGenerator by = AgentDialogueGenerator::template_) {
    return AgentDialogueLine::make({.text = std::move(text),
                                    .tone = AgentDialogueTone::playful,
                                    .refers_to_memory_id = {},
                                    .generated_by = by,
                                    .cache_key = "k"});
}

std::vector<std::string> texts(const std::vector<DialogueChannelStore::ChannelEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.line.text);
    return out;
}

TEST(DialogueChannelStore, OneGossipLineEveryFiveMinutesForTheWholeTroupe) {
    DialogueChannelStore store;
    EXPECT_TRUE(store.record("A", line("g0"), Channel::gossip_line, T));
    EXPECT_FALSE(store.record("B", line("g1"), Channel::gossip_line, T + 10));
    EXPECT_FALSE(store.record("A", line("g2"), Channel::gossip_line, T + 299));
    EXPECT_TRUE(store.record("A", line("g3"), Channel::gossip_line, T + 300));
    EXPECT_FALSE(store.record("A", line("g4"), Channel::gossip_line, T - 1000));  // before the last one
    EXPECT_EQ(store.count(), 2);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(store.record("A", line("t"), Channel::thought_bubble, T));
    store.clear();
    EXPECT_EQ(store.count(), 0);
    EXPECT_TRUE(store.record("B", line("g5"), Channel::gossip_line, T));

    DialogueChannelStore refusedDoesNotMove;
    EXPECT_TRUE(refusedDoesNotMove.record("A", line("x"), Channel::gossip_line, T));
    EXPECT_FALSE(refusedDoesNotMove.record("A", line("y"), Channel::gossip_line, T + 200));
    EXPECT_TRUE(refusedDoesNotMove.record("A", line("z"), Channel::gossip_line, T + 300));
}

TEST(DialogueChannelStore, ABucketKeepsFiftyDroppingTheFirstRecorded) {
    DialogueChannelStore store;
    store.record("A", line("oldest recorded, newest time"), Channel::thought_bubble, T + 9999);
    for (int i = 1; i < 50; ++i) store.record("A", line("t" + std::to_string(i)), Channel::thought_bubble, T + i);
    store.record("A", line("diary"), Channel::diary_line, T);
    store.record("B", line("other"), Channel::thought_bubble, T);
    store.record("A", line("t50"), Channel::thought_bubble, T + 50);
    EXPECT_EQ(store.count(), 52);
    const auto bucket = store.entries("A", Channel::thought_bubble, 100);
    ASSERT_EQ(bucket.size(), 50u);
    EXPECT_EQ(bucket.front().line.text, "t50");
    EXPECT_EQ(bucket.back().line.text, "t1");
    EXPECT_EQ(store.entries("A", Channel::diary_line).size(), 1u);
}

TEST(DialogueChannelStore, QueriesAndTheirLimits) {
    DialogueChannelStore store;
    store.record("A", line("a1"), Channel::thought_bubble, T);
    store.record("A", line("a2"), Channel::thought_bubble, T);  // same time: recording order stays
    store.record("A", line("a3"), Channel::thought_bubble, T + 5);
    store.record("B", line("b1"), Channel::post_show_line, T + 1);
    EXPECT_EQ(texts(store.entries("A", Channel::thought_bubble)), (std::vector<std::string>{"a3", "a1", "a2"}));
    EXPECT_TRUE(store.entries("A", Channel::thought_bubble, 0).empty());
    EXPECT_TRUE(store.entries("A", Channel::thought_bubble, -4).empty());  // a negative limit is 0
    EXPECT_TRUE(store.latestEntries(-1).empty());
    EXPECT_EQ(texts(store.latestEntries(2)), (std::vector<std::string>{"a3", "b1"}));
    EXPECT_EQ(store.latest("A", Channel::thought_bubble)->line.text, "a3");
    EXPECT_FALSE(store.latest("C", Channel::thought_bubble));

    DialogueChannelStore ties;
    ties.record("A", line("first"), Channel::thought_bubble, T);
    ties.record("A", line("second"), Channel::thought_bubble, T);
    EXPECT_EQ(ties.latest("A", Channel::thought_bubble)->line.text, "first");
}

TEST(DialogueChannelStore, DiaryLinesOfOneCalendarDay) {
    DialogueChannelStore store;
    store.record("A", line("late"), Channel::diary_line, kDay + 80000);
    store.record("A", line("midnight"), Channel::diary_line, kDay);
    store.record("A", line("tomorrow"), Channel::diary_line, kDay + 86400);
    store.record("A", line("thought"), Channel::thought_bubble, kDay + 100);
    store.record("B", line("other flea"), Channel::diary_line, kDay + 100);
    EXPECT_EQ(texts(store.diaryLines("A", T, TimeZone::utc)), (std::vector<std::string>{"midnight", "late"}));
}

TEST(DialogueChannelStore, RecapPutsModelLinesFirst) {
    DialogueChannelStore recap;
    const auto llm = AgentDialogueGenerator::llm;
    recap.record("A", line("llm 19 min", llm), Channel::thought_bubble, T - 19 * 60);
    recap.record("A", line("tpl 1 min"), Channel::post_show_line, T - 60);
    recap.record("B", line("tpl 21 min"), Channel::thought_bubble, T - 21 * 60);
    recap.record("B", line("llm 20 min", llm), Channel::post_show_line, T - 20 * 60);
    recap.record("B", line("llm future", llm), Channel::thought_bubble, T + 60);
    recap.record("B", line("diary", llm), Channel::diary_line, T);
    recap.record("B", line("gossip", llm), Channel::gossip_line, T);
    recap.record("C", line("tpl now"), Channel::thought_bubble, T);
    EXPECT_EQ(texts(recap.recapCandidates(T)),
              (std::vector<std::string>{"llm future", "llm 19 min", "llm 20 min", "tpl now", "tpl 1 min"}));
    EXPECT_EQ(texts(recap.recapCandidates(T, 20, 1)), (std::vector<std::string>{"llm future"}));
    EXPECT_EQ(texts(recap.recapCandidates(T, -5)), (std::vector<std::string>{"llm future", "tpl now"}));  // window 0
}

// The store keeps each flea's channel apart; its answers must be those of one list in recording
// order, trimmed by walking it, over a long mixed run with ties and lines dated out of order.
TEST(DialogueChannelStore, AnswersAsOneListInRecordingOrder) {
    struct Line {
        std::string flea;
        Channel channel;
        std::string text;
        Date at;
        AgentDialogueGenerator by;
    };
    std::vector<Line> reference;
    DialogueChannelStore store;
    const std::string fleas[] = {"A", "B", "C"};
    const Channel channels[] = {Channel::thought_bubble, Channel::diary_line, Channel::post_show_line};
    std::mt19937 pick(7);
    for (int i = 0; i < 700; ++i) {
        const Line l{fleas[pick() % 3], channels[pick() % 3], std::to_string(i), T - 3600 + 60.0 * (pick() % 90),
                     pick() % 4 == 0 ? AgentDialogueGenerator::llm : AgentDialogueGenerator::template_};
        ASSERT_TRUE(store.record(l.flea, line(l.text, l.by), l.channel, l.at));
        reference.push_back(l);
        auto inBucket = [&](const Line& o) { return o.flea == l.flea && o.channel == l.channel; };
        if (std::count_if(reference.begin(), reference.end(), inBucket) > DialogueChannelStore::perBucketCap) {
            reference.erase(std::find_if(reference.begin(), reference.end(), inBucket));
        }
    }
    ASSERT_EQ(store.count(), static_cast<std::int64_t>(reference.size()));

    auto expect = [&](const std::function<bool(const Line&)>& keep,
                      const std::function<bool(const Line&, const Line&)>& before) {
        std::vector<Line> lines;
        std::copy_if(reference.begin(), reference.end(), std::back_inserter(lines), keep);
        std::stable_sort(lines.begin(), lines.end(), before);
        std::vector<std::string> out;
        for (const auto& l : lines) out.push_back(l.text);
        return out;
    };
    auto newer = [](const Line& a, const Line& b) { return a.at > b.at; };
    EXPECT_EQ(texts(store.latestEntries(10000)), expect([](const Line&) { return true; }, newer));
    EXPECT_EQ(texts(store.recapCandidates(T, 30, 10000)),
              expect([](const Line& l) { return l.channel != Channel::diary_line && l.at >= T - 1800; },
                     [](const Line& a, const Line& b) {
                         if (a.by == b.by) return a.at > b.at;
                         return a.by == AgentDialogueGenerator::llm;
                     }));
    for (const auto& flea : fleas) {
        for (const Channel channel : channels) {
            const auto bucket = [&](const Line& l) { return l.flea == flea && l.channel == channel; };
            EXPECT_EQ(texts(store.entries(flea, channel, 100)), expect(bucket, newer));
            EXPECT_EQ(store.latest(flea, channel)->line.text, expect(bucket, newer).front());
        }
        EXPECT_EQ(texts(store.diaryLines(flea, T, TimeZone::utc)),
                  expect([&](const Line& l) { return l.flea == flea && l.channel == Channel::diary_line; },
                         [](const Line& a, const Line& b) { return a.at < b.at; }));
    }
}

// ----- shared pulse ---------------------------------------------------------------------------------------

class PulseTest : public ::testing::Test {
protected:
    void decide(const std::string& flea, bool initiative = false, Date at = T, const char* intent = "applaud") {
        SharedStore::recordAgentDecision(flea, intent, initiative, at, TimeZone::utc, *suite);
    }
    std::optional<AgentPulse> load(Date now = T) { return SharedStore::loadAgentPulse(now, TimeZone::utc, *suite); }
    void plant(const std::string& text) { suite->set(SharedStore::agentPulseKey, Bytes(text.begin(), text.end())); }

    testsupport::TempPreferences suite;
};

TEST_F(PulseTest, TheFirstDecisionOfTheDay) {
    EXPECT_FALSE(load());
    decide("Pip", true, T, "perform_signature");
    const auto p = load();
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, (AgentPulse{.topFleaName = "Pip",
                              .topFleaCount = 1,
                              .lastIntent = "perform_signature",
                              .lastIntentFleaName = "Pip",
                              .decisionCount = 1,
                              .initiativeCount = 1,
                              .updatedAt = T,
                              .perFleaDecisions = {{"Pip", 1}}}));
    const auto stored = suite->data(SharedStore::agentPulseKey);
    ASSERT_TRUE(stored);
    EXPECT_EQ(
        std::string(stored->begin(), stored->end()),
        R"({"topFleaName":"Pip","topFleaCount":1,"lastIntent":"perform_signature","lastIntentFleaName":"Pip","lastThought":"","lastThoughtFleaName":"","decisionCount":1,"initiativeCount":1,"updatedAt":763646400,"perFleaDecisions":{"Pip":1}})");
}

TEST_F(PulseTest, TheFleaThatReachesATopCountLastLeads) {
    for (int i = 0; i < 3; ++i) decide("Pip");
    for (int i = 0; i < 3; ++i) decide("Nova");
    EXPECT_EQ(load()->topFleaName, "Nova");
    decide("Pip");
    EXPECT_EQ(load()->topFleaName, "Pip");
    EXPECT_EQ(load()->topFleaCount, 4);
}

TEST_F(PulseTest, ANewDayStartsAnEmptyPulse) {
    decide("Pip");
    SharedStore::recordAgentThought("a thought", "Pip", T, TimeZone::utc, *suite);
    decide("Nova", false, T + 86400);
    auto p = load(T + 86400);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->decisionCount, 1);
    EXPECT_EQ(p->perFleaDecisions.size(), 1u);
    EXPECT_TRUE(p->lastThought.empty());
    EXPECT_FALSE(load(T + 2 * 86400));  // dated yesterday

    SharedStore::recordAgentThought("next day", "Zing", T + 2 * 86400, TimeZone::utc, *suite);
    p = load(T + 2 * 86400);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->decisionCount, 0);
    EXPECT_TRUE(p->lastIntent.empty());
    EXPECT_EQ(p->lastThought, "next day");
}

TEST_F(PulseTest, ThoughtsAreCutAndEmptyOnesChangeNothing) {
    SharedStore::recordAgentThought(std::string(200, 'x'), "Pip", T, TimeZone::utc, *suite);
    EXPECT_EQ(load()->lastThought, std::string(180, 'x'));
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
    SharedStore::recordAgentThought(family, "Pip", T, TimeZone::utc, *suite);
    EXPECT_EQ(load()->lastThought, family);
    const auto before = suite->data(SharedStore::agentPulseKey);
    SharedStore::recordAgentThought("", "Pip", T + 60, TimeZone::utc, *suite);
    EXPECT_EQ(suite->data(SharedStore::agentPulseKey), before);
}

// A thought reuses the per-flea counts as they were written; whatever wrote the pulse last, the
// stored text is the whole pulse written afresh.
TEST_F(PulseTest, EveryWriteStoresThePulseAsAWhole) {
    const auto storedText = [&] {
        const auto bytes = suite->data(SharedStore::agentPulseKey);
        return std::string(bytes->begin(), bytes->end());
    };
    const auto rewritten = [&] { return load()->toJsonText().value(); };
    decide("Pip");
    decide("Nova", true);
    SharedStore::recordAgentThought("a \"quoted\" thought", "Nova", T + 1, TimeZone::utc, *suite);
    EXPECT_EQ(storedText(), rewritten());
    SharedStore::recordAgentThought("another", "Pip", T + 2, TimeZone::utc, *suite);
    EXPECT_EQ(storedText(), rewritten());
    EXPECT_EQ(load()->perFleaDecisions, (std::map<std::string, std::int64_t>{{"Nova", 1}, {"Pip", 1}}));
    decide("Zing");
    SharedStore::recordAgentThought("third", "Zing", T + 3, TimeZone::utc, *suite);
    EXPECT_EQ(storedText(), rewritten());
    EXPECT_EQ(load()->perFleaDecisions.size(), 3u);
    // Written by another process meanwhile: nothing of ours is reused.
    plant(
        R"({"topFleaName":"Dot","topFleaCount":7,"lastIntent":"","lastIntentFleaName":"","lastThought":"","lastThoughtFleaName":"","decisionCount":7,"initiativeCount":0,"updatedAt":763646400,"perFleaDecisions":{"Dot":7}})");
    SharedStore::recordAgentThought("fourth", "Dot", T + 4, TimeZone::utc, *suite);
    EXPECT_EQ(storedText(), rewritten());
    EXPECT_EQ(load()->perFleaDecisions, (std::map<std::string, std::int64_t>{{"Dot", 7}}));
}

TEST_F(PulseTest, ADamagedRecordIsReplaced) {
    for (
        const std::string& damaged :
        {std::string("not json"), std::string(R"({"topFleaName":"Pip"})"), std::string("[]"),
         std::string(
             R"({"topFleaName":"Pip","topFleaCount":1,"lastIntent":"","lastIntentFleaName":"","lastThought":"","lastThoughtFleaName":"","decisionCount":1.5,"initiativeCount":0,"updatedAt":763646400,"perFleaDecisions":{}})")}) {
        plant(damaged);
        EXPECT_FALSE(load()) << damaged;
        decide("Pip");
        ASSERT_TRUE(load()) << damaged;
        EXPECT_EQ(load()->decisionCount, 1) << damaged;
        SharedStore::clearAgentPulse(*suite);
        EXPECT_FALSE(load());
    }
    suite->set(SharedStore::agentPulseKey, "a text, not bytes");
    decide("Pip");
    EXPECT_EQ(load()->decisionCount, 1);
}

TEST_F(PulseTest, PlantedHugeCountersStopAtTheLargestInteger) {
    plant(
        R"({"topFleaName":"Pip","topFleaCount":9223372036854775807,"lastIntent":"","lastIntentFleaName":"","lastThought":"","lastThoughtFleaName":"","decisionCount":9223372036854775807,"initiativeCount":9223372036854775807,"updatedAt":763646400,"perFleaDecisions":{"Pip":9223372036854775807}})");
    ASSERT_TRUE(load());
    decide("Pip", true);
    const auto p = load();
    ASSERT_TRUE(p);
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(p->decisionCount, kMax);
    EXPECT_EQ(p->initiativeCount, kMax);
    EXPECT_EQ(p->perFleaDecisions.at("Pip"), kMax);
    EXPECT_EQ(p->topFleaCount, kMax);
}

TEST_F(PulseTest, AnEmptyPulseOfTodayLoadsAsNothing) {
    plant(
        R"({"topFleaName":"","topFleaCount":0,"lastIntent":"","lastIntentFleaName":"","lastThought":"","lastThoughtFleaName":"","decisionCount":0,"initiativeCount":0,"updatedAt":763646400,"perFleaDecisions":{}})");
    EXPECT_FALSE(load());
}

// Batched, the pulse reaches the suite at most once a window (the windows close when the test
// says so), while this process reads and writes the newest pulse all along.
TEST_F(PulseTest, BatchedWritesStoreTheNewestPulseOnceAWindow) {
    std::vector<std::pair<double, std::function<void()>>> windows;
    struct Unbatch {
        ~Unbatch() { SharedStore::batchStores({}); }
    } unbatch;
    SharedStore::batchStores(
        [&](double seconds, std::function<void()> close) { windows.emplace_back(seconds, std::move(close)); });
    const auto closeWindow = [&] {
        auto close = std::move(windows.front().second);
        windows.erase(windows.begin());
        close();
    };
    // What another process would read.
    const auto stored = [&]() -> std::optional<AgentPulse> {
        const auto bytes = suite->data(SharedStore::agentPulseKey);
        if (!bytes) return std::nullopt;
        return decodeJson<AgentPulse>(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))
            .value();
    };

    decide("Pip");  // stored at once, opening a window
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].first, SharedStore::storeWindowSeconds);
    for (int i = 0; i < 9; ++i) decide("Nova");
    SharedStore::recordAgentThought("a thought", "Nova", T, TimeZone::utc, *suite);
    EXPECT_EQ(stored()->decisionCount, 1);
    EXPECT_EQ(load()->decisionCount, 10);
    EXPECT_EQ(load()->lastThought, "a thought");
    EXPECT_EQ(windows.size(), 1u);

    // The window closes: the newest pulse is stored and the next window opens; one with nothing
    // waiting closes without a store.
    closeWindow();
    EXPECT_EQ(stored(), load());
    EXPECT_EQ(stored()->topFleaName, "Nova");
    ASSERT_EQ(windows.size(), 1u);
    const auto before = suite->data(SharedStore::agentPulseKey);
    closeWindow();
    EXPECT_EQ(suite->data(SharedStore::agentPulseKey), before);
    EXPECT_TRUE(windows.empty());

    // A value someone else stores meanwhile wins over the waiting pulse, as it would over an
    // earlier write; so does a cleared pulse.
    decide("Pip");
    decide("Pip");
    plant(
        R"({"topFleaName":"Dot","topFleaCount":7,"lastIntent":"","lastIntentFleaName":"","lastThought":"","lastThoughtFleaName":"","decisionCount":7,"initiativeCount":0,"updatedAt":763646400,"perFleaDecisions":{"Dot":7}})");
    EXPECT_EQ(load()->topFleaName, "Dot");
    closeWindow();
    EXPECT_EQ(stored()->topFleaName, "Dot");
    decide("Pip");
    SharedStore::clearAgentPulse(*suite);
    closeWindow();
    EXPECT_FALSE(stored());
    while (!windows.empty()) closeWindow();

    // At quit, what waits is stored.
    decide("Zing");
    decide("Zing");
    EXPECT_EQ(stored()->decisionCount, 1);
    SharedStore::flushAgentPulse();
    EXPECT_EQ(stored()->decisionCount, 2);
    EXPECT_EQ(stored(), load());
}

// A write that would not encode is dropped when it is made, batched too: the writes after it
// still reach the suite when the window closes.
TEST_F(PulseTest, AWriteThatWouldNotEncodeIsDroppedWhenMade) {
    std::vector<std::function<void()>> closes;
    struct Unbatch {
        ~Unbatch() { SharedStore::batchStores({}); }
    } unbatch;
    SharedStore::batchStores([&](double, std::function<void()> close) { closes.push_back(std::move(close)); });
    decide("Pip");       // stored at once, opening a window
    decide("Bad \xff");  // not UTF-8
    decide("Pip");
    ASSERT_EQ(closes.size(), 1u);
    closes.front()();
    const auto bytes = suite->data(SharedStore::agentPulseKey);
    ASSERT_TRUE(bytes);
    const auto stored =
        decodeJson<AgentPulse>(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->perFleaDecisions, (std::map<std::string, std::int64_t>{{"Pip", 2}}));
    EXPECT_EQ(*stored, load());
}

TEST(AgentPulse, FriendlyIntents) {
    EXPECT_EQ(AgentPulse::friendlyIntent("sleep"), "resting");
    EXPECT_EQ(AgentPulse::friendlyIntent("wait_for_cue"), "waiting");
    EXPECT_EQ(AgentPulse::friendlyIntent("Sleep"), "Sleep");
    EXPECT_EQ(AgentPulse::friendlyIntent("juggle_three_pins"), "juggle three pins");
    const AgentPulse::Catalog catalog = [](std::string_view key) -> std::optional<std::string> {
        if (key == "agent_pulse.friendly_intent.sleep") return "napping";
        return std::nullopt;
    };
    EXPECT_EQ(AgentPulse::friendlyIntent("sleep", catalog), "napping");
    EXPECT_EQ(AgentPulse::friendlyIntent("sit", catalog), "sitting");
}

}  // namespace
}  // namespace tinkertent
