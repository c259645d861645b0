#include "AgentInput.h"

#include <iterator>
#include <utility>

#include "AgentJson.h"

namespace tinkertent {

AgentInput AgentInput::make(Init init, const Clock& clock) {
    AgentInput in;
    in.voice_card = std::move(init.voice_card);
    in.mood = init.mood;
    in.memories_by_tier = std::move(init.memories_by_tier);
    in.world_snapshot = init.world_snapshot ? std::move(*init.world_snapshot) : WorldSnapshot::make({}, clock);
    in.stage_state = std::move(init.stage_state);
    auto& intents = init.recent_intents;
    if (intents.size() > maxRecentIntents) {
        intents.erase(intents.begin(), intents.end() - static_cast<std::ptrdiff_t>(maxRecentIntents));
    }
    in.recent_intents = std::move(intents);
    in.love_stats = init.love_stats;
    return in;
}

AgentInput AgentInput::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    AgentInput in;
    in.voice_card = r.required<VoiceCard>("voice_card");
    in.mood = r.required<MoodDimensions>("mood");
    in.memories_by_tier = r.required<MemoriesByTier>("memories_by_tier");
    in.world_snapshot = r.required<WorldSnapshot>("world_snapshot");
    in.stage_state = r.required<StageState>("stage_state");
    in.recent_intents = r.required<std::vector<AgentIntent>>("recent_intents");
    in.love_stats = r.optional<AgentLoveStats>("love_stats");
    return in;
}

nlohmann::ordered_json AgentInput::toJson() const {
    nlohmann::ordered_json j;
    j["voice_card"] = voice_card.toJson();
    j["mood"] = mood.toJson();
    j["memories_by_tier"] = memories_by_tier.toJson();
    j["world_snapshot"] = world_snapshot.toJson();
    j["stage_state"] = stage_state.toJson();
    j["recent_intents"] = agentjson::array(recent_intents);
    agentjson::putOptional(j, "love_stats", love_stats);
    return j;
}

}  // namespace tinkertent
