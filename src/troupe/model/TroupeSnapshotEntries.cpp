#include "TroupeSnapshotEntries.h"

#include "platform/foundation/Saturating.h"
#include "troupe/model/TroupeCollectionsJson.h"
#include "troupe/model/TroupeJson.h"

namespace tinkertent {

// ----- TroupeCumulativeStats ------------------------------------------------------------------------

void TroupeCumulativeStats::apply(TroupeCumulativeStat stat, double delta) {
    if (!(delta >= 0)) return;  // negative or NaN
    double* counter = nullptr;
    switch (stat) {
        case TroupeCumulativeStat::clicks: counter = &clicks; break;
        case TroupeCumulativeStat::keystrokes: counter = &keystrokes; break;
        case TroupeCumulativeStat::sessions: counter = &sessions; break;
        case TroupeCumulativeStat::hoursSeconds: counter = &hoursSeconds; break;
        case TroupeCumulativeStat::mouseDistance: counter = &mouseDistance; break;
        case TroupeCumulativeStat::combos: counter = &combos; break;
    }
    // A counter that ran off to infinity could no longer be written as JSON (a checkpoint or a
    // bundle holding it would fail), so a sum beyond the doubles stops at the largest finite one.
    if (counter) *counter = finiteClamped(*counter + delta);
}

std::size_t TroupeCumulativeStats::hash() const {
    return hashing::fields(clicks, keystrokes, sessions, hoursSeconds, mouseDistance, combos);
}

TroupeCumulativeStats TroupeCumulativeStats::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    TroupeCumulativeStats s;
    s.clicks = r.required<double>("clicks");
    s.keystrokes = r.required<double>("keystrokes");
    s.sessions = r.required<double>("sessions");
    s.hoursSeconds = r.required<double>("hoursSeconds");
    s.mouseDistance = r.required<double>("mouseDistance");
    s.combos = r.required<double>("combos");
    return s;
}

nlohmann::json TroupeCumulativeStats::toJson() const {
    return {{"clicks", clicks},
            {"keystrokes", keystrokes},
            {"sessions", sessions},
            {"hoursSeconds", hoursSeconds},
            {"mouseDistance", mouseDistance},
            {"combos", combos}};
}

// ----- TroupeDeviceSeen -----------------------------------------------------------------------------

std::size_t TroupeDeviceSeen::hash() const { return hashing::fields(deviceId, deviceKind, deviceName, lastSeen); }

TroupeDeviceSeen TroupeDeviceSeen::fromJson(JsonValue v, TroupeDateForm form) {
    JsonObjectReader r(v);
    TroupeDeviceSeen d;
    d.deviceId = r.required<Uuid>("deviceId");
    d.deviceKind = r.required<TroupeDeviceKind>("deviceKind");
    d.deviceName = r.optional<std::string>("deviceName");
    d.lastSeen = requiredTroupeDate(r, "lastSeen", form);
    return d;
}

nlohmann::json TroupeDeviceSeen::toJson(TroupeDateForm form) const {
    nlohmann::json j{{"deviceId", troupejson::uuid(deviceId)},
                     {"deviceKind", enumJson(deviceKind)},
                     {"lastSeen", troupeDateJson(lastSeen, form)}};
    troupejson::putOptional(j, "deviceName", deviceName);
    return j;
}

// ----- TroupeMessageEntry ---------------------------------------------------------------------------

std::size_t TroupeMessageEntry::hash() const {
    return hashing::fields(id, speaker, body, ts, modelTier, conversationId);
}

TroupeMessageEntry TroupeMessageEntry::fromJson(JsonValue v, TroupeDateForm form) {
    JsonObjectReader r(v);
    TroupeMessageEntry m;
    m.id = r.required<Uuid>("id");
    m.speaker = r.required<Speaker>("speaker");
    m.body = r.required<std::string>("body");
    m.ts = requiredTroupeDate(r, "ts", form);
    m.modelTier = r.optional<TroupeMessageSource>("modelTier");
    m.conversationId = r.optional<Uuid>("conversationId");
    return m;
}

nlohmann::json TroupeMessageEntry::toJson(TroupeDateForm form) const {
    nlohmann::json j{
        {"id", troupejson::uuid(id)}, {"speaker", enumJson(speaker)}, {"body", body}, {"ts", troupeDateJson(ts, form)}};
    troupejson::putOptional(j, "modelTier", modelTier, enumJson<TroupeMessageSource>);
    troupejson::putOptional(j, "conversationId", conversationId);
    return j;
}

// ----- TroupeLetterEntry ----------------------------------------------------------------------------

std::size_t TroupeLetterEntry::hash() const {
    return hashing::fields(id, fleaId, body, periodStart, periodEnd, writtenAt, anniversaryKind, readBy,
                           acknowledgedAt);
}

TroupeLetterEntry TroupeLetterEntry::fromJson(JsonValue v, TroupeDateForm form) {
    JsonObjectReader r(v);
    TroupeLetterEntry l;
    l.id = r.required<Uuid>("id");
    l.fleaId = r.required<Uuid>("fleaId");
    l.body = r.required<std::string>("body");
    l.periodStart = requiredTroupeDate(r, "periodStart", form);
    l.periodEnd = requiredTroupeDate(r, "periodEnd", form);
    l.writtenAt = requiredTroupeDate(r, "writtenAt", form);
    l.anniversaryKind = r.optional<TroupeAnniversaryKind>("anniversaryKind");
    l.readBy = r.required("readBy", troupejson::readSet<Uuid>);
    l.acknowledgedAt = optionalTroupeDate(r, "acknowledgedAt", form);
    return l;
}

