#pragma once
// One entry of the troupe log: an immutable envelope around a payload, with the event's identity,
// kind, time, writing device and schema version. New events are built with `make`, which takes
// the envelope's kind from the payload; the store tests the time and the version.
//
// JSON: an object with the six keys "id", "kind", "payload", "ts", "deviceId", "schemaVersion", all
// required; other keys are ignored. The kind inside the payload is not compared with "kind": an
// event written elsewhere keeps the envelope kind it was written with, and the fold goes by its
// payload.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>

#include "platform/foundation/Date.h"
#include "platform/foundation/Hashing.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Uuid.h"
#include "troupe/model/TroupeEventKind.h"
#include "troupe/model/TroupePayload.h"

namespace tinkertent {

// The event schema version this system writes and accepts; events with a higher one are refused
// by the store and skipped by the fold.
inline constexpr std::int64_t troupeSchemaVersion = 1;

struct TroupeEvent {
    Uuid id;
    TroupeEventKind kind;
    TroupePayload payload;
    Date ts;  // sub-second precision in memory; the text form keeps whole seconds
    Uuid deviceId;
    std::int64_t schemaVersion = troupeSchemaVersion;

    // What a new event is made of; its kind is its payload's.
    struct Init {
        Uuid id;
        TroupePayload payload;
        Date ts;
        Uuid deviceId;
        std::int64_t schemaVersion = troupeSchemaVersion;
    };
    static TroupeEvent make(Init init) {
        const TroupeEventKind kind = init.payload.caseKind();
        return {init.id, kind, std::move(init.payload), init.ts, init.deviceId, init.schemaVersion};
    }

    // All six fields, compared in order (ts to full precision).
    bool operator==(const TroupeEvent&) const = default;
    std::size_t hash() const;

    static TroupeEvent fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

}  // namespace tinkertent

TINKERTENT_STD_HASH(TroupeEvent)
