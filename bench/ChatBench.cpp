// Ranking a flea's memory lines against one chat message: 500 lines of everyday memory summaries
// (budget 200 µs per message), and the eight lines the chat really passes.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "chat/FleaMemoryRanker.h"

namespace tinkertent {
namespace {

std::vector<std::string> memoryLines(std::size_t count) {
    static const std::vector<std::string> subjects{"Pip", "Zing", "Dot", "Marlo", "the crowd", "the ringmaster", "I", "we"};
    static const std::vector<std::string> verbs{"wobbled on", "bowed to", "juggled", "caught", "missed", "cheered at",
                                                "laughed about", "practised", "fell off", "landed on", "dreamed of"};
    static const std::vector<std::string> things{"the tightrope", "three peas", "the trapeze bar", "a golden hat",
                                                 "the cannon", "the big tent", "the unicycle", "a spotlight",
                                                 "the rope's end", "a drum roll", "the lion's shadow", "the sawdust"};
    static const std::vector<std::string> tails{"after the matinee", "twice in a row", "while it rained",
                                                "before anyone noticed", "to a standing ovation", "in the dark",
                                                "on a Tuesday", "with a little hop", "for the first time", ""};
    std::mt19937 random(2024);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i) {
        lines.push_back(subjects[random() % subjects.size()] + " " + verbs[random() % verbs.size()] + " " +
                        things[random() % things.size()] + " " + tails[random() % tails.size()] + " (" +
                        std::to_string(i % 97) + ")");
    }
    return lines;
}

void BM_RankMemories(benchmark::State& state) {
    const auto lines = memoryLines(static_cast<std::size_t>(state.range(0)));
    const std::string message = "Pip, how did the tightrope go after the matinee? Did the crowd cheer?";
    for (auto _ : state) benchmark::DoNotOptimize(FleaMemoryRanker::rank(lines, message));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RankMemories)->Arg(500)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tinkertent
