// The agent's value records: what their initialisers normalise, what their decoders keep as
// stored, and their exact JSON text.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "agent/AgentAction.h"
#include "agent/AgentDialogueLine.h"
#include "agent/AgentInput.h"
#include "agent/DialogueRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/JsonWriter.h"

namespace tinkertent {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

template <class T>
std::string jsonText(const T& record) {
    return writeJson(record.toJson()).value();
}

MoodDimensions moodOf(double c, double n, double j, double p) {
    MoodDimensions m;  // direct writes: no clamp
    m.confidence = c;
    m.nerves = n;
    m.joy = j;
    m.pride = p;
    return m;
}

AgentMemory memory(std::string id, AgentMemory::Tier tier = AgentMemory::Tier::immediate) {
    return AgentMemory{.id = std::move(id), .tier = tier};
}

AgentIntent valueIntent(AgentAction a, std::int64_t ticks = 1) {
    return AgentIntent::make(
        {.action = a, .target_flea_id = {}, .target_position = {}, .duration_ticks = ticks, .dialogue_hook = {}});
}

// ----- mood ------------------------------------------------------------------------------------------

TEST(MoodDimensions, ConstructorClampsLowerFirst) {
    EXPECT_EQ(MoodDimensions(-0.3, 1.7, kNaN, 0.5), moodOf(0, 1, 0, 0.5));
    EXPECT_EQ(MoodDimensions(), moodOf(0.5, 0.5, 0.5, 0.5));
}

TEST(MoodDimensions, DecayRelaxesEachDimensionWithItsHalfLife) {
    const MoodDimensions m(1, 0, 1, 0);
    const MoodDimensions d = m.decayed(90);
    EXPECT_DOUBLE_EQ(d.confidence, 0.5 + 0.5 * std::pow(2.0, -0.375));
    EXPECT_DOUBLE_EQ(d.nerves, 0.25);
    EXPECT_DOUBLE_EQ(d.joy, 0.5 + 0.5 * std::pow(2.0, -0.5));
    EXPECT_DOUBLE_EQ(d.pride, 0.5 - 0.5 * std::pow(2.0, -0.15));
    EXPECT_DOUBLE_EQ(MoodDimensions(1).decayed(240).confidence, 0.75);
    EXPECT_DOUBLE_EQ(MoodDimensions(1).decayed(480).confidence, 0.625);
    EXPECT_EQ(MoodDimensions().decayed(1e6), MoodDimensions());
}

TEST(MoodDimensions, NoDecayForATimeThatIsNotPositive) {
    const MoodDimensions outside = moodOf(3, -1, 0.2, 0.9);
    for (double t : {0.0, -5.0, kNaN}) EXPECT_EQ(outside.decayed(t), outside) << t;
}

TEST(MoodDimensions, ApplyingADeltaAroundNeutral) {
    EXPECT_DOUBLE_EQ(MoodDimensions(0.5, 0.5, 0.9).applyingDelta(MoodDimensions(0.5, 0.5, 0.8)).joy, 1);
    EXPECT_DOUBLE_EQ(MoodDimensions(0.5, 0.5, 0.1).applyingDelta(MoodDimensions(0.5, 0.5, 0.2)).joy, 0);
    const MoodDimensions m(0.3, 0.7, 0.2, 0.9);
    EXPECT_EQ(m.applyingDelta(MoodDimensions()), m);
    EXPECT_DOUBLE_EQ(moodOf(0.5, 0.5, 3, 0.5).applyingDelta(MoodDimensions()).joy, 1);
}

TEST(MoodDimensions, DecodesWithoutClamping) {
    auto m = decodeJson<MoodDimensions>(R"({"confidence":0.5,"nerves":0.5,"joy":3,"pride":0.5})");
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m->joy, 3);
    EXPECT_FALSE(decodeJson<MoodDimensions>(R"({"confidence":0.5,"nerves":0.5,"joy":3})").ok());
}

// ----- voice card, snapshot, stage ------------------------------------------------------------------------

