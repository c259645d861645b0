// One stage frame, update and draw into an ARGB32 premultiplied image, at the widths of a 1080p
// and a 1440p strip (150 and 188 points high, scale 1 and 1.25): at rest, in steady play with
// about 600 particles, and in the worst case of 30 clicks and 200 keys landing in one frame.
// `stageFrame` paints each frame whole; `stageRepaint` keeps one picture and repaints only where
// it changed, as the running program does, and adds typing at ten keys a second (as the
// whole-program benchmark types) and the idle scene asleep (the campfire, after 40 s at rest),
// and counts the stage points it repainted per frame (`repainted`): what the window then clears,
// composes and sends to the X server. `typing_cold` runs each frame after other work has filled
// the caches, as in the running program, where the X server and the compositor run between two
// frames: there the pictures, sprites and code the frame reads come from memory.
//
// The benchmarks run on a thread of the toolkit's global thread pool: from there the raster
// engine paints everything on the calling thread instead of splitting tall fills across the pool,
// so the figures are the frame's cost on one core.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "BenchGuiApp.h"
#include "stage/StageRenderer.h"
#include "stage/TinkertentStage.h"

namespace tinkertent {
namespace {

enum class Load { rest, idle, typing, steady, worst };
enum class Paint { whole, changes };
enum class Caches { warm, cold };

// Reads and writes a buffer larger than the caches the frame's data would stay in.
void chill() {
    static std::vector<char> other(24 << 20);
    for (std::size_t i = 0; i < other.size(); i += 64) other[i] = static_cast<char>(other[i] + 1);
    benchmark::DoNotOptimize(other.data());
}

struct Rig {
    ManualClock clock{Date::fromReference(1000)};
    SystemRandomSource random{11};
    SystemRandomSource paintRandom{12};
    TinkertentStage stage;
    StageRenderer renderer{&paintRandom};
    QImage image;
    Paint paint;
    double repainted = 0;  // stage points repainted, summed over the frames

    Rig(double width, double height, double scale, Load load, Paint paint)
        : stage(TinkertentStage::Init{
              .width = width,
              .height = height,
              .settings = {.uiScale = scale,
                           .idleFast = load == Load::idle,
                           .idleStory = load == Load::idle ? std::optional(IdleStory::campfire) : std::nullopt},
              .clock = &clock,
              .random = &random,
              .report = [](const std::string&) {}}),
          image(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32_Premultiplied),
          paint(paint) {}

    void frame() {
        clock.advance(1.0 / 60);
        stage.update();
        if (paint == Paint::changes) {
            for (const QRect& r : renderer.paintChanges(image, stage)) repainted += r.width() * r.height();
            return;
        }
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.draw(painter, stage);
    }
};

// Settle into the load: steady play is brisk typing with a click now and then.
void settle(Rig& rig, Load load) {
    // (The idle clock runs ten times fast for the idle load: asleep after four seconds.)
    const int frames = load == Load::idle ? 300 : 240;
    for (int i = 0; i < frames; ++i) {
        if (load == Load::typing && i % 6 == 0) rig.stage.energy().addKeypress();
        if (load == Load::steady || load == Load::worst) {
            if (i % 2 == 0) rig.stage.energy().addKeypress();
            if (i % 4 == 0) rig.stage.energy().addKeypress();
            if (i % 12 == 0) rig.stage.energy().addClick();
        }
        rig.frame();
    }
}

void stageFrame(benchmark::State& state, double width, double height, double scale, Load load, Paint paint,
                Caches caches = Caches::warm) {
    Rig rig(width, height, scale, load, paint);
    settle(rig, load);
    std::size_t particles = 0;
    int i = 0;
    rig.repainted = 0;
    const auto steadyInput = [&] {
        if (i % 2 == 0) rig.stage.energy().addKeypress();
        if (i % 4 == 0) rig.stage.energy().addKeypress();
        if (i % 12 == 0) rig.stage.energy().addClick();
        ++i;
    };
    for (auto _ : state) {
        switch (load) {
            case Load::rest:
            case Load::idle: break;
            case Load::typing:
                if (i++ % 6 == 0) rig.stage.energy().addKeypress();
                break;
            case Load::steady: steadyInput(); break;
            case Load::worst:
                // A burst lands in one frame of steady play; the steady frames between bursts are not timed.
                state.PauseTiming();
                for (int k = 0; k < 11; ++k) {
                    steadyInput();
                    rig.frame();
                }
                state.ResumeTiming();
                for (int c = 0; c < 30; ++c) rig.stage.energy().addClick();
                for (int k = 0; k < 200; ++k) rig.stage.energy().addKeypress();
                break;
        }
        if (caches == Caches::cold) {
            state.PauseTiming();
            chill();
            state.ResumeTiming();
        }
        rig.frame();
        particles += rig.stage.particles().particles.size();
        benchmark::DoNotOptimize(rig.image.constBits());
    }
    state.counters["particles"] =
        benchmark::Counter(static_cast<double>(particles) / static_cast<double>(state.iterations()));
    if (paint == Paint::changes)
        state.counters["repainted"] = benchmark::Counter(rig.repainted / static_cast<double>(state.iterations()));
}

BENCHMARK_CAPTURE(stageFrame, rest_1920x150, 1920, 150, 1.0, Load::rest, Paint::whole)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stageFrame, typing_1920x150, 1920, 150, 1.0, Load::typing, Paint::whole)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stageFrame, steady_1920x150, 1920, 150, 1.0, Load::steady, Paint::whole)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stageFrame, worst_1920x150, 1920, 150, 1.0, Load::worst, Paint::whole)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stageFrame, rest_2560x188, 2560, 188, 1.25, Load::rest, Paint::whole)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stageFrame, steady_2560x188, 2560, 188, 1.25, Load::steady, Paint::whole)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stageFrame, worst_2560x188, 2560, 188, 1.25, Load::worst, Paint::whole)
    ->Unit(benchmark::kMillisecond);

