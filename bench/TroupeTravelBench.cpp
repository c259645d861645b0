// Two computers, one troupe: two processes, each with a roster, a troupe store and the running
// sync as the program has them, on one PostgreSQL database. One makes 100,000 events through its
// roster (a flea, then experience for it, award by award); the figures are the time from its
// first event until the other's roster shows them all, how long the making and the pushing took,
// and each process's peak resident memory. Started without a server, the program runs itself
// again beside one of its own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "BenchEventLoop.h"
#include "BenchPostgres.h"
#include "flea/CustomFleaStore.h"
#include "platform/cloud/PgConnectionSettings.h"
#include "platform/foundation/MainThread.h"
#include "troupe/store/CustomFleaTroupeMirror.h"
#include "troupe/sync/TroupeSyncRunner.h"

using namespace tinkertent;
namespace fs = std::filesystem;

namespace {

constexpr int kEvents = 100'000;
const Uuid kFlea = *Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF");

double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs the loop as the program does, waiting for events (a timer looks at the condition every
// few milliseconds), until the condition holds.
using bench::runUntil;

// One computer as the program wires it: the roster mirrored into the store, experience saved in
// batches, the runner on the named database.
struct Computer {
    Computer(const fs::path& dir, std::string setting)
        : setting_(std::move(setting)),
          prefs((fs::remove_all(dir), fs::create_directories(dir), dir / "preferences.json"),
                [](const std::string&) {}),
          store(TroupeStore::Services{prefs, SystemClock::shared(), centre, [](const std::string&) {}},
                TroupeStore::Options{dir / "Troupe", std::nullopt, std::nullopt}),
          roster(prefs),
          runner(TroupeSyncRunner::Services{
              .store = &store,
              .roster = &roster,
              .preferences = &prefs,
              // The database setting alone: every other variable is unset, as in a plain session.
              .settings = SettingSources{[this](const char* name) -> std::optional<std::string> {
                                             if (std::string_view(name) != PgConnectionSettings::environmentVariable)
                                                 return std::nullopt;
                                             return setting_;
                                         },
                                         &prefs},
              .notifications = &centre,
              .report = [](const std::string&) {}}) {
        roster.batchExperienceSaves([](double seconds, std::function<void()> work) {
            QTimer::singleShot(std::chrono::milliseconds(std::lround(seconds * 1000)), QCoreApplication::instance(),
                               std::move(work));
        });
        CustomFleaTroupeMirror::connect(roster, [this]() -> TroupeStore& { return store; });
        runner.start();
    }
    std::int64_t xp() const {
        for (const auto& f : roster.fleas()) {
            if (f.id == kFlea) return f.xp;
        }
        return -1;
    }

    std::string setting_;
    Preferences prefs;
    NotificationCenter centre;
    TroupeStore store;
    CustomFleaStore roster;
    TroupeSyncRunner runner;
};

// The two roles, each in a process of its own; figures go to standard output, one per line.
int maker(const fs::path& dir, const std::string& setting) {
    Computer a(dir, setting);
    if (!runUntil([&] { return a.runner.status().lastPull.has_value(); })) return 1;
    std::printf("%.6f\n", monotonicSeconds());
    a.roster.add(CustomFlea{.id = kFlea,
                            .name = "Bench",
                            .hatKind = "crown",
                            .discoveredAct = "cannon",
                            .createdAt = SystemClock::shared().now()});
    for (int i = 1; i < kEvents; ++i) a.roster.addXP(1, kFlea);
    std::printf("%.6f\n", monotonicSeconds());
    // Every event handed to the engine (its sink queues them on the loop) and pushed.
    if (!runUntil([&] {
            const auto& status = a.runner.status();
            return status.lastPush && status.waiting == 0 && !a.runner.engine()->isPushRunning();
        }))
        return 1;
    std::printf("%.6f\n", monotonicSeconds());
    return 0;
}

int follower(const fs::path& dir, const std::string& setting) {
    Computer b(dir, setting);
    if (!runUntil([&] { return b.runner.status().lastPull.has_value(); })) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    if (!runUntil([&] { return b.xp() == kEvents - 1; })) return 1;
    std::printf("%.6f\n", monotonicSeconds());
    return 0;
}

// A role started as a process of its own, its output read through a pipe.
struct Child {
    pid_t pid = -1;
    int out = -1;
    std::string text;

    static Child start(const std::string& role, const fs::path& dir, const std::string& setting) {
        Child c;
        int fds[2];
        if (::pipe(fds) != 0) return c;
        c.pid = ::fork();
        if (c.pid == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            ::close(fds[1]);
            std::string self = fs::read_symlink("/proc/self/exe");
            std::string flag = "--role=" + role, d = dir.string(), s = setting;
            char* argv[] = {self.data(), flag.data(), d.data(), s.data(), nullptr};
            ::execv(self.c_str(), argv);
            std::_Exit(127);
        }
        ::close(fds[1]);
        c.out = fds[0];
        return c;
    }
    // Reads until the output holds `line` or ends.
    bool readUntil(const std::string& line) {
        char buffer[256];
        while (text.find(line) == std::string::npos) {
            const ssize_t n = ::read(out, buffer, sizeof buffer);
            if (n <= 0) return false;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }
    // Waits for the end; the figures it wrote and its peak resident memory in MiB.
    std::optional<std::pair<std::vector<double>, double>> finish() {
        readUntil("\x01");  // to the end
        ::close(out);
        int status = 0;
        rusage usage{};
        if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return std::nullopt;
        std::vector<double> figures;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line != "ready") figures.push_back(std::stod(line));
        }
        return std::pair(figures, static_cast<double>(usage.ru_maxrss) / 1024.0);
    }
};

void BM_TroupeTravelsToAnotherComputer(benchmark::State& state) {
    for (auto _ : state) {
        const std::string setting = bench::freshSetting("travel");
        const fs::path root = fs::temp_directory_path() / ("tt-travel-bench-" + std::to_string(::getpid()));
        Child b = Child::start("follower", root / "b", setting);
        if (!b.readUntil("ready\n")) {
            state.SkipWithError("the follower did not start");
            break;
        }
        Child a = Child::start("maker", root / "a", setting);
        const auto made = a.finish();
        const auto shown = b.finish();
        std::error_code ec;
        fs::remove_all(root, ec);
        if (!made || !shown || made->first.size() != 3 || shown->first.size() != 1) {
            state.SkipWithError("a computer failed");
            break;
        }
        const double start = made->first[0];
        state.SetIterationTime(shown->first[0] - start);
        state.counters["made_s"] = made->first[1] - start;
        state.counters["pushed_s"] = made->first[2] - start;
        state.counters["shown_s"] = shown->first[0] - start;
        state.counters["maker_peak_MiB"] = made->second;
        state.counters["follower_peak_MiB"] = shown->second;
        if (bench::rowsIn(setting) < kEvents) state.SkipWithError("the database does not hold every event");
    }
}
BENCHMARK(BM_TroupeTravelsToAnotherComputer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strncmp(argv[1], "--role=", 7) == 0) {
        QCoreApplication app(argc, argv);
        // As in the program: work finished on other threads (the log read back for the queue)
        // comes back through the event loop.
        mainthread::install(
            [](mainthread::Task work) { QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection); });
        const std::string role = argv[1] + 7;
        return role == "maker" ? maker(argv[2], argv[3]) : follower(argv[2], argv[3]);
    }
    bench::besidePostgres(argc, argv, TT_WITH_POSTGRES);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
