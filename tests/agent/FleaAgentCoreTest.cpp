// The decision core's score tables, summed and compared as a flea would meet them: a neutral flea,
// an attended one, each trait family, moods, memories, the world and love statistics, and how
// ties are broken. Generator draws quoted here come from stable_hash_golden.py.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "agent/FleaAgentCore.h"
#include "platform/foundation/Clock.h"

namespace tinkertent {
namespace {

using A = AgentAction;

AgentInput neutral(std::string id = "abc") {
    static const ManualClock clock;
    return AgentInput::make({.voice_card = {.flea_id = id, .name = id},
                             .world_snapshot = WorldSnapshot::make({}, clock),
                             .love_stats = std::nullopt},
                            clock);
}

AgentIntent coreIntent(A action) {
    return AgentIntent::make({.action = action, .target_flea_id = {}, .target_position = {}, .dialogue_hook = {}});
}

AgentMemory memoryToned(std::string tone, std::vector<std::string> tags = {}) {
    return AgentMemory{.id = "m", .tier = AgentMemory::Tier::recent, .tone = std::move(tone), .tags = std::move(tags)};
}

std::optional<double> scoreOf(const FleaAgentDecision& d, A action) {
    for (const auto& s : d.debugScores) {
        if (s.action == action) return s.score;
    }
    return std::nullopt;
}

struct Expect {
    A action;
    double score;
};

void expectScores(const AgentInput& in, const std::vector<Expect>& expected, const std::string& label) {
    const auto d = FleaAgentCore::decide(in, 0);
    for (const auto& e : expected) {
        const auto s = scoreOf(d, e.action);
        ASSERT_TRUE(s) << label << ": no candidate " << enumName(e.action);
        EXPECT_NEAR(*s, e.score, 1e-12) << label << ": " << enumName(e.action);
    }
}

// ----- the neutral flea ----------------------------------------------------------------------------

TEST(FleaAgentCore, NeutralFleaPerformsItsActAndListsNineScoresBestFirst) {
    const auto d = FleaAgentCore::decide(neutral(), 0);
    EXPECT_EQ(d.intent, AgentIntent::make({.action = A::perform_assigned_act,
                                           .target_flea_id = {},
                                           .target_position = {},
                                           .duration_ticks = 2,
                                           .mood_delta = MoodDimensions(0.55, 0.5, 0.55, 0.5),
                                           .dialogue_hook = {}}));
    const std::vector<FleaAgentDecision::DebugScore> expected{{A::perform_assigned_act, 0.4},
                                                              {A::sit, 0.1},
                                                              {A::perform_signature, 0.05},
                                                              {A::wander_to, 0.05},
                                                              {A::applaud, 0.05},
                                                              {A::refuse, 0},
                                                              {A::attempt_bit, 0},
                                                              {A::micro_story_role, -0.1},
                                                              {A::sleep, -0.15}};
    ASSERT_EQ(d.debugScores.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(d.debugScores[i].action, expected[i].action) << i;
        EXPECT_NEAR(d.debugScores[i].score, expected[i].score, 1e-12) << i;
    }
    EXPECT_EQ(FleaAgentCore::tick(neutral(), 0), d.intent);
}

TEST(FleaAgentCore, RepeatingIsPenalised) {
    auto in = neutral();
    in.recent_intents = {coreIntent(A::perform_assigned_act)};
    auto d = FleaAgentCore::decide(in, 0);
    EXPECT_NEAR(*scoreOf(d, A::perform_assigned_act), -0.6, 1e-12);
    EXPECT_EQ(d.intent.action, A::sit);

    in.recent_intents = {coreIntent(A::applaud), coreIntent(A::sit), coreIntent(A::refuse),
                         coreIntent(A::perform_assigned_act)};
    expectScores(in, {{A::perform_assigned_act, -0.6}, {A::sit, -0.2}, {A::refuse, -0.3}, {A::applaud, 0.05}},
                 "older than three intents back is forgotten");
}

TEST(FleaAgentCore, ThreeWayTieIsBrokenByTheSeededDraw) {
    auto in = neutral("abc");
    in.recent_intents = {coreIntent(A::sit), coreIntent(A::refuse), coreIntent(A::perform_assigned_act)};
    // First draws for djb2("abc") + seed, modulo 3: seed 0 -> 0, seed 1 -> 2, seed 5 -> 1.
    EXPECT_EQ(FleaAgentCore::tick(in, 0).action, A::perform_signature);
    EXPECT_EQ(FleaAgentCore::tick(in, 1).action, A::applaud);
    EXPECT_EQ(FleaAgentCore::tick(in, 5).action, A::wander_to);

    // The wander target draws from the same generator: first % 1000 / 1000 and
    // second % 100 / 1000 + 0.55, that is 345 and 35 for seed 5.
    const auto d = FleaAgentCore::decide(in, 5);
    ASSERT_TRUE(d.intent.target_position);
    EXPECT_DOUBLE_EQ(d.intent.target_position->x_norm, 0.345);
    EXPECT_DOUBLE_EQ(d.intent.target_position->y_norm, 0.585);
    EXPECT_EQ(d.intent.duration_ticks, 3);

    // With seed 0 (draws 100 and 55) a flea whose wander wins alone goes to (0.1, 0.605).
    in.recent_intents = {coreIntent(A::sit), coreIntent(A::perform_signature), coreIntent(A::perform_assigned_act)};
    in.love_stats = AgentLoveStats{.resilience = 0.4, .quietResolve = 0.5, .discipline = 0.4};
    const auto alone = FleaAgentCore::tick(in, 0);
    ASSERT_EQ(alone.action, A::wander_to);
    EXPECT_DOUBLE_EQ(alone.target_position->x_norm, 0.1);
    EXPECT_DOUBLE_EQ(alone.target_position->y_norm, 0.605);
}

TEST(FleaAgentCore, TiesAreScoresWithinOneBillionth) {
    // Quiet resolve 1 lifts sit to 0.34; discipline d puts the act at 0.18 + 0.3 d; nothing else
    // comes near. With seed 1 the draw for "abc" is odd, so a tie of the two picks sit.
    const double tieDiscipline = 0.16 / 0.3;
    struct Case {
        double gap;  // act minus sit
        A chosen;
    };
    for (const Case c :
         {Case{5e-10, A::sit}, Case{-5e-10, A::sit}, Case{2e-9, A::perform_assigned_act}, Case{-2e-9, A::sit}}) {
        auto in = neutral("abc");
        in.love_stats = AgentLoveStats{.quietResolve = 1, .discipline = tieDiscipline + c.gap / 0.3};
        const auto d = FleaAgentCore::decide(in, 1);
        EXPECT_NEAR(*scoreOf(d, A::perform_assigned_act) - *scoreOf(d, A::sit), c.gap, 1e-13);
        EXPECT_EQ(d.intent.action, c.chosen) << c.gap;
    }
}

// ----- attention, partners, rituals ----------------------------------------------------------------------

TEST(FleaAgentCore, AttendedFleaShowsOffItsSignature) {
    auto in = neutral("Pip");
    in.stage_state.player_attention_flea_id = "Pip";
    expectScores(in,
                 {{A::perform_signature, 0.9},
                  {A::perform_assigned_act, 0.7},
                  {A::attempt_bit, 0.55},
                  {A::wander_to, -0.2},
                  {A::sit, -0.3},
                  {A::sleep, -0.55},
                  {A::applaud, 0.05}},
                 "attended");
    EXPECT_EQ(FleaAgentCore::tick(in, 0).action, A::perform_signature);

    in.stage_state.player_attention_flea_id = "Zing";  // someone else in the spotlight
    EXPECT_EQ(FleaAgentCore::tick(in, 0).action, A::perform_assigned_act);
}

TEST(FleaAgentCore, PartnerIsTheFirstOtherNearbyFlea) {
    auto in = neutral("Pip");
    in.stage_state.nearby_flea_ids = {"Pip"};
    EXPECT_EQ(FleaAgentCore::decide(in, 0).debugScores.size(), 9u);

    in.stage_state.nearby_flea_ids = {"Pip", "Zing", "Nova"};
    const auto d = FleaAgentCore::decide(in, 0);
    EXPECT_EQ(d.debugScores.size(), 12u);
    expectScores(in, {{A::join_flea, 0.2}, {A::watch_flea, 0.2}, {A::initiate_duet, 0.2}}, "nearby bonus");

    in.recent_intents = {coreIntent(A::perform_assigned_act)};  // sit 0.1 < partner actions 0.2
    const auto chosen = FleaAgentCore::tick(in, 0);
    EXPECT_EQ(chosen.target_flea_id, "Zing");
    EXPECT_FALSE(chosen.target_position);
}

TEST(FleaAgentCore, RitualNeedsASuperstitionOrTheOmenistTrait) {
    auto in = neutral();
    EXPECT_FALSE(scoreOf(FleaAgentCore::decide(in, 0), A::pre_action_ritual));
    in.voice_card.traits = {"superstition_omenist"};
    EXPECT_NEAR(*scoreOf(FleaAgentCore::decide(in, 0), A::pre_action_ritual), 0.55, 1e-12);
    in.voice_card.traits = {};
    in.voice_card.superstitions = {"never on a Tuesday"};
    EXPECT_NEAR(*scoreOf(FleaAgentCore::decide(in, 0), A::pre_action_ritual), 0, 1e-12);
}

// ----- trait families ------------------------------------------------------------------------------------

TEST(FleaAgentCore, TraitTermsOfEachFamily) {
    struct Case {
        std::vector<std::string> traits;
        std::vector<Expect> scores;
    };
    const std::vector<Case> cases{
        {{"ambition_competitive"},
         {{A::perform_signature, 0.55}, {A::sit, -0.1}, {A::sleep, -0.35}, {A::attempt_bit, 0.45}}},
        {{"ambition_mellow"}, {{A::perform_signature, -0.05}, {A::sit, 0.35}, {A::sleep, 0.1}, {A::attempt_bit, -0.2}}},
        {{"ambition_curious"}, {{A::attempt_bit, 0.45}, {A::perform_signature, 0.05}, {A::sit, 0.1}}},
        {{"ambition_mellow", "ambition_competitive"},  // the first row that matches wins
         {{A::perform_signature, 0.55}, {A::sit, 0.35}, {A::attempt_bit, 0.45}}},
        {{"social_loner"}, {{A::refuse, 0.1}, {A::join_flea, -0.1}, {A::watch_flea, 0.4}, {A::initiate_duet, -0.1}}},
        {{"social_crowd"},
         {{A::refuse, -0.3},
          {A::join_flea, 0.6},
          {A::watch_flea, 0.1},
          {A::initiate_duet, 0.6},
          {A::micro_story_role, 0.1}}},
        {{"social_duet"}, {{A::join_flea, 0.6}, {A::initiate_duet, 0.6}, {A::watch_flea, 0.2}, {A::refuse, 0}}},
        {{"social_loner", "social_duet"}, {{A::join_flea, 0.6}, {A::refuse, 0.1}}},
        {{"superstition_omenist"}, {{A::pre_action_ritual, 0.55}}},
        {{"superstition_skeptic", "superstition_omenist"}, {{A::pre_action_ritual, 0.55}}},
    };
    for (const auto& c : cases) {
        auto in = neutral("Pip");
        in.voice_card.traits = c.traits;
        in.stage_state.nearby_flea_ids = {"Zing"};
        std::string label;
        for (const auto& t : c.traits) label += t + " ";
        expectScores(in, c.scores, label);
    }

    auto skeptic = neutral();
    skeptic.voice_card.traits = {"superstition_skeptic"};
    skeptic.voice_card.superstitions = {"black cats"};
    expectScores(skeptic, {{A::pre_action_ritual, -0.25}}, "skeptic with a superstition");
}

// ----- mood, memories, world, love statistics -----------------------------------------------------------

TEST(FleaAgentCore, MoodTerms) {
    struct Case {
        MoodDimensions mood;
        std::vector<Expect> scores;
    };
    const std::vector<Case> cases{
        {MoodDimensions(0.6, 0.5, 0.5, 0.7), {{A::perform_assigned_act, 0.6}, {A::perform_signature, 0.5}}},
        {MoodDimensions(0.2, 0.8, 0.5, 0.5),
         {{A::perform_assigned_act, 0.2},
          {A::perform_signature, -0.35},
          {A::refuse, 0.25},
          {A::sit, 0.55},
          {A::sleep, 0.3},
          {A::attempt_bit, -0.3},
          {A::pre_action_ritual, 0.4}}},
        {MoodDimensions(0.3, 0.5, 0.5, 0.5), {{A::sit, 0.4}, {A::refuse, 0}, {A::sleep, -0.15}}},
        {MoodDimensions(0.5, 0.4, 0.7, 0.5),
         {{A::applaud, 0.3}, {A::initiate_duet, 0.65}, {A::attempt_bit, 0.45}, {A::micro_story_role, -0.1}}},
        {MoodDimensions(0.5, 0.4, 0.5, 0.5), {{A::micro_story_role, 0.2}}},
        {MoodDimensions(0.35, 0.65, 0.65, 0.65),  // every bound is strict
         {{A::perform_assigned_act, 0.4},
          {A::perform_signature, 0.05},
          {A::refuse, 0},
          {A::applaud, 0.05},
          {A::sit, 0.1}}},
    };
    for (const auto& c : cases) {
        auto in = neutral("Pip");
        in.mood = c.mood;
        in.voice_card.superstitions = {"salt"};
        in.stage_state.nearby_flea_ids = {"Zing"};
        expectScores(in, c.scores, "mood " + std::to_string(c.mood.confidence) + "/" + std::to_string(c.mood.nerves));
    }
}

TEST(FleaAgentCore, ToneTermsReadNearAndDeepMemoriesButNeverTheSeasonTier) {
    auto in = neutral("Pip");
    in.stage_state.nearby_flea_ids = {"Zing"};
    in.voice_card.superstitions = {"salt"};
    in.memories_by_tier.immediate = {memoryToned("warm", {"tender"})};
    in.memories_by_tier.recent = {memoryToned("neutral", {"signature", "cozy", "brave"})};
    expectScores(in,
                 {{A::perform_signature, 0.5},
                  {A::join_flea, 0.45},
                  {A::initiate_duet, 0.45},
                  {A::sit, 0.4},
                  {A::pre_action_ritual, 0.3},
                  {A::micro_story_role, 0.1},
                  {A::attempt_bit, 0.25}},
                 "near tones");

    auto deep = neutral();
    deep.memories_by_tier.legend = {memoryToned("signature")};
    deep.memories_by_tier.long_term = {memoryToned("resilient", {"playful"})};  // deep: no sit or bit term
    expectScores(deep, {{A::perform_signature, 0.3}, {A::sit, 0.1}, {A::attempt_bit, 0}}, "deep tones");

    auto fallback = neutral();
    fallback.memories_by_tier.recent = {memoryToned("resilient", {"playful"})};
    expectScores(fallback, {{A::sit, 0.3}, {A::attempt_bit, 0.2}}, "second rows");

    auto season = neutral();
    season.memories_by_tier.season = {memoryToned("signature")};
    expectScores(season, {{A::perform_signature, 0.05}}, "season tier");
}

TEST(FleaAgentCore, SituationTerms) {
    const ManualClock clock;
    struct Case {
        WorldSnapshot::Init world;
        std::vector<Expect> scores;
    };
    const std::vector<Case> cases{
        {{.energy = 0.8}, {{A::perform_assigned_act, 0.65}}},
        {{.energy = 0.1}, {{A::perform_assigned_act, 0.1}}},
        {{.energy = 0.7}, {{A::perform_assigned_act, 0.4}}},
        {{.arc_day_index = 6}, {{A::perform_signature, 0.35}, {A::attempt_bit, 0.3}}},
        {{.arc_day_index = 6, .evolved_act_count = 2}, {{A::perform_signature, 0.35}}},
        {{.arc_day_index = 5, .evolved_act_count = 1}, {{A::perform_signature, 0.17}, {A::attempt_bit, 0.12}}},
        {{.time_of_day = AgentTimeOfDay::evening}, {{A::sleep, 0.2}, {A::micro_story_role, 0.3}}},
        {{.time_of_day = AgentTimeOfDay::night}, {{A::sleep, 0.4}, {A::micro_story_role, 0.3}}},
        {{.time_of_day = AgentTimeOfDay::dawn}, {{A::sleep, -0.15}, {A::micro_story_role, 0}}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto in = neutral();
        in.world_snapshot = WorldSnapshot::make(cases[i].world, clock);
        expectScores(in, cases[i].scores, "world case " + std::to_string(i));
    }
}

TEST(FleaAgentCore, LoveStatisticsPull) {
    auto in = neutral("Pip");
    in.stage_state.nearby_flea_ids = {"Zing"};
    in.voice_card.superstitions = {"salt"};
    in.love_stats = AgentLoveStats{.fame = 1,
                                   .daringIdentity = 0.7,
                                   .chemistry = 1,
                                   .resilience = 1,
                                   .wonder = 0.4,
                                   .playfulness = 0.8,
                                   .quietResolve = 0.9,
                                   .discipline = 2};
    expectScores(in,
                 {{A::perform_assigned_act, 0.4 + 0.18 - 0.08},  // discipline clamped to 1
                  {A::perform_signature, 0.35},
                  {A::refuse, -0.24},
                  {A::wander_to, 0.05 + 0.2},
                  {A::join_flea, 0.2 + 0.336},
                  {A::watch_flea, 0.2 + 0.2},
                  {A::applaud, 0.05 + 0.1},
                  {A::sit, 0.1 + 0.2},
                  {A::sleep, -0.15},
                  {A::micro_story_role, -0.1 + 0.44 * 0.5},
                  {A::attempt_bit, 0.5 * ((0.4 + (0.7 + 0.8)) / 3 - 0.4)},
                  {A::pre_action_ritual, 0}},
                 "love");
    EXPECT_EQ(FleaAgentCore::loveStatsPull(coreIntent(A::perform_signature), std::nullopt), 0);
}

TEST(FleaAgentCore, NoIntentCarriesAHookAndOnlyTheseCarryTargets) {
    auto in = neutral("Pip");
    in.stage_state.nearby_flea_ids = {"Zing"};
    in.voice_card.superstitions = {"salt"};
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
        in.mood = MoodDimensions(static_cast<double>(seed % 5) / 4, static_cast<double>(seed % 7) / 6,
                                 static_cast<double>(seed % 3) / 2);
        const auto intent = FleaAgentCore::tick(in, seed);
        EXPECT_FALSE(intent.dialogue_hook);
        EXPECT_EQ(intent.target_position.has_value(), intent.action == A::wander_to);
        const bool partnerAction =
            intent.action == A::join_flea || intent.action == A::watch_flea || intent.action == A::initiate_duet;
        EXPECT_EQ(intent.target_flea_id.has_value(), partnerAction);
    }
}

TEST(FleaAgentCore, InitiativeActionsAndToneCounts) {
    int initiative = 0;
    for (A a : enumAllCases<A>()) initiative += FleaAgentCore::isInitiativeAction(a) ? 1 : 0;
    EXPECT_EQ(initiative, 4);
    for (A a : {A::perform_signature, A::initiate_duet, A::attempt_bit, A::pre_action_ritual}) {
        EXPECT_TRUE(FleaAgentCore::isInitiativeAction(a));
    }
    const auto counts = FleaAgentCore::countTones({memoryToned("warm", {"brave", "warm"}), memoryToned("brave")});
    EXPECT_EQ(counts, (FleaAgentCore::ToneCounts{{"brave", 2}, {"warm", 2}}));
}

}  // namespace
}  // namespace tinkertent
