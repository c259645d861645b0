// One narrated moment through the whole narrative pipeline, in a troupe of 100 fleas whose state
// is already full: 80 memories, 30 recent events, love statistics and last lines for every flea,
// bonds between neighbours, a day of diary. The thought goes to a real pulse suite in memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "agent/SharedStore.h"
#include "narrative/FleaNarrativeEngine.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Preferences.h"

namespace tinkertent {
namespace {

constexpr int kFleas = 100;

std::string fleaName(int i) { return "Flea" + std::to_string(i % kFleas); }

TinkertentEventRecord momentOf(int i) {
    static const TinkertentEventType kinds[] = {
        TinkertentEventType::performanceSuccess, TinkertentEventType::performanceMiss,
        TinkertentEventType::nearSuccess,        TinkertentEventType::duetMoment,
        TinkertentEventType::strangeEvent,       TinkertentEventType::signaturePerformed};
    const double x = static_cast<double>(i % 10) / 10.0;
    return TinkertentEventRecord::make({
        .id = Uuid::fromHalves(0xBE, static_cast<std::uint64_t>(i)),
        .occurredAt = Date::fromReference(8e8 + i),
        .type = kinds[i % 6],
        .primaryFlea = FleaReference{.id = std::nullopt, .name = fleaName(i)},
        .involvedFleas = {FleaReference{.id = std::nullopt, .name = fleaName(i + 1)},
                          FleaReference{.id = std::nullopt, .name = fleaName(i + 2)}},
        .act = i % 2 ? "tightrope" : "cannon",
        .rawResult =
            FleaEventResultMetrics::make({.precision = x, .daring = 1 - x, .charm = x, .heart = 0.7, .novelty = x}),
        .context =
            FleaEventContext::make({.wonder = x, .playerAttention = i % 3 ? 0.2 : 0.7, .recurrenceCount = i % 3}),
        .fact = i % 6 == 4 ? "The bell rang" : "",
    });
}

void BM_OneMomentThroughThePipeline(benchmark::State& bench) {
    const bool withPulse = bench.range(0) != 0;
    const auto dir = std::filesystem::temp_directory_path() / ("tt-narrative-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        Preferences pulse(dir / "pulse.json");
        ManualClock clock(Date::fromReference(8e8));
        MemoryGatingLog log;
        const FleaNarrativeEngine engine{FleaNarrativeEngine::Services{
            .clock = &clock,
            .gatingLog = &log,
            .calendar = TimeZone::utc,
            .recordThought =
                [&](const std::string& line, const std::string& name, Date at, TimeZone zone) {
                    if (withPulse) SharedStore::recordAgentThought(line, name, at, zone, pulse);
                },
            .newId = [] { return Uuid::random(); },
        }};
        FleaNarrativeState state;
        for (int i = 0; i < 400; ++i) {
            auto e = momentOf(i);
            e.context.playerPinned = true;  // every warm-up moment forms a memory: the store fills up
            engine.process(e, state);
        }
        int i = 400;
        for (auto _ : bench) {
            auto result = engine.process(momentOf(i++), state);
            benchmark::DoNotOptimize(result);
        }
        bench.counters["memories"] = static_cast<double>(state.memories.size());
        bench.counters["bonds"] = static_cast<double>(state.pairBonds.size());
    }
    std::filesystem::remove_all(dir);
}
// pulse:1 is the whole pipeline; pulse:0 leaves out the shared pulse write, to show the engine's own share.
BENCHMARK(BM_OneMomentThroughThePipeline)->ArgName("pulse")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tinkertent