nlohmann::json TroupeLetterEntry::toJson(TroupeDateForm form) const {
    nlohmann::json j{{"id", troupejson::uuid(id)},
                     {"fleaId", troupejson::uuid(fleaId)},
                     {"body", body},
                     {"periodStart", troupeDateJson(periodStart, form)},
                     {"periodEnd", troupeDateJson(periodEnd, form)},
                     {"writtenAt", troupeDateJson(writtenAt, form)},
                     {"readBy", troupejson::setJson(readBy)}};
    troupejson::putOptional(j, "anniversaryKind", anniversaryKind, enumJson<TroupeAnniversaryKind>);
    troupejson::putOptional(j, "acknowledgedAt", acknowledgedAt, [form](Date d) { return troupeDateJson(d, form); });
    return j;
}

// ----- TroupeAnniversaryEntry -----------------------------------------------------------------------

std::size_t TroupeAnniversaryEntry::hash() const { return hashing::fields(fleaId, kind, firstSeenAt); }

TroupeAnniversaryEntry TroupeAnniversaryEntry::fromJson(JsonValue v, TroupeDateForm form) {
    JsonObjectReader r(v);
    TroupeAnniversaryEntry a;
    a.fleaId = r.required<Uuid>("fleaId");
    a.kind = r.required<TroupeAnniversaryKind>("kind");
    a.firstSeenAt = requiredTroupeDate(r, "firstSeenAt", form);
    return a;
}

nlohmann::json TroupeAnniversaryEntry::toJson(TroupeDateForm form) const {
    return {{"fleaId", troupejson::uuid(fleaId)},
            {"kind", enumJson(kind)},
            {"firstSeenAt", troupeDateJson(firstSeenAt, form)}};
}

// ----- TroupeSpatialAnchorEntry ---------------------------------------------------------------------

std::size_t TroupeSpatialAnchorEntry::hash() const {
    return hashing::fields(fleaId, roomId, transform, surfaceKind, updatedAt);
}

TroupeSpatialAnchorEntry TroupeSpatialAnchorEntry::fromJson(JsonValue v, TroupeDateForm form) {
    JsonObjectReader r(v);
    TroupeSpatialAnchorEntry a;
    a.fleaId = r.required<Uuid>("fleaId");
    a.roomId = r.required<Uuid>("roomId");
    a.transform = r.required("transform", troupejson::readFloatList);
    a.surfaceKind = r.required<TroupeSpatialSurfaceKind>("surfaceKind");
    a.updatedAt = requiredTroupeDate(r, "updatedAt", form);
    return a;
}

nlohmann::json TroupeSpatialAnchorEntry::toJson(TroupeDateForm form) const {
    return {{"fleaId", troupejson::uuid(fleaId)},
            {"roomId", troupejson::uuid(roomId)},
            {"transform", troupejson::floatListJson(transform)},
            {"surfaceKind", enumJson(surfaceKind)},
            {"updatedAt", troupeDateJson(updatedAt, form)}};
}

// ----- TroupeSpatialRoomEntry -----------------------------------------------------------------------

std::size_t TroupeSpatialRoomEntry::hash() const {
    return hashing::fields(roomId, name, actKeysForRoom, rotationDateUTC, updatedAt);
}

TroupeSpatialRoomEntry TroupeSpatialRoomEntry::fromJson(JsonValue v, TroupeDateForm form) {
    JsonObjectReader r(v);
    TroupeSpatialRoomEntry e;
    e.roomId = r.required<Uuid>("roomId");
    e.name = r.required<std::string>("name");
    e.actKeysForRoom = r.required<std::vector<std::string>>("actKeysForRoom");
    e.rotationDateUTC = requiredTroupeDate(r, "rotationDateUTC", form);
    e.updatedAt = requiredTroupeDate(r, "updatedAt", form);
    return e;
}

nlohmann::json TroupeSpatialRoomEntry::toJson(TroupeDateForm form) const {
    return {{"roomId", troupejson::uuid(roomId)},
            {"name", name},
            {"actKeysForRoom", actKeysForRoom},
            {"rotationDateUTC", troupeDateJson(rotationDateUTC, form)},
            {"updatedAt", troupeDateJson(updatedAt, form)}};
}

// ----- TroupeSharedLetterEntry ----------------------------------------------------------------------

std::size_t TroupeSharedLetterEntry::hash() const {
    return hashing::fields(shareCode, letterId, fleaId, bodyExcerpt, sharedAt);
}

TroupeSharedLetterEntry TroupeSharedLetterEntry::fromJson(JsonValue v, TroupeDateForm form) {
    JsonObjectReader r(v);
    TroupeSharedLetterEntry e;
    e.shareCode = r.required<std::string>("shareCode");
    e.letterId = r.required<Uuid>("letterId");
    e.fleaId = r.required<Uuid>("fleaId");
    e.bodyExcerpt = r.required<std::string>("bodyExcerpt");
    e.sharedAt = requiredTroupeDate(r, "sharedAt", form);
    return e;
}

nlohmann::json TroupeSharedLetterEntry::toJson(TroupeDateForm form) const {
    return {{"shareCode", shareCode},
            {"letterId", troupejson::uuid(letterId)},
            {"fleaId", troupejson::uuid(fleaId)},
            {"bodyExcerpt", bodyExcerpt},
            {"sharedAt", troupeDateJson(sharedAt, form)}};
}

}  // namespace tinkertent
