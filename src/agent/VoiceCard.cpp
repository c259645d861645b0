#include "VoiceCard.h"

#include "AgentJson.h"

namespace tinkertent {

std::size_t VoiceCard::hash() const {
    return hashing::fields(flea_id, name, traits, voice_style, ambition, superstitions, pronouns,
                           signature_phrase_hint);
}

VoiceCard VoiceCard::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return VoiceCard{
        .flea_id = r.required<std::string>("flea_id"),
        .name = r.required<std::string>("name"),
        .traits = r.required<std::vector<std::string>>("traits"),
        .voice_style = r.required<std::string>("voice_style"),
        .ambition = r.optional<std::string>("ambition"),
        .superstitions = r.required<std::vector<std::string>>("superstitions"),
        .pronouns = r.optional<std::string>("pronouns"),
        .signature_phrase_hint = r.optional<std::string>("signature_phrase_hint"),
    };
}

nlohmann::ordered_json VoiceCard::toJson() const {
    nlohmann::ordered_json j;
    j["flea_id"] = flea_id;
    j["name"] = name;
    j["traits"] = traits;
    j["voice_style"] = voice_style;
    agentjson::putOptional(j, "ambition", ambition);
    j["superstitions"] = superstitions;
    agentjson::putOptional(j, "pronouns", pronouns);
    agentjson::putOptional(j, "signature_phrase_hint", signature_phrase_hint);
    return j;
}

}  // namespace tinkertent
