#pragma once
// How a flea speaks and what it believes. Built with designated initialisers; nothing is
// normalised. A card built without `pronouns` says "they/them"; a decoded card without the key
// has none.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Hashing.h"
#include "platform/foundation/JsonReader.h"

namespace tinkertent {

struct VoiceCard {
    std::string flea_id;
    std::string name;
    std::vector<std::string> traits{};
    std::string voice_style = "warm and steady";
    std::optional<std::string> ambition{};
    std::vector<std::string> superstitions{};
    std::optional<std::string> pronouns = std::string("they/them");
    std::optional<std::string> signature_phrase_hint{};

    bool operator==(const VoiceCard&) const = default;
    std::size_t hash() const;

    // `ambition`, `pronouns` and `signature_phrase_hint` optional, the other keys required.
    static VoiceCard fromJson(JsonValue v);
    nlohmann::ordered_json toJson() const;
};

}  // namespace tinkertent

TINKERTENT_STD_HASH(VoiceCard)
