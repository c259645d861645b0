// The agent host as the running program drives it: the eight residents and 100 custom fleas, the
// template generator, the shared pulse and the custom-flea roster in real preferences suites (in a
// temporary configuration folder), on a manual clock.
//
// - AgentHostTick/<minutes>: one tick, after a warm-up of that many simulated minutes (20: every
//   flea's memories and the rings are full; 240: the stores are nearly full too). The tick's
//   whole work is measured: the decision log and the template lines land inside it, and so do
//   the batched stores of the pulse and the roster that fall due after it.
// - AgentHostSoak: ten simulated hours of ticks, the 3-second pick-up and the diary line, the
//   event loop run after each tick. Reports the resident memory after 1, 5 and 10 simulated
//   hours and how far it rose after the first and after the fifth hour. Every store is capped; the
//   largest, the dialogue channel store (50 lines a flea and channel), takes a few simulated hours
//   to fill with 108 fleas, after which the figure stays flat.
//
// The pulse, the roster's experience and the dialogue cache are stored in batches, as the
// program stores them, their windows closing on the manual clock.
//
// Its own main: the dialogue router wants a QCoreApplication.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "agent/SharedStore.h"
#include "dialogue/DialogueCache.h"
#include "dialogue/FleaDialogueRouter.h"
#include "dialogue/TemplateDialogueGenerator.h"
#include "flea/CustomFleaStore.h"
#include "host/TinkertentAgentHost.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/SaveThrottle.h"

namespace tinkertent {
namespace {

// Timers the bench fires itself, in steps of half a second.
class BenchTimers final : public HostTimers {
public:
    Handle repeating(double seconds, Fire fire) override {
        timers_.push_back({static_cast<std::int64_t>(seconds * 2), true, std::move(fire)});
        return timers_.size();
    }
    void once(double seconds, Fire fire) override {
        timers_.push_back({static_cast<std::int64_t>(seconds * 2), false, std::move(fire)});
    }
    void cancel(Handle) override {}

    // Fires what falls due at the n-th half second after start.
    void fire(std::int64_t n) {
        for (const auto& t : timers_) {
            if (t.repeat ? n % t.halfSeconds == 0 : n == t.halfSeconds) t.fire();
        }
    }

private:
    struct Timer {
        std::int64_t halfSeconds;
        bool repeat;
        Fire fire;
    };
    std::vector<Timer> timers_;
};

const char* const kActs[] = {"strongman", "trapeze",  "tightrope",    "unicycle",
                             "cannon",    "juggling", "firebreather", "motorcycle"};
const char* const kHats[] = {"topHat", "crown", "bowler", "propeller", "bandana", "none"};

// Work the batched stores ask to run later, run when the manual clock reaches it.
class BenchLater {
public:
    explicit BenchLater(const Clock& clock) : clock_(clock) {}

    SaveThrottle::Later later() {
        return [this](double seconds, std::function<void()> work) {
            due_.emplace(clock_.monotonicSeconds() + seconds, std::move(work));
        };
    }

    void runDue() {
        while (!due_.empty() && due_.begin()->first <= clock_.monotonicSeconds()) {
            auto work = std::move(due_.begin()->second);
            due_.erase(due_.begin());
            work();
        }
    }

private:
    const Clock& clock_;
    std::multimap<double, std::function<void()>> due_;
};

struct Rig {
    ManualClock clock{Date::fromReference(800000000)};
    BenchLater later{clock};
    Preferences prefs;
    CustomFleaStore fleas;
    std::unique_ptr<TinkertentAgentHost> host;
    BenchTimers* timers = nullptr;
    std::int64_t halfSeconds = 0;

