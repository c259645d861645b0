#pragma once
// One turn of a flea chat. Equality and hashing cover all four fields, the time stamp included.
// JSON: {"id", "role", "body", "ts"}, all required; "id" is upper-case UUID text, "role" its raw
// value, "ts" seconds since 2001-01-01T00:00:00Z. Nothing stores turns: the chat keeps its
// transcript in memory.

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/foundation/Date.h"
#include "platform/foundation/EnumNames.h"
#include "platform/foundation/Hashing.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

struct FleaConversationTurn {
    enum class Role { user, flea };

    Uuid id = Uuid::random();
    Role role = Role::user;
    std::string body{};
    Date ts{};

    bool operator==(const FleaConversationTurn&) const = default;
    std::size_t hash() const { return hashing::fields(id, role, body, ts); }

    static FleaConversationTurn fromJson(JsonValue v);
    nlohmann::ordered_json toJson() const;
};

template <>
struct EnumNames<FleaConversationTurn::Role> {
    static constexpr std::array<std::pair<FleaConversationTurn::Role, std::string_view>, 2> table{{
        {FleaConversationTurn::Role::user, "user"},
        {FleaConversationTurn::Role::flea, "flea"},
    }};
};

}  // namespace tinkertent

TINKERTENT_STD_HASH(FleaConversationTurn)
