#include "TroupeSnapshot.h"

#include "troupe/model/TroupeCollectionsJson.h"
#include "troupe/model/TroupeJson.h"

namespace tinkertent {
namespace {

// Readers that compose: one record in the snapshot's date form, a list, a map keyed by UUID.
template <class T>
auto recordIn(TroupeDateForm form) {
    return [form](JsonValue e) { return T::fromJson(e, form); };
}
template <class F>
auto listOf(F readElement) {
    return [readElement](JsonValue e) { return troupejson::readArray(e, readElement); };
}
template <class F>
auto uuidMapOf(F readValue) {
    return [readValue](JsonValue e) { return troupejson::readUuidMap(e, readValue); };
}
template <class F>
auto stringMapOf(F readValue) {
    return [readValue](JsonValue e) { return troupejson::readStringMap(e, readValue); };
}

}  // namespace

std::size_t TroupeSnapshot::hash() const {
    return hashing::fields(fleas, stats, milestonesEarned, milestoneAcksByDevice, surpriseEventsFired,
                              portableSettings, devices, lastEventTs, eventCount, conversationsByFlea, lettersByFlea,
                              anniversariesSeen, relationshipsByFlea, spatialAnchorsByFlea, spatialRooms,
                              sharedLetters);
}

TroupeSnapshot TroupeSnapshot::fromJson(JsonValue v, TroupeDateForm form) {
    JsonObjectReader r(v);
    const auto int64 = [](JsonValue e) { return jsonRead<std::int64_t>(e); };
    const auto setting = [](JsonValue e) { return TroupeSettingValue::fromJson(e); };

    TroupeSnapshot s;
    s.fleas = r.required("fleas", uuidMapOf(recordIn<TroupeFlea>(form)));
    s.stats = r.required<TroupeCumulativeStats>("stats");
    s.milestonesEarned = r.required("milestonesEarned", troupejson::readSet<std::string>);
    s.milestoneAcksByDevice = r.required("milestoneAcksByDevice", stringMapOf(troupejson::readSet<Uuid>));
    s.surpriseEventsFired = r.required("surpriseEventsFired", stringMapOf(int64));
    s.portableSettings = r.required("portableSettings", stringMapOf(setting));
    s.devices = r.required("devices", uuidMapOf(recordIn<TroupeDeviceSeen>(form)));
    s.lastEventTs = optionalTroupeDate(r, "lastEventTs", form);
    s.eventCount = r.required<std::int64_t>("eventCount");
    s.conversationsByFlea = r.required("conversationsByFlea", uuidMapOf(listOf(recordIn<TroupeMessageEntry>(form))));
    s.lettersByFlea = r.required("lettersByFlea", uuidMapOf(listOf(recordIn<TroupeLetterEntry>(form))));
    s.anniversariesSeen = r.required("anniversariesSeen", listOf(recordIn<TroupeAnniversaryEntry>(form)));
    s.relationshipsByFlea = r.required("relationshipsByFlea", uuidMapOf(uuidMapOf(int64)));
    s.spatialAnchorsByFlea = r.required("spatialAnchorsByFlea", uuidMapOf(recordIn<TroupeSpatialAnchorEntry>(form)));
    s.spatialRooms = r.required("spatialRooms", uuidMapOf(recordIn<TroupeSpatialRoomEntry>(form)));
    s.sharedLetters = r.required("sharedLetters", stringMapOf(recordIn<TroupeSharedLetterEntry>(form)));
    return s;
}

nlohmann::json TroupeSnapshot::toJson(TroupeDateForm form) const {
    using namespace troupejson;
    const auto record = [form](const auto& x) { return x.toJson(form); };
    const auto list = [form](const auto& items) {
        auto out = nlohmann::json::array();
        for (const auto& x : items) out.push_back(x.toJson(form));
        return out;
    };
    const auto plain = [](const auto& x) { return nlohmann::json(x); };

    nlohmann::json j{
        {"fleas", uuidMapJson(fleas, record)},
        {"stats", stats.toJson()},
        {"milestonesEarned", setJson(milestonesEarned)},
        {"milestoneAcksByDevice", stringMapJson(milestoneAcksByDevice, [](const auto& s) { return setJson(s); })},
        {"surpriseEventsFired", stringMapJson(surpriseEventsFired, plain)},
        {"portableSettings", stringMapJson(portableSettings, [](const TroupeSettingValue& x) { return x.toJson(); })},
        {"devices", uuidMapJson(devices, record)},
        {"eventCount", eventCount},
        {"conversationsByFlea", uuidMapJson(conversationsByFlea, list)},
        {"lettersByFlea", uuidMapJson(lettersByFlea, list)},
        {"anniversariesSeen", list(anniversariesSeen)},
        {"relationshipsByFlea",
         uuidMapJson(relationshipsByFlea, [&](const auto& inner) { return uuidMapJson(inner, plain); })},
        {"spatialAnchorsByFlea", uuidMapJson(spatialAnchorsByFlea, record)},
        {"spatialRooms", uuidMapJson(spatialRooms, record)},
        {"sharedLetters", stringMapJson(sharedLetters, record)},
    };
    if (lastEventTs) j["lastEventTs"] = troupeDateJson(*lastEventTs, form);
    return j;
}

}  // namespace tinkertent
