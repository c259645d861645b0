#include "TroupeSpatialPayloads.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "troupe/model/TroupeJson.h"

namespace tinkertent {
namespace {

// Halfway between the largest float and 2^128: from here on a number rounds to infinity.
constexpr double kFloatOverflow = 0x1.ffffffp+127;

float readFloat(JsonValue v) {
    const auto d = v.getDouble();
    if (!d) throwJsonType("a number");
    // A larger number would become an infinity that could never be written again.
    if (!(std::fabs(*d) < kFloatOverflow)) throw JsonDecodeError("number does not fit a 32-bit float");
    // Up to the limit the nearest float is the largest one (the shortest text of that float,
    // 3.4028235e+38, lies just above it).
    const double largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(*d, -largest, largest));
}

std::vector<float> readTransform(JsonValue v) {
    if (!v.isArray()) throwJsonType("an array");
    std::vector<float> out;
    out.reserve(v.size());
    v.forEachElement([&](JsonValue e) {
        try {
            out.push_back(readFloat(e));
        } catch (JsonDecodeError& err) {
            err.addPathPrefix("[" + std::to_string(out.size()) + "]");
            throw;
        }
    });
    return out;
}

// The double whose shortest text equals the shortest text of the float, so that 0.1f is written
// as 0.1 and not as 0.10000000149011612.
double widenedShortest(float f) {
    if (!std::isfinite(f)) return static_cast<double>(f);
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
    double d = 0;
    std::from_chars(buf, end, d);
    return d;
}

}  // namespace

std::size_t TroupeFleaSpatialAnchorSet::hash() const {
    return troupehash::fields(fleaId, roomId, transform, surfaceKind);
}

TroupeFleaSpatialAnchorSet TroupeFleaSpatialAnchorSet::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    TroupeFleaSpatialAnchorSet b;
    b.fleaId = r.required<Uuid>("fleaId");
    b.roomId = r.required<Uuid>("roomId");
    b.transform = r.required("transform", readTransform);
    b.surfaceKind = r.required<TroupeSpatialSurfaceKind>("surfaceKind");
    return b;
}

nlohmann::json TroupeFleaSpatialAnchorSet::toJson() const {
    auto numbers = nlohmann::json::array();
    for (float f : transform) numbers.push_back(widenedShortest(f));
    return {{"fleaId", troupejson::uuid(fleaId)},
            {"roomId", troupejson::uuid(roomId)},
            {"transform", std::move(numbers)},
            {"surfaceKind", enumJson(surfaceKind)}};
}

std::size_t TroupeFleaSpatialAnchorCleared::hash() const { return troupehash::fields(fleaId, roomId); }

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
    return troupehash::fields(roomId, name, actKeysForRoom, rotationDateUTC);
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
