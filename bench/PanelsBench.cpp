// The observation panels: one refresh of each panel's view model from full rings (50 spoken
// lines, 100 dialogue calls, the eight residents' diagnostics; budget 0.2 ms each), and one watch
// panel frame at 1920 × 1080 (budget 4 ms).
//
// The benchmarks run on a thread of the toolkit's global thread pool: from there the raster
// engine paints everything on the calling thread, so the figures are the cost on one core.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "BenchGuiApp.h"
#include "agent/Residents.h"
#include "panels/DialogueInspectorModel.h"
#include "panels/DragDownLogModel.h"
#include "panels/InnerLifeModel.h"
#include "panels/RecentThoughtsModel.h"
#include "panels/TimelineModel.h"
#include "panels/WatchPanelModel.h"
#include "panels/WatchPanelPainter.h"

namespace tinkertent {
namespace {

const Date now = Date::fromReference(800'000'000);
const std::optional<AgentAction> actions[] = {AgentAction::perform_signature, AgentAction::attempt_bit,
                                              AgentAction::initiate_duet,     AgentAction::refuse,
                                              AgentAction::applaud,           RecentLine::diary};

std::string speaker(int i) { return std::string(Residents::rotationOrder[static_cast<std::size_t>(i) % 8].name); }

// What the host holds when its rings are full; each refresh copies them, as the sources do.
struct FullHost {
    std::vector<RecentLine> lines;
    std::vector<DialogueDebugEntry> calls;
    SchedulerDiagnostics diagnostics;

    FullHost() {
        for (int i = 0; i < 50; ++i) {
            lines.push_back(
                {speaker(i), actions[i % 6],
                 "A line of about the usual length, spoken on the wire tonight, number " + std::to_string(i),
                 now - (50 - i) * 45.0});
        }
        for (int i = 0; i < 100; ++i) {
            calls.push_back({speaker(i), "clean_success", "thought_bubble", i % 3 ? "template" : "llm", i % 4 == 0,
                             40 + i, i % 5 ? "noFallbackNeeded" : "llmTimedOut", "Hup, and again, hup!",
                             now - i * 20.0});
        }
        for (const Resident& resident : Residents::rotationOrder) {
            diagnostics.push_back({.flea_id = std::string(resident.name),
                                   .last_tick_at = now,
                                   .attention_weight = 1,
                                   .recent_intent_actions = {"rest", "applaud", "attempt_bit", "join_flea", "refuse",
                                                             "watch_flea", "perform_signature", "initiate_duet"},
                                   .mood = MoodDimensions(0.7, 0.3, 0.6, 0.5)});
        }
    }
};

const FullHost& host() {
    static const FullHost h;
    return h;
}

void recentThoughtsRefresh(benchmark::State& state) {
    for (auto _ : state) {
        auto text = RecentThoughtsModel::build(std::vector<RecentLine>(host().lines), now);
        benchmark::DoNotOptimize(text);
    }
}

void innerLifeRefresh(benchmark::State& state) {
    for (auto _ : state) {
        auto content = InnerLifeModel::build("Nova", "Nova", SchedulerDiagnostics(host().diagnostics),
                                             std::vector<RecentLine>(host().lines), now);
        benchmark::DoNotOptimize(content);
    }
}

void watchPanelRefresh(benchmark::State& state) {
    for (auto _ : state) {
        auto tiles = WatchPanelModel::tiles(SchedulerDiagnostics(host().diagnostics), std::string("Nova"));
        auto subtitle = WatchPanelModel::subtitle(std::vector<RecentLine>(host().lines), now.secondsSinceReference);
        benchmark::DoNotOptimize(tiles);
        benchmark::DoNotOptimize(subtitle);
    }
}

void dragDownLogRefresh(benchmark::State& state) {
    for (auto _ : state) {
        auto chips = DragDownLogModel::chips(std::vector<RecentLine>(host().lines), now);
        benchmark::DoNotOptimize(chips);
    }
}

void timelineRefresh(benchmark::State& state) {
    for (auto _ : state) {
        auto content = TimelineModel::build("Nova", "Nova", std::vector<RecentLine>(host().lines), now);
        benchmark::DoNotOptimize(content);
    }
}

void dialogueInspectorRefresh(benchmark::State& state) {
    for (auto _ : state) {
        auto content = DialogueInspectorModel::build(std::vector<DialogueDebugEntry>(host().calls), now);
        benchmark::DoNotOptimize(content);
    }
}

void watchPanelFrame1080p(benchmark::State& state) {
    // The watch window is opaque: its backing store on X11 is 32-bit RGB.
    QImage screen(1920, 1080, QImage::Format_RGB32);
    WatchPanelPainter painter;
    WatchFrame frame{.t = now.secondsSinceReference,
                     .hintAlpha = 0.8,
                     .tiles = WatchPanelModel::tiles(host().diagnostics, std::string("Nova")),
                     .subtitle = WatchPanelModel::subtitle(host().lines, now.secondsSinceReference)};
    for (auto _ : state) {
        frame.t += 1.0 / 30;
        QPainter p(&screen);
        painter.paint(p, screen.size(), frame);
    }
}

BENCHMARK(recentThoughtsRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(innerLifeRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(watchPanelRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(dragDownLogRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(timelineRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(dialogueInspectorRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(watchPanelFrame1080p)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tinkertent

int main(int argc, char** argv) { return tinkertent::runBenchmarksBesideGuiApp(argc, argv); }