    explicit Rig(const std::filesystem::path& folder)
        : prefs(folder / "bench-preferences.json"), fleas(prefs, clock, [](const std::string&) {}) {
        std::vector<CustomFlea> roster;
        for (int i = 0; i < 100; ++i) {
            roster.push_back(CustomFlea::make(
                {.id = Uuid::fromHalves(0xBE7C4, static_cast<std::uint64_t>(i)),
                 .name = "Flea " + std::to_string(i),
                 .hatKind = kHats[i % 6],
                 .discoveredAct = kActs[i % 8],
                 .customTraits = i % 3 == 0 ? std::vector<std::string>{"brave"} : std::vector<std::string>{},
                 .ambition = i % 4 == 0 ? std::optional<std::string>("to fly") : std::nullopt,
                 .superstitions = {"left foot first"}},
                prefs, clock));
        }
        fleas.setFleas(std::move(roster));
        auto cache = std::make_shared<DialogueCache>(std::nullopt, clock);
        auto router = std::make_shared<FleaDialogueRouter>(
            nullptr, std::make_shared<TemplateDialogueGenerator>(FleaSeason::summer), cache, false,
            FleaDialogueRouter::Collaborators{.clock = &clock,
                                              .track = [](std::string, std::optional<TelemetryProperties>) {}});
        auto ownTimers = std::make_unique<BenchTimers>();
        timers = ownTimers.get();
        host = std::make_unique<TinkertentAgentHost>(TinkertentAgentHost::Collaborators{
            .clock = &clock,
            .timers = std::move(ownTimers),
            .customFleas = &fleas,
            .preferences = &prefs,
            .dialogueCache = cache,
            .dialogueRouter = router,
            .telemetry = AgentTelemetrySink([](std::string, TelemetryProperties) {}),
            .calendar = TimeZone::utc,
            .randomIndex = [](std::size_t n) { return n / 2; },
        });
        host->start();
        SharedStore::batchStores(later.later());
        fleas.batchExperienceSaves(later.later());
        cache->batchSaves(later.later());
    }

    ~Rig() {
        // What waits is stored now, and the next rig's pulse is batched on its own clock.
        SharedStore::batchStores({});
    }

    // One tick as its timer runs it, then the batched stores that fall due.
    void tick() {
        clock.advance(0.5);
        host->tick(clock.now());
        later.runDue();
    }

    // Half a second of the program: the timers that fall due (tick, pick-up, diary), then the
    // event loop.
    void step() {
        clock.advance(0.5);
        timers->fire(++halfSeconds);
        later.runDue();
        QCoreApplication::processEvents();
    }
};

std::filesystem::path tempFolder() {
    char pattern[] = "/tmp/tt-host-bench-XXXXXX";
    return std::filesystem::path(::mkdtemp(pattern));
}

double residentMegabytes() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void AgentHostTick(benchmark::State& state) {
    const auto folder = tempFolder();
    {
        Rig rig(folder);
        // Simulated minutes of warm-up: memories and rings full, relationships formed.
        for (std::int64_t i = 0; i < state.range(0) * 120; ++i) rig.step();
        for (auto _ : state) rig.tick();
        state.counters["fleas"] = static_cast<double>(rig.host->agentScheduler().diagnostics().size());
        std::int64_t xp = 0;
        for (const auto& flea : rig.fleas.fleas()) xp += flea.xp;
        state.counters["custom_xp"] = static_cast<double>(xp);
        state.counters["pulse_bytes"] =
            static_cast<double>(SharedStore::sharedSuite().data(SharedStore::agentPulseKey).value_or(Bytes{}).size());
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(AgentHostTick)->Arg(20)->Arg(240)->Unit(benchmark::kMicrosecond);

void AgentHostSoak(benchmark::State& state) {
    const auto folder = tempFolder();
    for (auto _ : state) {
        Rig rig(folder);
        const std::int64_t ticksPerHour = 7200;
        std::vector<double> hourly;    // resident memory at the end of each simulated hour
        double highestAfterFifth = 0;  // sampled every five simulated minutes
        for (std::int64_t i = 1; i <= 10 * ticksPerHour; ++i) {
            rig.step();
            if (i % ticksPerHour == 0) hourly.push_back(residentMegabytes());
            if (i > 5 * ticksPerHour && i % 600 == 0)
                highestAfterFifth = std::max(highestAfterFifth, residentMegabytes());
        }
        state.counters["rss_1h_MB"] = hourly.at(0);
        state.counters["rss_5h_MB"] = hourly.at(4);
        state.counters["rss_10h_MB"] = hourly.at(9);
        state.counters["growth_after_1h_MB"] = *std::max_element(hourly.begin(), hourly.end()) - hourly.at(0);
        state.counters["growth_after_5h_MB"] = highestAfterFifth - hourly.at(4);
        state.counters["channel_entries"] = static_cast<double>(rig.host->channelStore().count());
        state.counters["recent_lines"] = static_cast<double>(rig.host->spokenLines().lines().size());
        state.counters["decisions_logged"] = static_cast<double>(rig.host->decisionLog().count());
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(AgentHostSoak)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tinkertent

int main(int argc, char** argv) {
    // Every preferences suite the program would open goes to a folder of the bench's own.
    const auto config = tinkertent::tempFolder();
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    (void)tinkertent::SharedStore::sharedSuite().flush();
    std::error_code ignored;
    std::filesystem::remove_all(config, ignored);
    return 0;
}
