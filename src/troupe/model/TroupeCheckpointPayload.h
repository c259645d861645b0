#pragma once
// The body of "checkpoint": a whole folded troupe state standing for every event up to a time. The
// snapshot is shared, not copied, between copies of the body (it never changes), which keeps the
// payload union small.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <memory>

#include "platform/foundation/Date.h"
#include "platform/foundation/Hashing.h"
#include "platform/foundation/JsonReader.h"
#include "troupe/model/TroupeSnapshot.h"

namespace tinkertent {

class TroupeCheckpointPayload {
public:
    TroupeCheckpointPayload(TroupeSnapshot snapshotBlob, Date replacesEventsUpTo);

    const TroupeSnapshot& snapshotBlob() const { return *snapshotBlob_; }
    Date replacesEventsUpTo() const { return replacesEventsUpTo_; }

    // By the snapshot's own equality, not by identity.
    bool operator==(const TroupeCheckpointPayload& o) const;
    std::size_t hash() const;

    // The snapshot is embedded whole under "snapshotBlob" in the event log's date form.
    static TroupeCheckpointPayload fromJson(JsonValue v);
    nlohmann::json toJson() const;

private:
    std::shared_ptr<const TroupeSnapshot> snapshotBlob_;
    Date replacesEventsUpTo_;
};

}  // namespace tinkertent

TINKERTENT_STD_HASH(TroupeCheckpointPayload)
