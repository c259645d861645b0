// The pipeline of one narrated moment and the love-statistics step.
#include "FleaNarrativeEngine.h"

#include "agent/SharedStore.h"

namespace tinkertent {

FleaNarrativeEngine::FleaNarrativeEngine(Services services) : services_(std::move(services)) {
    if (services_.gatingLog == nullptr) {
        ownGatingLog_ = std::make_unique<MemoryGatingLog>();
        services_.gatingLog = ownGatingLog_.get();
    }
}

FleaNarrativeEngine::ThoughtRecorder FleaNarrativeEngine::defaultThoughtRecorder() {
    return [](const std::string& line, const std::string& fleaName, Date at, TimeZone calendar) {
        SharedStore::recordAgentThought(line, fleaName, at, calendar);
    };
}

FleaNarrativeResult FleaNarrativeEngine::process(const TinkertentEventRecord& event, FleaNarrativeState& state) const {
    // The reading, against the recent events as they were before this one.
    FleaInterpretation interpretation = interpret(event, state);

    // The primary flea's love statistics.
    FleaLoveStats stats = statsFor(event.primaryFlea, state);
    stats.apply(interpretation.outcomes);
    store(stats, event.primaryFlea, state);

    // The relationship with every other flea, in order.
    for (const auto& other : event.involvedFleas) relate(event.primaryFlea, other, interpretation, event, state);

    // The memory gate; a new memory joins the store, lets older ones evolve, and the store is pruned.
    std::optional<FleaMemory> memory = makeMemoryCandidate(event, interpretation);
    if (memory) {
        if (state.memories.capacity() < memoryStoreCap + 1) state.memories.reserve(memoryStoreCap + 1);
        state.memories.push_back(*memory);
        evolveMemories(*memory, state);
        state.memories = prunedMemories(std::move(state.memories));
    }

    // The narrative lines, kept as the flea's last ones.
    FleaDialogue dialogue = generateDialogue(event, interpretation, memory);
    store(dialogue, event.primaryFlea, state);

    // A diary sentence for a moment worth remembering.
    if (memory) appendDiarySentence(dialogue.diaryLine, state, event.occurredAt, services_.calendar);

    // The thought, for other processes.
    if (!dialogue.thoughtBubble.empty() && services_.recordThought) {
        services_.recordThought(dialogue.thoughtBubble, event.primaryFlea.name, services_.clock->now(),
                                services_.calendar);
    }

    // The recent events, newest 30; the next moment's reading compares against them.
    state.recentEvents.push_back(event);
    if (state.recentEvents.size() > recentEventCap) {
        state.recentEvents.erase(state.recentEvents.begin(),
                                 state.recentEvents.end() - static_cast<std::ptrdiff_t>(recentEventCap));
    }

    // A strange moment may become a myth; it reads the recent events including this one.
    if (event.type == TinkertentEventType::strangeEvent) promoteTroupeMythIfReady(event, state);

    return FleaNarrativeResult{
        .event = event,
        .interpretation = std::move(interpretation),
        .memory = std::move(memory),
        .dialogue = std::move(dialogue),
    };
}

FleaLoveStats FleaNarrativeEngine::statsFor(const FleaReference& flea, const FleaNarrativeState& state) {
    if (flea.id) {
        if (auto it = state.loveStatsByFleaID.find(*flea.id); it != state.loveStatsByFleaID.end()) return it->second;
    }
    if (auto it = state.loveStatsByFleaName.find(flea.name); it != state.loveStatsByFleaName.end()) return it->second;
    return FleaLoveStats::make({});
}

void FleaNarrativeEngine::store(const FleaLoveStats& stats, const FleaReference& flea, FleaNarrativeState& state) {
    if (flea.id) state.loveStatsByFleaID.insert_or_assign(*flea.id, stats);
    state.loveStatsByFleaName.insert_or_assign(flea.name, stats);
}

}  // namespace tinkertent