TEST(VoiceCard, DefaultsAndJson) {
    const VoiceCard card{.flea_id = "Pip", .name = "Pip", .ambition = {}, .signature_phrase_hint = {}};
    EXPECT_TRUE(card.traits.empty());
    EXPECT_EQ(card.voice_style, "warm and steady");
    EXPECT_EQ(card.pronouns, "they/them");
    EXPECT_EQ(
        jsonText(card),
        R"({"flea_id":"Pip","name":"Pip","traits":[],"voice_style":"warm and steady","superstitions":[],"pronouns":"they\/them"})");

    auto noPronouns =
        decodeJson<VoiceCard>(R"({"flea_id":"a","name":"b","traits":[],"voice_style":"v","superstitions":[]})");
    ASSERT_TRUE(noPronouns.ok());
    EXPECT_FALSE(noPronouns->pronouns);
    EXPECT_FALSE(decodeJson<VoiceCard>(R"({"flea_id":"a","name":"b","traits":[],"superstitions":[]})").ok());
}

TEST(WorldSnapshot, MakeNormalises) {
    const ManualClock clock(Date::fromUnix(1741944413));  // 2025-03-14T09:26:53Z
    struct Case {
        double energy;
        double stored;
    };
    for (const Case c : {Case{1.5, 1}, Case{-0.2, 0}, Case{kNaN, 1}, Case{0.3, 0.3}}) {
        EXPECT_EQ(WorldSnapshot::make({.energy = c.energy}, clock).energy, c.stored) << c.energy;
    }
    const auto s = WorldSnapshot::make(
        {.active_current_act_keys = {"tightrope", "cannon", "tightrope"}, .evolved_act_count = -3}, clock);
    EXPECT_EQ(s.active_current_act_keys, (std::vector<std::string>{"cannon", "tightrope"}));
    EXPECT_EQ(s.evolved_act_count, 0);
    EXPECT_EQ(s.now_iso, "2025-03-14T09:26:53Z");
    EXPECT_EQ(
        jsonText(s),
        R"({"now_iso":"2025-03-14T09:26:53Z","time_of_day":"midday","energy":0.5,"weather":"clear","active_current_act_keys":["cannon","tightrope"],"evolved_act_count":0})");
}

TEST(WorldSnapshot, DecoderIsLenientButNotLoose) {
    const ManualClock clock(Date::fromUnix(1741944413));
    auto decode = [&](const char* text) {
        return decodeJson(text, [&](JsonValue v) { return WorldSnapshot::fromJson(v, clock); });
    };
    auto empty = decode("{}");
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(*empty, WorldSnapshot::make({}, clock));
    EXPECT_EQ(empty->now_iso, "2025-03-14T09:26:53Z");

    auto nulls = decode(R"({"energy":null,"time_of_day":null,"arc_day_index":null})");
    ASSERT_TRUE(nulls.ok());
    EXPECT_EQ(*nulls, WorldSnapshot::make({}, clock));

    auto normalised = decode(
        R"({"energy":7,"active_current_act_keys":["b","a","b"],"evolved_act_count":-4,"arc_day_index":6,"weather":"snowy"})");
    ASSERT_TRUE(normalised.ok());
    EXPECT_EQ(normalised->energy, 1);
    EXPECT_EQ(normalised->active_current_act_keys, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(normalised->evolved_act_count, 0);
    EXPECT_EQ(normalised->arc_day_index, 6);
    EXPECT_EQ(normalised->weather, AgentWeather::snowy);

    for (const char* bad : {R"({"time_of_day":"noon"})", R"({"energy":"high"})", R"({"weather":"foggy"})",
                            R"({"evolved_act_count":1.5})", R"({"active_current_act_keys":"cannon"})"}) {
        EXPECT_FALSE(decode(bad).ok()) << bad;
    }
}

TEST(StageState, KeepsItsOrderAndLeavesOutEmptyOptionals) {
    const StageState a{.nearby_flea_ids = {"Pip", "Zing"}};
    const StageState b{.nearby_flea_ids = {"Zing", "Pip"}};
    EXPECT_NE(a, b);
    EXPECT_EQ(jsonText(a), R"({"nearby_flea_ids":["Pip","Zing"]})");
    EXPECT_FALSE(decodeJson<StageState>("{}").ok());
}

// ----- memory, input, love statistics --------------------------------------------------------------------

TEST(AgentMemory, DefaultsAreWrittenAndEveryKeyIsRequired) {
    const AgentMemory m = memory("m1");
    EXPECT_EQ(jsonText(m),
              R"({"id":"m1","tier":"immediate","tone":"neutral","tags":[],"involves_player":false,"summary":""})");
    auto longTerm = decodeJson<AgentMemory>(
        R"({"id":"x","tier":"long_term","tone":"warm","tags":["a"],"involves_player":true,"summary":"s"})");
    ASSERT_TRUE(longTerm.ok());
    EXPECT_EQ(longTerm->tier, AgentMemory::Tier::long_term);
    EXPECT_FALSE(decodeJson<AgentMemory>(
                     R"({"id":"x","tier":"longterm","tone":"warm","tags":[],"involves_player":true,"summary":"s"})")
                     .ok());
    EXPECT_FALSE(
        decodeJson<AgentMemory>(R"({"id":"x","tier":"legend","tone":"warm","tags":[],"involves_player":true})").ok());
}

TEST(MemoriesByTier, FlattensInTierOrder) {
    const MemoriesByTier m{.immediate = {memory("i1"), memory("i2")}, .legend = {memory("l1")}};
    std::vector<std::string> ids;
    for (const auto& x : m.allFlattened()) ids.push_back(x.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"i1", "i2", "l1"}));
    EXPECT_TRUE(MemoriesByTier{}.allFlattened().empty());
}

