// Loading a long troupe log (read, decode, fold; its time, and the peak memory of a process that does
// only that), appending with the disk in the loop, and a quit while a bundle's merge of a million
// events is being written.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <filesystem>

#include "ChildRun.h"
#include "RealisticTroupeLog.h"
#include "troupe/store/TroupeStore.h"

using namespace tinkertent;
namespace fs = std::filesystem;

namespace {

fs::path benchDir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("tt-bench-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

struct Fixture {
    explicit Fixture(const std::string& name)
        : dir(benchDir(name)),
          clock(bench::kRealisticLogStart + 86400 * 200),
          prefs(dir / "preferences.json", [](const std::string&) {}) {}
    ~Fixture() { fs::remove_all(dir); }

    std::unique_ptr<TroupeStore> open() {
        return std::make_unique<TroupeStore>(TroupeStore::Services{prefs, clock, centre},
                                             TroupeStore::Options{dir / "Troupe", Uuid::random(), std::nullopt});
    }

    fs::path dir;
    ManualClock clock;
    Preferences prefs;
    NotificationCenter centre;
};

// The log written by another process, so this one loads it as the program does at start, not
// with a heap churned by a million appends.
void writeRealisticLogElsewhere(Fixture& f, int count) {
    const pid_t writer = ::fork();
    if (writer == 0) {
        bench::writeRealisticLog(*f.open(), count);
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(writer, &status, 0);
}

void BM_LoadMillionEventLog(benchmark::State& state) {
    Fixture f("load");
    const int count = static_cast<int>(state.range(0));
    writeRealisticLogElsewhere(f, count);
    const auto bytes = fs::file_size(f.dir / "Troupe" / "events.jsonl");
    // The most memory a fresh process holds while it loads the log, as the program does at start.
    const auto alone = bench::runInChild([&]() -> std::optional<std::vector<double>> {
        const auto start = std::chrono::steady_clock::now();
        auto store = f.open();
        if (store->snapshot().eventCount != count) return std::nullopt;
        return std::vector<double>{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
    });
    if (!alone) state.SkipWithError("the load in a process of its own failed");
    for (auto _ : state) {
        auto store = f.open();  // reads, decodes and folds the whole log
        benchmark::DoNotOptimize(store->snapshot().eventCount);
        if (store->snapshot().eventCount != count) state.SkipWithError("not every event was loaded");
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    if (alone) {
        state.counters["peak_MiB"] = alone->peakMiB;
        state.counters["fresh_process_s"] = alone->figures.at(0);
    }
}
BENCHMARK(BM_LoadMillionEventLog)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// An event from another computer a few seconds older than this computer's latest (as a pull brings
// them while the user types), on a long troupe, then the snapshot read as the roster follower reads
// it after a page: the main thread's time for each.
void BM_TakeInOlderEventOnLongTroupe(benchmark::State& state) {
    Fixture f("older");
    writeRealisticLogElsewhere(f, static_cast<int>(state.range(0)));
    auto store = f.open();
    const Uuid other = Uuid::random();
    Date latest = *store->snapshot().lastEventTs;
    for (auto _ : state) {
        latest = latest + 5;
        (void)store->appendKind(TroupePayload::xpEarned(std::nullopt, 1, TroupeXPSource::click), latest);
        (void)store->append(
            TroupeEvent::make({.id = Uuid::random(),
                               .payload = TroupePayload::xpEarned(std::nullopt, 1, TroupeXPSource::click),
                               .ts = latest - 3,
                               .deviceId = other}));
        benchmark::DoNotOptimize(store->snapshot().fleas.size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TakeInOlderEventOnLongTroupe)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each event waits for its own fsync: the slowest way to use the log.
void BM_AppendEachSynced(benchmark::State& state) {
    Fixture f("append-each");
    auto store = f.open();
    const Uuid flea = Uuid::random();
    for (auto _ : state) {
        (void)store->appendKind(TroupePayload::xpEarned(flea, 1, TroupeXPSource::click));
        (void)store->flush();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendEachSynced)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Appends as the program makes them: the caller never waits, the worker groups what queued up.
void BM_AppendGroupCommit(benchmark::State& state) {
    Fixture f("append-group");
    auto store = f.open();
    const Uuid flea = Uuid::random();
    const int burst = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < burst; ++i) {
            (void)store->appendKind(TroupePayload::xpEarned(flea, 1, TroupeXPSource::click));
        }
        (void)store->flush();
    }
    state.SetItemsProcessed(state.iterations() * burst);
}
BENCHMARK(BM_AppendGroupCommit)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A bundle's merge of 1,000,001 events, and the program quitting while the log writes it: the time
// from the quit's word to the store until its flush is done, the merge given up and the log as it
// was (the whole merge's time, left alone, beside it).
void BM_QuitDuringMillionEventMerge(benchmark::State& state) {
    constexpr int kCount = 1'000'001;
    const Uuid flea = Uuid::random();
    const Uuid device = Uuid::random();
    const auto offered = [&](Fixture& f, TroupeStore& store) {
        auto intake = store.beginIntake();
        const Date now = f.clock.now();
        for (int i = 0; i < kCount; ++i) {
            (void)intake->offer(TroupeEvent::make({.id = Uuid::random(),
                                                   .payload = TroupePayload::xpEarned(flea, 1, TroupeXPSource::click),
                                                   .ts = now - 0.1 * (kCount - i),
                                                   .deviceId = device}));
        }
        return intake;
    };
    using Kind = TroupeStore::IntakeNews::Kind;
    const auto seconds = [](auto since) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    };
    double wholeSeconds = 0;
    {
        Fixture f("merge-whole");
        auto store = f.open();
        auto intake = offered(f, *store);
        const auto start = std::chrono::steady_clock::now();
        std::optional<Kind> told;
        (void)store->takeIn(std::move(intake), [&](const TroupeStore::IntakeNews& news) { told = news.kind; });
        (void)store->flush();
        wholeSeconds = seconds(start);
        if (told != Kind::held) state.SkipWithError("the merge was not made");
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Fixture f("merge-quit" + std::to_string(round++));
        auto store = f.open();
        (void)store->appendKind(TroupePayload::milestoneEarned("first_flea"));
        (void)store->flush();
        const fs::path log = store->logFile();
        const std::string note = log.string() + ".unfinished";
        const auto before = fs::file_size(log);
        auto intake = offered(f, *store);
        std::optional<Kind> told;
        (void)store->takeIn(std::move(intake), [&](const TroupeStore::IntakeNews& news) { told = news.kind; });
        // Well into its writing.
        std::error_code ec;
        while (!fs::exists(note) || fs::file_size(log, ec) < before + (std::uintmax_t{64} << 20)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        state.ResumeTiming();
        store->stopAtQuit();
        (void)store->flush();
        state.PauseTiming();
        if (told != Kind::dropped || fs::file_size(log) != before || fs::exists(note))
            state.SkipWithError("the quit did not give the merge up whole");
        store.reset();
        state.ResumeTiming();
    }
    state.counters["whole_merge_s"] = wholeSeconds;
}
BENCHMARK(BM_QuitDuringMillionEventMerge)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
