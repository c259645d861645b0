// One agent step as the running program takes it: the eight residents and 100 custom fleas, each
// with a full ring of twelve memories (3 immediate, 5 recent, 4 season), all attention equal, the
// shared pulse written to a real preferences suite. Also the decision core alone on such a flea.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "agent/FleaAgentCore.h"
#include "agent/FleaAgentScheduler.h"
#include "agent/Residents.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {
namespace {

const std::vector<std::string> kTones{"warm", "brave",     "tender",    "playful",
                                      "cozy", "signature", "resilient", "neutral"};

AgentMemory memory(int i, AgentMemory::Tier tier) {
    return AgentMemory{
        .id = Uuid::fromHalves(0x1234, static_cast<std::uint64_t>(i)).toString(),
        .tier = tier,
        .tone = kTones[static_cast<std::size_t>(i) % kTones.size()],
        .tags = {"outcome_clean_success", kTones[static_cast<std::size_t>(i + 3) % kTones.size()], "act_tightrope"},
        .involves_player = i % 4 == 0,
        .summary = "Landed the tightrope crossing while the crowd held its breath, number " + std::to_string(i)};
}

MemoriesByTier fullRing() {
    MemoriesByTier m;
    int i = 0;
    for (; i < 3; ++i) m.immediate.push_back(memory(i, AgentMemory::Tier::immediate));
    for (; i < 8; ++i) m.recent.push_back(memory(i, AgentMemory::Tier::recent));
    for (; i < 12; ++i) m.season.push_back(memory(i, AgentMemory::Tier::season));
    return m;
}

VoiceCard card(const std::string& id, int i) {
    return VoiceCard{
        .flea_id = id,
        .name = "Flea " + std::to_string(i),
        .traits = {i % 2 ? "ambition_competitive" : "ambition_mellow", "social_duet", "superstition_omenist"},
        .voice_style = "theatrical",
        .ambition = "to cross the high wire blindfolded",
        .superstitions = {"never perform on an empty stomach"}};
}

std::vector<std::string> allIds() {
    std::vector<std::string> ids;
    for (const Resident& resident : Residents::rotationOrder) ids.emplace_back(resident.name);
    for (int i = 0; i < 100; ++i) ids.push_back(Uuid::fromHalves(0xABCDEF, static_cast<std::uint64_t>(i)).toString());
    return ids;
}

void SchedulerStep108Fleas(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("tt-agent-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        Preferences suite(dir / "group.json", [](const std::string&) {});
        ManualClock clock(Date::fromUnix(1741910400 + 3600));
        FleaAgentScheduler scheduler({.clock = clock,
                                      .pulseSuite = &suite,
                                      .telemetry = [](std::string, TelemetryProperties) {},
                                      .calendar = TimeZone::utc});
        const auto ids = allIds();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            scheduler.registerFlea(ids[i], card(ids[i], static_cast<int>(i)), MoodDimensions(0.6, 0.4, 0.7, 0.5),
                                   fullRing());
        }
        scheduler.updateStage(StageState{.nearby_flea_ids = {ids[0], ids[1], ids[9]}});
        // Warm up: every flea has decided at least once, so the pulse holds all 108.
        for (int i = 0; i < 60; ++i) {
            clock.advance(0.5);
            scheduler.step(clock.now());
        }
        for (auto _ : state) {
            clock.advance(0.5);
            auto ticks = scheduler.step(clock.now());
            benchmark::DoNotOptimize(ticks);
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(SchedulerStep108Fleas)->Unit(benchmark::kMicrosecond);

void DecisionCoreOneCall(benchmark::State& state) {
    const ManualClock clock;
    AgentInput input = AgentInput::make(
        {.voice_card = card("Pip", 1),
         .mood = MoodDimensions(0.6, 0.4, 0.7, 0.5),
         .memories_by_tier = fullRing(),
         .world_snapshot = WorldSnapshot::make({.time_of_day = AgentTimeOfDay::evening, .energy = 0.8}, clock),
         .stage_state = StageState{.player_attention_flea_id = "Zing", .nearby_flea_ids = {"Pip", "Zing", "Nova"}},
         .recent_intents = {},
         .love_stats = std::nullopt},
        clock);
    for (int i = 0; i < 8; ++i)
        input.recent_intents.push_back(FleaAgentCore::tick(input, static_cast<std::uint64_t>(i)));
    std::uint64_t seed = 0;
    for (auto _ : state) {
        auto decision = FleaAgentCore::decide(input, ++seed);
        benchmark::DoNotOptimize(decision);
    }
}
BENCHMARK(DecisionCoreOneCall)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace tinkertent
