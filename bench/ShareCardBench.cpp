// The share card: drawing the 1200 × 630 card with a long quoted line, encoding it as PNG, and
// both together (the budget: 50 ms).
//
// The benchmarks run on a thread of the toolkit's global thread pool: from there the raster
// engine paints everything on the calling thread, so the figures are the cost on one core.
#include <benchmark/benchmark.h>

#include "BenchGuiApp.h"
#include "panels/TinkertentShareCard.h"

namespace tinkertent {
namespace {

const TinkertentShareCard::Subject kSubject{
    .name = "Zing",
    .action = AgentAction::perform_signature,
    .line =
        "I balanced on the wire for a whole minute while the others argued about the cannon, and nobody "
        "noticed, so I did it again, and again, until the lights went out over the tent."};

void shareCardRender(benchmark::State& state) {
    for (auto _ : state) {
        QImage card = TinkertentShareCard::render(kSubject);
        benchmark::DoNotOptimize(card.constBits());
    }
}

void shareCardEncode(benchmark::State& state) {
    const QImage card = TinkertentShareCard::render(kSubject);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto png = TinkertentShareCard::encodePng(card);
        bytes = png ? png->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}

void shareCardRenderAndEncode(benchmark::State& state) {
    for (auto _ : state) {
        const auto png = TinkertentShareCard::encodePng(TinkertentShareCard::render(kSubject));
        benchmark::DoNotOptimize(png);
    }
}

BENCHMARK(shareCardRender)->Unit(benchmark::kMillisecond);
BENCHMARK(shareCardEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(shareCardRenderAndEncode)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tinkertent

int main(int argc, char** argv) { return tinkertent::runBenchmarksBesideGuiApp(argc, argv); }
