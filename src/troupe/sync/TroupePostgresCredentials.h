#pragma once
// The bearer credentials of one device in one troupe. Kept in memory by the client; storing them
// across launches belongs to the secure credential store. The token is never written to a log.

#include <string>

#include "platform/foundation/Uuid.h"

namespace tinkertent {

struct TroupePostgresCredentials {
    Uuid troupeId;
    std::string troupeToken;

    bool operator==(const TroupePostgresCredentials&) const = default;
};

}  // namespace tinkertent