TEST(AgentInput, KeepsTheNewestEightIntentsWhenBuilt) {
    const ManualClock clock;
    std::vector<AgentIntent> ten;
    for (int i = 1; i <= 10; ++i) ten.push_back(valueIntent(AgentAction::sit, i));
    const auto in =
        AgentInput::make({.voice_card = {.flea_id = "a", .name = "a"}, .recent_intents = ten, .love_stats = {}}, clock);
    ASSERT_EQ(in.recent_intents.size(), 8u);
    EXPECT_EQ(in.recent_intents.front().duration_ticks, 3);
    EXPECT_EQ(in.recent_intents.back().duration_ticks, 10);

    AgentInput all = in;
    all.recent_intents = ten;  // a direct write keeps all ten, and so does the decoder
    const std::string text = jsonText(all);
    EXPECT_EQ(text.find("love_stats"), std::string::npos);
    auto decoded = decodeJson<AgentInput>(text);
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    EXPECT_EQ(decoded->recent_intents.size(), 10u);
    EXPECT_EQ(*decoded, all);

    AgentInput other = all;
    other.memories_by_tier.recent.push_back(memory("m"));
    AgentInput changed = other;
    changed.memories_by_tier.recent.back().summary = "different";
    EXPECT_NE(other, changed);
}

TEST(AgentLoveStats, UsesCamelCaseKeys) {
    const AgentLoveStats s{.fame = 0.1, .daringIdentity = 0.2, .quietResolve = 0.5, .discipline = 1};
    EXPECT_EQ(
        jsonText(s),
        R"({"fame":0.1,"daringIdentity":0.2,"chemistry":0,"resilience":0,"wonder":0,"playfulness":0,"quietResolve":0.5,"discipline":1})");
    EXPECT_EQ(decodeJson<AgentLoveStats>(jsonText(s)).value(), s);
    auto snake = decodeJson<AgentLoveStats>(
        R"({"fame":0,"daring_identity":0,"chemistry":0,"resilience":0,"wonder":0,"playfulness":0,"quietResolve":0,"discipline":0})");
    ASSERT_FALSE(snake.ok());
    EXPECT_NE(snake.error().message.find("daringIdentity"), std::string::npos);
}

// ----- actions, intents, lines ----------------------------------------------------------------------------

TEST(AgentAction, EveryRawTextReadsBack) {
    for (AgentAction a : enumAllCases<AgentAction>()) EXPECT_EQ(enumFromName<AgentAction>(enumName(a)), a);
    EXPECT_EQ(enumAllCases<AgentAction>()[1], AgentAction::perform_signature);
    EXPECT_EQ(enumFromName<AgentAction>("perform_signature"), AgentAction::perform_signature);
    EXPECT_FALSE(enumFromName<AgentAction>("Perform_signature"));
}

