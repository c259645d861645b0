#pragma once
// Bodies of the spatial events: a flea anchored on a surface of a room, an anchor cleared, and a
// room registered with its acts. Constructors store their values unchanged; every key is required.

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Hashing.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Uuid.h"
#include "troupe/model/TroupeSpatialSurfaceKind.h"

namespace tinkertent {

// "flea_spatial_anchor_set". The transform is carried as a flat list of any length, never read.
struct TroupeFleaSpatialAnchorSet {
    Uuid fleaId;
    Uuid roomId;
    std::vector<float> transform;
    TroupeSpatialSurfaceKind surfaceKind = TroupeSpatialSurfaceKind::horizontalTable;

    bool operator==(const TroupeFleaSpatialAnchorSet&) const = default;
    std::size_t hash() const;

    // A transform element must be a number that rounds to a finite 32-bit float.
    static TroupeFleaSpatialAnchorSet fromJson(JsonValue v);
    // Each transform element is written in the shortest form of its 32-bit value (0.1f as 0.1);
    // a non-finite element makes the write of the JSON fail.
    nlohmann::json toJson() const;
};

// "flea_spatial_anchor_cleared": takes effect only for an anchor in `roomId`.
struct TroupeFleaSpatialAnchorCleared {
    Uuid fleaId;
    Uuid roomId;

    bool operator==(const TroupeFleaSpatialAnchorCleared&) const = default;
    std::size_t hash() const;

    static TroupeFleaSpatialAnchorCleared fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

// "spatial_room_registered"
struct TroupeSpatialRoomRegistered {
    Uuid roomId;
    std::string name;
    std::vector<std::string> actKeysForRoom;
    Date rotationDateUTC;

    bool operator==(const TroupeSpatialRoomRegistered&) const = default;
    std::size_t hash() const;

    static TroupeSpatialRoomRegistered fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

}  // namespace tinkertent

TINKERTENT_STD_HASH(TroupeFleaSpatialAnchorSet)
TINKERTENT_STD_HASH(TroupeFleaSpatialAnchorCleared)
TINKERTENT_STD_HASH(TroupeSpatialRoomRegistered)
