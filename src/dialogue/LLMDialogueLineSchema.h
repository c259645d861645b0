#pragma once
// The record the language model fills for one line, and the JSON schema that constrains its
// answer (the response format of the chat call). The model's own `generated_by` and `cache_key`
// are asked for but never trusted: the generator sets both itself.
//
// JSON: "text", "tone", "generated_by" and "cache_key" are required strings; "refers_to_memory_id"
// is an optional string (null or missing reads as absent, and it is written only when present).

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

#include "platform/foundation/JsonReader.h"

namespace tinkertent {

struct LLMDialogueLineSchema {
    std::string text;
    std::string tone;
    std::optional<std::string> refers_to_memory_id;
    std::string generated_by;
    std::string cache_key;

    bool operator==(const LLMDialogueLineSchema&) const = default;

    // The schema's name in the response format.
    static constexpr const char* name = "LLMDialogueLineSchema";
    // The JSON schema: an object of the five fields in order, each with the description the model
    // is given, no further guides.
    static nlohmann::ordered_json generationSchema();

    static LLMDialogueLineSchema fromJson(JsonValue v);
    nlohmann::ordered_json toJson() const;
};

}  // namespace tinkertent