TEST(AgentIntent, DurationAndJson) {
    for (std::int64_t given : {0, -5}) EXPECT_EQ(valueIntent(AgentAction::sit, given).duration_ticks, 1);
    EXPECT_EQ(valueIntent(AgentAction::sit, 3).duration_ticks, 3);

    const AgentIntent bare = AgentIntent::make(
        {.action = AgentAction::applaud, .target_flea_id = {}, .target_position = {}, .dialogue_hook = {}});
    EXPECT_EQ(
        jsonText(bare),
        R"({"action":"applaud","duration_ticks":1,"mood_delta":{"confidence":0.5,"nerves":0.5,"joy":0.5,"pride":0.5}})");
    auto zero = decodeJson<AgentIntent>(
        R"({"action":"sit","duration_ticks":0,"mood_delta":{"confidence":0.5,"nerves":0.5,"joy":0.5,"pride":0.5}})");
    ASSERT_TRUE(zero.ok());
    EXPECT_EQ(zero->duration_ticks, 0);

    const AgentIntent full =
        AgentIntent::make({.action = AgentAction::join_flea,
                           .target_flea_id = "Zing",
                           .target_position = AgentPosition(0.25, 0.75),
                           .duration_ticks = 2,
                           .mood_delta = MoodDimensions(0.6),
                           .dialogue_hook = DialogueHook("clean_success", 0.5, AgentDialogueChannel::gossip_line)});
    EXPECT_EQ(decodeJson<AgentIntent>(jsonText(full)).value(), full);

    AgentIntent otherMood = full;
    otherMood.mood_delta.joy = 0.7;
    EXPECT_NE(otherMood, full);
    EXPECT_NE(otherMood.hash(), full.hash());
}

TEST(AgentPositionAndHook, ClampUpperFirst) {
    EXPECT_EQ(AgentPosition(-0.2, 1.3), (AgentPosition(0, 1)));
    EXPECT_EQ(AgentPosition(kNaN, kNaN), (AgentPosition(1, 1)));
    EXPECT_EQ(DialogueHook("x", 1.5, AgentDialogueChannel::diary_line).importance, 1);
    EXPECT_EQ(DialogueHook("x", -1, AgentDialogueChannel::diary_line).importance, 0);
}

TEST(DialogueRequest, KeepsThreeMemoriesWhenBuiltAndAllWhenDecoded) {
    std::vector<AgentMemory> five;
    for (int i = 0; i < 5; ++i) five.push_back(memory("m" + std::to_string(i)));
    DialogueRequest r = DialogueRequest::make({.flea_id = "Pip",
                                               .voice_card = {.flea_id = "Pip", .name = "Pip"},
                                               .recent_memories = five,
                                               .outcome_kind = "clean_success",
                                               .channel = AgentDialogueChannel::thought_bubble,
                                               .seed = 0xFFFFFFFFFFFFFFFFull,
                                               .love_stats = {}});
    ASSERT_EQ(r.recent_memories.size(), 3u);
    EXPECT_EQ(r.recent_memories[2].id, "m2");

    r.recent_memories = five;
    const std::string text = jsonText(r);
    EXPECT_NE(text.find(R"("seed":18446744073709551615)"), std::string::npos);
    auto back = decodeJson<DialogueRequest>(text);
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(*back, r);

    for (const char* seed : {"-1", "1.5", "\"7\""}) {
        std::string bad = text;
        bad.replace(bad.find("18446744073709551615"), 20, seed);
        EXPECT_FALSE(decodeJson<DialogueRequest>(bad).ok()) << seed;
    }
}

TEST(AgentDialogueLine, CutsToOneHundredFortyCharacters) {
    auto line = [](std::string text) {
        return AgentDialogueLine::make({.text = std::move(text),
                                        .tone = AgentDialogueTone::cozy,
                                        .refers_to_memory_id = {},
                                        .generated_by = AgentDialogueGenerator::llm,
                                        .cache_key = "k"});
    };
    EXPECT_EQ(line(std::string(200, 'a')).text, std::string(140, 'a'));
    std::string emoji;
    for (int i = 0; i < 140; ++i) emoji += "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x94\xAC";  // woman scientist
    EXPECT_EQ(line(emoji).text, emoji);
    EXPECT_EQ(line(emoji + "!").text, emoji);

    const std::string stored =
        R"({"text":")" + std::string(200, 'b') + R"(","tone":"cozy","generated_by":"template","cache_key":"k"})";
    auto decoded = decodeJson<AgentDialogueLine>(stored);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->text.size(), 200u);
    EXPECT_EQ(decoded->generated_by, AgentDialogueGenerator::template_);
    EXPECT_EQ(jsonText(*decoded), stored);  // no refers_to_memory_id key

    std::string other = stored;
    other.replace(other.find("template"), 8, "model");
    EXPECT_FALSE(decodeJson<AgentDialogueLine>(other).ok());
}

}  // namespace
}  // namespace tinkertent
