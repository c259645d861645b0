#pragma once
// One entry of the chat transcript as the chat view shows it: `footer`, when not empty, is shown
// under the bubble (the crisis footer under a reply to a crisis message). Equality covers every
// field.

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
    std::string footer{};

    bool operator==(const FleaChatTurn&) const = default;
};

}  // namespace tinkertent
