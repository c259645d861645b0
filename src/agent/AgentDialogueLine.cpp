#include "AgentDialogueLine.h"

#include <utility>

#include "AgentJson.h"
#include "platform/foundation/Text.h"

namespace tinkertent {

AgentDialogueLine AgentDialogueLine::make(Init init) {
    AgentDialogueLine l;
    // Cutting only pays when the text could be longer than the limit: a character is 1+ bytes.
    l.text = init.text.size() > maxCharacters ? text::prefix(init.text, maxCharacters) : std::move(init.text);
    l.tone = init.tone;
    l.refers_to_memory_id = std::move(init.refers_to_memory_id);
    l.generated_by = init.generated_by;
    l.cache_key = std::move(init.cache_key);
    return l;
}

std::size_t AgentDialogueLine::hash() const {
    return hashing::fields(text, tone, refers_to_memory_id, generated_by, cache_key);
}

AgentDialogueLine AgentDialogueLine::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    AgentDialogueLine l;
    l.text = r.required<std::string>("text");
    l.tone = r.required<AgentDialogueTone>("tone");
    l.refers_to_memory_id = r.optional<std::string>("refers_to_memory_id");
    l.generated_by = r.required<AgentDialogueGenerator>("generated_by");
    l.cache_key = r.required<std::string>("cache_key");
    return l;
}

nlohmann::ordered_json AgentDialogueLine::toJson() const {
    nlohmann::ordered_json j;
    j["text"] = text;
    j["tone"] = agentjson::raw(tone);
    agentjson::putOptional(j, "refers_to_memory_id", refers_to_memory_id);
    j["generated_by"] = agentjson::raw(generated_by);
    j["cache_key"] = cache_key;
    return j;
}

}  // namespace tinkertent
