#include "DialogueRequest.h"

#include <utility>

#include "AgentJson.h"

namespace tinkertent {

DialogueRequest DialogueRequest::make(Init init) {
    if (init.recent_memories.size() > maxRecentMemories) init.recent_memories.resize(maxRecentMemories);
    DialogueRequest r;
    r.flea_id = std::move(init.flea_id);
    r.voice_card = std::move(init.voice_card);
    r.recent_memories = std::move(init.recent_memories);
    r.outcome_kind = std::move(init.outcome_kind);
    r.channel = init.channel;
    r.seed = init.seed;
    r.love_stats = init.love_stats;
    return r;
}

DialogueRequest DialogueRequest::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    DialogueRequest q;
    q.flea_id = r.required<std::string>("flea_id");
    q.voice_card = r.required<VoiceCard>("voice_card");
    q.recent_memories = r.required<std::vector<AgentMemory>>("recent_memories");
    q.outcome_kind = r.required<std::string>("outcome_kind");
    q.channel = r.required<AgentDialogueChannel>("channel");
    q.seed = r.required<std::uint64_t>("seed");
    q.love_stats = r.optional<AgentLoveStats>("love_stats");
    return q;
}

nlohmann::ordered_json DialogueRequest::toJson() const {
    nlohmann::ordered_json j;
    j["flea_id"] = flea_id;
    j["voice_card"] = voice_card.toJson();
    j["recent_memories"] = agentjson::array(recent_memories);
    j["outcome_kind"] = outcome_kind;
    j["channel"] = agentjson::raw(channel);
    j["seed"] = seed;
    agentjson::putOptional(j, "love_stats", love_stats);
    return j;
}

}  // namespace tinkertent