void stageRepaint(benchmark::State& state, double width, double height, double scale, Load load,
                  Caches caches = Caches::warm) {
    stageFrame(state, width, height, scale, load, Paint::changes, caches);
}
BENCHMARK_CAPTURE(stageRepaint, rest_1920x150, 1920, 150, 1.0, Load::rest)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stageRepaint, idle_1920x150, 1920, 150, 1.0, Load::idle)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stageRepaint, typing_1920x150, 1920, 150, 1.0, Load::typing)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stageRepaint, typing_cold_1920x150, 1920, 150, 1.0, Load::typing, Caches::cold)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stageRepaint, steady_1920x150, 1920, 150, 1.0, Load::steady)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stageRepaint, worst_1920x150, 1920, 150, 1.0, Load::worst)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stageRepaint, rest_2560x188, 2560, 188, 1.25, Load::rest)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stageRepaint, steady_2560x188, 2560, 188, 1.25, Load::steady)->Unit(benchmark::kMillisecond);

// With TT_STAGE_PNG_DIR naming a folder, the program instead writes the frame each load settles
// into (the worst case one frame after its burst), over a dark desktop, so that two builds of the
// draw pass can be compared pixel by pixel.
void writeFrames(const std::string& dir) {
    struct Size {
        double width, height, scale;
        const char* name;
    };
    for (const Size size : {Size{1920, 150, 1.0, "1920x150"}, Size{2560, 188, 1.25, "2560x188"}}) {
        for (const auto& [load, name] :
             {std::pair{Load::rest, "rest"}, std::pair{Load::steady, "steady"}, std::pair{Load::worst, "worst"}}) {
            Rig rig(size.width, size.height, size.scale, load, Paint::whole);
            settle(rig, load);
            if (load == Load::worst) {
                for (int c = 0; c < 30; ++c) rig.stage.energy().addClick();
                for (int k = 0; k < 200; ++k) rig.stage.energy().addKeypress();
            }
            rig.frame();
            QImage shown(rig.image.size(), QImage::Format_ARGB32_Premultiplied);
            shown.fill(QColor(38, 48, 72));
            QPainter painter(&shown);
            painter.drawImage(0, 0, rig.image);
            painter.end();
            shown.save(QString::fromStdString(dir + "/stage-" + name + "-" + size.name + ".png"));
        }
    }
}

}  // namespace
}  // namespace tinkertent

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    tinkertent::benchGuiApp();
    if (const char* dir = std::getenv("TT_STAGE_PNG_DIR")) {
        tinkertent::writeFrames(dir);
        return 0;
    }
    QThreadPool::globalInstance()->start([] { benchmark::RunSpecifiedBenchmarks(); });
    QThreadPool::globalInstance()->waitForDone();
    benchmark::Shutdown();
    return 0;
}
