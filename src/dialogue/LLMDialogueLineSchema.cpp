#include "LLMDialogueLineSchema.h"

#include <nlohmann/json.hpp>

namespace tinkertent {

nlohmann::ordered_json LLMDialogueLineSchema::generationSchema() {
    const auto property = [](nlohmann::ordered_json type, const char* description) {
        nlohmann::ordered_json p;
        p["type"] = std::move(type);
        p["description"] = description;
        return p;
    };
    nlohmann::ordered_json properties;
    properties["text"] = property("string", "The line of dialogue spoken by the flea. 140 characters or fewer.");
    properties["tone"] = property(
        "string", "Emotional tone. One of: tender, playful, brave, wistful, proud, mysterious, cozy, electric.");
    properties["refers_to_memory_id"] = property(nlohmann::ordered_json::array({"string", "null"}),
                                                 "ID of the memory this line refers back to, or null.");
    properties["generated_by"] = property("string", "Always set to 'llm'.");
    properties["cache_key"] = property("string", "Stable cache key for this dialogue choice.");

    nlohmann::ordered_json schema;
    schema["title"] = name;
    schema["type"] = "object";
    schema["properties"] = std::move(properties);
    schema["required"] = {"text", "tone", "generated_by", "cache_key"};
    schema["additionalProperties"] = false;
    return schema;
}

LLMDialogueLineSchema LLMDialogueLineSchema::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {
        .text = r.required<std::string>("text"),
        .tone = r.required<std::string>("tone"),
        .refers_to_memory_id = r.optional<std::string>("refers_to_memory_id"),
        .generated_by = r.required<std::string>("generated_by"),
        .cache_key = r.required<std::string>("cache_key"),
    };
}

nlohmann::ordered_json LLMDialogueLineSchema::toJson() const {
    nlohmann::ordered_json j;
    j["text"] = text;
    j["tone"] = tone;
    if (refers_to_memory_id) j["refers_to_memory_id"] = *refers_to_memory_id;
    j["generated_by"] = generated_by;
    j["cache_key"] = cache_key;
    return j;
}

}  // namespace tinkertent
