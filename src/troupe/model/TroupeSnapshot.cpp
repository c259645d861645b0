#include "TroupeSnapshot.h"

#include <algorithm>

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

std::int64_t countSpoken(const std::vector<TroupeMessageEntry>& messages, TroupeMessageEntry::Speaker speaker) {
    return std::count_if(messages.begin(), messages.end(),
                         [speaker](const TroupeMessageEntry& m) { return m.speaker == speaker; });
}

std::int64_t totalSpoken(const std::map<Uuid, std::vector<TroupeMessageEntry>>& conversations,
                         TroupeMessageEntry::Speaker speaker) {
    std::int64_t total = 0;
    for (const auto& [fleaId, messages] : conversations) total += countSpoken(messages, speaker);
    return total;
}

}  // namespace

std::vector<TroupeFlea> TroupeSnapshot::activeFleas() const {
    std::vector<TroupeFlea> out;
    for (const auto& [id, flea] : fleas) {
        if (!flea.tombstoned) out.push_back(flea);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const TroupeFlea& a, const TroupeFlea& b) { return a.createdAt < b.createdAt; });
    return out;
}

std::set<std::string> TroupeSnapshot::unlocks(const Uuid& fleaId) const {
    const auto it = fleas.find(fleaId);
    return it == fleas.end() ? std::set<std::string>{} : it->second.unlockedNodeIds;
}

bool TroupeSnapshot::hasAcknowledgedMilestone(const std::string& milestoneId, const Uuid& deviceId) const {
    const auto it = milestoneAcksByDevice.find(milestoneId);
    return it != milestoneAcksByDevice.end() && it->second.contains(deviceId);
}

std::optional<Date> TroupeSnapshot::lastSeen(const Uuid& deviceId) const {
    const auto it = devices.find(deviceId);
    if (it == devices.end()) return std::nullopt;
    return it->second.lastSeen;
}

std::vector<TroupeLetterEntry> TroupeSnapshot::allLetters() const {
    std::vector<TroupeLetterEntry> out;
    for (const auto& [fleaId, letters] : lettersByFlea) out.insert(out.end(), letters.begin(), letters.end());
    std::stable_sort(out.begin(), out.end(),
                     [](const TroupeLetterEntry& a, const TroupeLetterEntry& b) { return a.writtenAt > b.writtenAt; });
    return out;
}

std::vector<TroupeLetterEntry> TroupeSnapshot::unreadLetters(const Uuid& deviceId) const {
    auto letters = allLetters();
    std::erase_if(letters, [&](const TroupeLetterEntry& l) { return l.acknowledgedAt || l.readBy.contains(deviceId); });
    return letters;
}

std::int64_t TroupeSnapshot::totalUserMessageCount() const {
    return totalSpoken(conversationsByFlea, TroupeMessageEntry::Speaker::user);
}

std::int64_t TroupeSnapshot::totalFleaMessageCount() const {
    return totalSpoken(conversationsByFlea, TroupeMessageEntry::Speaker::flea);
}

std::optional<Uuid> TroupeSnapshot::mostTalkedToFleaId() const {
    std::optional<Uuid> best;
    std::int64_t bestCount = 0;
    for (const auto& [fleaId, messages] : conversationsByFlea) {
        const std::int64_t count = countSpoken(messages, TroupeMessageEntry::Speaker::user);
        if (!best || count > bestCount) {
            best = fleaId;
            bestCount = count;
        }
    }
    return best;
}

std::size_t TroupeSnapshot::hash() const {
    return hashing::fields(fleas, stats, milestonesEarned, milestoneAcksByDevice, surpriseEventsFired, portableSettings,
                           devices, lastEventTs, eventCount, conversationsByFlea, lettersByFlea, anniversariesSeen,
                           relationshipsByFlea, spatialAnchorsByFlea, spatialRooms, sharedLetters);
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
