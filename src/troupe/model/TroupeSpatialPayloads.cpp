#include "TroupeSpatialPayloads.h"

#include "troupe/model/TroupeJson.h"

namespace tinkertent {

std::size_t TroupeFleaSpatialAnchorSet::hash() const { return hashing::fields(fleaId, roomId, transform, surfaceKind); }

TroupeFleaSpatialAnchorSet TroupeFleaSpatialAnchorSet::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    TroupeFleaSpatialAnchorSet b;
    b.fleaId = r.required<Uuid>("fleaId");
    b.roomId = r.required<Uuid>("roomId");
    b.transform = r.required("transform", troupejson::readFloatList);
    b.surfaceKind = r.required<TroupeSpatialSurfaceKind>("surfaceKind");
    return b;
}

nlohmann::json TroupeFleaSpatialAnchorSet::toJson() const {
    return {{"fleaId", troupejson::uuid(fleaId)},
            {"roomId", troupejson::uuid(roomId)},
            {"transform", troupejson::floatListJson(transform)},
            {"surfaceKind", enumJson(surfaceKind)}};
}

std::size_t TroupeFleaSpatialAnchorCleared::hash() const { return hashing::fields(fleaId, roomId); }

TroupeFleaSpatialAnchorCleared TroupeFleaSpatialAnchorCleared::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    TroupeFleaSpatialAnchorCleared b;
    b.fleaId = r.required<Uuid>("fleaId");
    b.roomId = r.required<Uuid>("roomId");
    return b;
}

nlohmann::json TroupeFleaSpatialAnchorCleared::toJson() const {
    return {{"fleaId", troupejson::uuid(fleaId)}, {"roomId", troupejson::uuid(roomId)}};
}

std::size_t TroupeSpatialRoomRegistered::hash() const {
    return hashing::fields(roomId, name, actKeysForRoom, rotationDateUTC);
}

TroupeSpatialRoomRegistered TroupeSpatialRoomRegistered::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    TroupeSpatialRoomRegistered b;
    b.roomId = r.required<Uuid>("roomId");
    b.name = r.required<std::string>("name");
    b.actKeysForRoom = r.required<std::vector<std::string>>("actKeysForRoom");
    b.rotationDateUTC = troupejson::requiredDate(r, "rotationDateUTC");
    return b;
}

nlohmann::json TroupeSpatialRoomRegistered::toJson() const {
    return {{"roomId", troupejson::uuid(roomId)},
            {"name", name},
            {"actKeysForRoom", actKeysForRoom},
            {"rotationDateUTC", troupejson::date(rotationDateUTC)}};
}

}  // namespace tinkertent
