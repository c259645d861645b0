// The troupe bundles over long logs: importing 100,000 events by merge and by replace, a
// 1,000,000-event bundle written and read back (time and peak memory), and exporting the bundle
// and the diagnostics bundle over a 1,000,000-event log.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "ChildRun.h"
#include "troupe/model/TroupeMessagePayloads.h"
#include "troupe/store/TroupeStore.h"
#include "troupe/surfaces/TroupeDiagnostics.h"
#include "troupe/surfaces/TroupeExport.h"

using namespace tinkertent;
namespace fs = std::filesystem;

namespace {

struct Installation {
    explicit Installation(const std::string& name)
        : dir(fs::temp_directory_path() / ("tt-surfaces-bench-" + std::to_string(::getpid()) + "-" + name)),
          prefs((fs::remove_all(dir), fs::create_directories(dir), dir / "preferences.json"),
                [](const std::string&) {}) {}
    ~Installation() { fs::remove_all(dir); }

    std::unique_ptr<TroupeStore> open(const std::string& folder = "Troupe") {
        return std::make_unique<TroupeStore>(TroupeStore::Services{prefs, SystemClock::shared(), centre, {}},
                                             TroupeStore::Options{.directory = dir / folder});
    }

    fs::path dir;
    Preferences prefs;
    NotificationCenter centre;
};

// Experience for a handful of fleas, with chat messages, milestones and sessions among them, one
// event every 5 seconds up to now.
void fill(TroupeStore& store, int count) {
    const Date now = SystemClock::shared().now();
    std::vector<Uuid> fleas;
    for (int i = 0; i < 6; ++i) fleas.push_back(Uuid::random());
    for (int i = 0; i < count; ++i) {
        const Date ts = now - 5.0 * (count - i);
        const Uuid& flea = fleas[static_cast<std::size_t>(i) % fleas.size()];
        switch (i % 50) {
            case 0:
                (void)store.appendKind(TroupePayload::deviceSessionStart(TroupeDeviceKind::linuxScript, "desk"), ts);
                break;
            case 1: (void)store.appendKind(TroupePayload::milestoneEarned("m" + std::to_string(i % 997)), ts); break;
            case 2:
                (void)store.appendKind(TroupePayload::fleaMessageFromUser(
                                           TroupeFleaMessageFromUser(flea, "Did you land the triple?", std::nullopt)),
                                       ts);
                break;
            default: (void)store.appendKind(TroupePayload::xpEarned(flea, 1, TroupeXPSource::practice), ts);
        }
    }
    (void)store.flush();
}

void BM_Import(benchmark::State& state, TroupeExport::ImportMode mode) {
    Installation at(mode == TroupeExport::ImportMode::merge ? "merge" : "replace");
    const int count = static_cast<int>(state.range(0));
    const fs::path bundle = at.dir / "bundle.fleatroupe";
    {
        auto source = at.open("Source");
        fill(*source, count);
        if (!TroupeExport::write(*source, bundle, std::nullopt)) state.SkipWithError("export failed");
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = at.open("Target" + std::to_string(round++));
        fill(*target, 100);
        state.ResumeTiming();
        auto taken = TroupeExport::importFromURL(bundle, *target, mode);
        (void)target->flush();
        if (!taken || *taken != count) state.SkipWithError("not every event was taken in");
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(bundle)));
}
void BM_ImportMerge(benchmark::State& state) { BM_Import(state, TroupeExport::ImportMode::merge); }
void BM_ImportReplace(benchmark::State& state) { BM_Import(state, TroupeExport::ImportMode::replace); }
BENCHMARK(BM_ImportMerge)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ImportReplace)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A bundle of 1,000,000 events written and read back, each half in a process of its own that
// starts by loading its log, as the program would: the time of each half and their peak memory.
void BM_RoundTripMillionEventBundle(benchmark::State& state) {
    constexpr int kCount = 1'000'000;
    Installation at("round-trip");
    const fs::path bundle = at.dir / "million.fleatroupe";
    if (!bench::runInChild([&]() -> std::optional<std::vector<double>> {
            fill(*at.open("Source"), kCount);
            return std::vector<double>{};
        })) {
        state.SkipWithError("the log could not be written");
        return;
    }
    const auto seconds = [](auto since) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    };
    std::optional<bench::ChildRun> exported, imported;
    int round = 0;
    for (auto _ : state) {
        exported = bench::runInChild([&]() -> std::optional<std::vector<double>> {
            auto source = at.open("Source");
            const auto start = std::chrono::steady_clock::now();
            if (!TroupeExport::write(*source, bundle, std::nullopt)) return std::nullopt;
            return std::vector<double>{seconds(start)};
        });
        const std::string target = "Target" + std::to_string(round++);
        imported = bench::runInChild([&]() -> std::optional<std::vector<double>> {
            auto store = at.open(target);
            const auto start = std::chrono::steady_clock::now();
            auto taken = TroupeExport::importFromURL(bundle, *store, TroupeExport::ImportMode::replace);
            if (!taken || *taken != kCount || !store->flush()) return std::nullopt;
            const double importSeconds = seconds(start);
            store.reset();
            if (at.open(target)->snapshot().eventCount != kCount) return std::nullopt;  // all of it on disk
            return std::vector<double>{importSeconds};
        });
        if (!exported || !imported) {
            state.SkipWithError("the round trip failed");
            return;
        }
        fs::remove_all(at.dir / target);
    }
    state.counters["export_s"] = exported->figures.at(0);
    state.counters["import_s"] = imported->figures.at(0);
    state.counters["export_peak_MiB"] = exported->peakMiB;
    state.counters["import_peak_MiB"] = imported->peakMiB;
    state.counters["bundle_MiB"] = static_cast<double>(fs::file_size(bundle)) / (1 << 20);
}
BENCHMARK(BM_RoundTripMillionEventBundle)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

struct LongLog {
    LongLog() : at("long") {
        store = at.open();
        fill(*store, 1'000'000);
    }
    Installation at;
    std::unique_ptr<TroupeStore> store;
};
LongLog& longLog() {
    static LongLog log;
    return log;
}

void BM_ExportMillionEvents(benchmark::State& state) {
    LongLog& log = longLog();
    const fs::path file = log.at.dir / "export.fleatroupe";
    for (auto _ : state) {
        if (!TroupeExport::write(*log.store, file, std::nullopt)) state.SkipWithError("export failed");
    }
    state.SetItemsProcessed(state.iterations() * 1'000'000);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(file)));
}
BENCHMARK(BM_ExportMillionEvents)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_DiagnosticsOverMillionEvents(benchmark::State& state) {
    LongLog& log = longLog();
    const fs::path file = log.at.dir / "diagnostics.json";
    for (auto _ : state) {
        if (!TroupeDiagnostics::write(file, *log.store)) state.SkipWithError("diagnostics failed");
    }
    state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_DiagnosticsOverMillionEvents)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
