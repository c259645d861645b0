#pragma once
// One entry of the chat transcript as the chat view shows it. Equality covers every field.

#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

struct FleaChatTurn {
    enum class Role { user, flea };

    Uuid id = Uuid::random();
    Role role = Role::user;
    std::string body{};
    Date at{};

    bool operator==(const FleaChatTurn&) const = default;
};

}  // namespace tinkertent
