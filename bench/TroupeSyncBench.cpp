// Cloud sync through a real PostgreSQL: pushing queued events in batches, pulling pages into a
// store, and the time from one device's push to the event in another device's store through the
// subscription. Started without a server, the program runs itself again beside one of its own
// (tests/support/with-postgres.sh), so `make bench` needs nothing more.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchEventLoop.h"
#include "BenchPostgres.h"
#include "platform/foundation/MainThread.h"
#include "troupe/sync/TroupeCloudTransport.h"
#include "troupe/sync/TroupeSync.h"

using namespace tinkertent;
namespace fs = std::filesystem;

namespace {

const Date kNow = *parseISO8601("2025-01-31T09:15:00Z");
const Uuid kFlea = *Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF");

using bench::freshSetting;
using bench::rowsIn;

using bench::runUntil;

struct Device {
    // Every queued event pushed (the queue fills when the loop first runs).
    bool drained() const { return sync.lastPushTs() && sync.pendingPushCount() == 0 && !sync.isPushRunning(); }

    explicit Device(const std::string& setting)
        : dir(fs::temp_directory_path() /
              ("tt-sync-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++count))),
          clock(kNow),
          prefs((fs::remove_all(dir), fs::create_directories(dir), dir / "preferences.json"),
                [](const std::string&) {}),
          store(TroupeStore::Services{prefs, clock, centre, [](const std::string&) {}},
                TroupeStore::Options{dir / "Troupe", Uuid::random(), std::nullopt}),
          transport(TroupeCloudTransport::fromSettingText(setting)),
          sync(TroupeSync::Services{
              .store = &store, .transport = transport, .notifications = &centre, .clock = &clock}) {}
    ~Device() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void append(int n) {
        for (int i = 0; i < n; ++i)
            (void)store.appendKind(TroupePayload::xpEarned(kFlea, i + 1, TroupeXPSource::practice));
    }

    static inline int count = 0;
    fs::path dir;
    ManualClock clock;
    Preferences prefs;
    NotificationCenter centre;
    TroupeStore store;
    std::shared_ptr<TroupeCloudTransport> transport;
    TroupeSync sync;
};

void BM_PushQueuedEvents(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const std::string setting = freshSetting("bench");
        Device device(setting);
        device.append(n);  // queued; nothing goes out before the loop runs
        state.ResumeTiming();
        if (!runUntil([&] { return device.drained(); })) state.SkipWithError("the queue did not drain");
        state.PauseTiming();
        if (rowsIn(setting) != n) state.SkipWithError("the database does not hold every event once");
        state.ResumeTiming();
    }
    state.counters["events/s"] = benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PushQueuedEvents)->Arg(10'000)->Arg(100'000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PullPagesIntoAStore(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string setting = freshSetting("bench");
    {
        Device writer(setting);
        writer.append(n);
        runUntil([&] { return writer.drained(); });
    }
    for (auto _ : state) {
        state.PauseTiming();
        Device reader(setting);
        int lastPage = -1;
        QObject::connect(&reader.sync, &TroupeSync::pullEnded, [&](int records) { lastPage = records; });
        state.ResumeTiming();
        while (reader.store.snapshot().eventCount < n) {
            lastPage = -1;
            reader.sync.pullNow();
            if (!runUntil([&] { return lastPage >= 0; }) || lastPage == 0) {
                state.SkipWithError("the pull stopped short");
                break;
            }
        }
    }
    state.counters["events/s"] = benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PullPagesIntoAStore)->Arg(10'000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the end of one device's push to the event in the other device's store, through NOTIFY.
void BM_NotifyToPulledLatency(benchmark::State& state) {
    const std::string setting = freshSetting("bench");
    Device a(setting);
    Device b(setting);
    bool again = false;
    b.transport->observeChanges([&] {
        if (b.sync.isPullRunning()) {
            again = true;
        } else {
            b.sync.pullNow();
        }
    });
    QObject::connect(&b.sync, &TroupeSync::pullEnded, [&](int) {
        if (again) {
            again = false;
            b.sync.pullNow();
        }
    });
    b.sync.ensureSubscription();
    b.sync.pullNow();
    runUntil([&] { return b.sync.lastPullTs().has_value(); });

    std::vector<double> samples;
    std::chrono::steady_clock::time_point pushed;
    QObject::connect(&a.sync, &TroupeSync::changed, [&] {
        if (a.sync.pendingPushCount() == 0 && a.sync.state() == TroupeSyncState::idle())
            pushed = std::chrono::steady_clock::now();
    });
    for (auto _ : state) {
        const auto target = b.store.snapshot().eventCount + 1;
        a.append(1);
        if (!runUntil([&] { return b.store.snapshot().eventCount >= target; }, std::chrono::seconds(30))) {
            state.SkipWithError("the event did not arrive");
            break;
        }
        samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pushed).count());
        runUntil([&] { return !a.sync.isPushRunning() && !b.sync.isPullRunning(); });
    }
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["p99_ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}
BENCHMARK(BM_NotifyToPulledLatency)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    bench::besidePostgres(argc, argv, TT_WITH_POSTGRES);
    QCoreApplication app(argc, argv);
    // As in the program: work finished on other threads (a login) comes back through the event loop.
    mainthread::install(
        [](mainthread::Task work) { QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
