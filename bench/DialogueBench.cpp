// One line of dialogue as the agent host asks for it many times a second: a template line
// (composing the candidates, the seeded pick, the tokens and the cache key) and a cache hit
// (the key of a request and the lookup that finds it in a full cache).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "dialogue/DialogueCache.h"
#include "dialogue/TemplateDialogueGenerator.h"

namespace tinkertent {
namespace {

DialogueRequest requestFor(const std::string& flea, std::uint64_t seed) {
    return DialogueRequest{
        .flea_id = flea,
        .voice_card = VoiceCard{.flea_id = flea,
                                .name = flea,
                                .traits = {"social_duet", "ambition_curious"},
                                .voice_style = "lyrical",
                                .superstitions = {"bell", "east"}},
        .recent_memories = {AgentMemory{.id = "m-1", .summary = "Zing caught the bar"},
                            AgentMemory{.id = "m-2", .summary = "Dot bowed twice"}},
        .outcome_kind = "bonding_moment",
        .channel = AgentDialogueChannel::thought_bubble,
        .seed = seed,
    };
}

void BM_TemplateLine(benchmark::State& state) {
    TemplateDialogueGenerator generator(FleaSeason::winter);
    auto request = requestFor("Zing", 1);
    for (auto _ : state) {
        request.seed += 1;
        benchmark::DoNotOptimize(generator.line(request));
    }
}
BENCHMARK(BM_TemplateLine);

void BM_CacheHit(benchmark::State& state) {
    DialogueCache cache(std::nullopt);
    std::vector<DialogueRequest> requests;
    for (int i = 0; i < static_cast<int>(DialogueCache::maxInMemoryEntries); ++i) {
        requests.push_back(requestFor("flea-" + std::to_string(i), 0));
        const auto key = DialogueCache::makeCacheKey(requests.back());
        cache.set(key, AgentDialogueLine::make({.text = "We caught the same breath.",
                                                .tone = AgentDialogueTone::tender,
                                                .refers_to_memory_id = "m-1",
                                                .generated_by = AgentDialogueGenerator::template_,
                                                .cache_key = key}));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& request = requests[i++ % requests.size()];
        benchmark::DoNotOptimize(cache.get(DialogueCache::makeCacheKey(request)));
    }
}
BENCHMARK(BM_CacheHit);

}  // namespace
}  // namespace tinkertent
