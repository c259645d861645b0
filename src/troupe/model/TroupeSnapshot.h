#pragma once
// The folded state of the troupe: everything the event log says, reduced to current values. Only
// the fold changes it (and the store's event count); a checkpoint event replaces it whole.
//
// JSON: one object with the 16 field names as members, all required but "lastEventTs". Maps keyed
// by UUID are flat arrays alternating key and value, maps keyed by text are objects, sets are
// arrays. Dates take the carrying document's form: ISO 8601 text in the event log, numbers of
// seconds since 2001 in the export bundle.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Hashing.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Uuid.h"
#include "troupe/model/TroupeDateForm.h"
#include "troupe/model/TroupeFlea.h"
#include "troupe/model/TroupeSettingValue.h"
#include "troupe/model/TroupeSnapshotEntries.h"

namespace tinkertent {

struct TroupeSnapshot {
    // Every flea the troupe has known; deleted ones stay, tombstoned.
    std::map<Uuid, TroupeFlea> fleas;
    TroupeCumulativeStats stats;
    std::set<std::string> milestonesEarned;
    std::map<std::string, std::set<Uuid>> milestoneAcksByDevice;
    std::map<std::string, std::int64_t> surpriseEventsFired;
    // Only portable setting keys enter it.
    std::map<std::string, TroupeSettingValue> portableSettings;
    std::map<Uuid, TroupeDeviceSeen> devices;
    std::optional<Date> lastEventTs;
    std::int64_t eventCount = 0;
    std::map<Uuid, std::vector<TroupeMessageEntry>> conversationsByFlea;
    std::map<Uuid, std::vector<TroupeLetterEntry>> lettersByFlea;
    std::vector<TroupeAnniversaryEntry> anniversariesSeen;
    // Carried, never computed: only a checkpoint or a decoded snapshot fills it.
    std::map<Uuid, std::map<Uuid, std::int64_t>> relationshipsByFlea;
    std::map<Uuid, TroupeSpatialAnchorEntry> spatialAnchorsByFlea;
    std::map<Uuid, TroupeSpatialRoomEntry> spatialRooms;
    std::map<std::string, TroupeSharedLetterEntry> sharedLetters;
    // Experience awarded to a flea before its creation in the log's order, given to it when the
    // creation comes. Not written to JSON: a decoded snapshot holds none.
    std::map<Uuid, std::int64_t> heldXPByFlea;

    // Read-only queries, computed afresh on each call. Where the order of a map would decide a tie,
    // the map's own order (ascending id text) decides it.

    // The fleas not tombstoned, oldest `createdAt` first.
    std::vector<TroupeFlea> activeFleas() const;
    // The unlocked nodes of the flea (tombstoned or not); empty for an unknown flea.
    std::set<std::string> unlocks(const Uuid& fleaId) const;
    // Whether the device is in the milestone's acknowledgements; whether it was earned is not looked at.
    bool hasAcknowledgedMilestone(const std::string& milestoneId, const Uuid& deviceId) const;
    // When the device was last seen; none for a device never seen.
    std::optional<Date> lastSeen(const Uuid& deviceId) const;
    // Every letter of every flea, newest `writtenAt` first; equal times keep the stored order.
    std::vector<TroupeLetterEntry> allLetters() const;
    // The letters of allLetters() neither acknowledged anywhere nor read on the device.
    std::vector<TroupeLetterEntry> unreadLetters(const Uuid& deviceId) const;
    // Messages of every conversation whose speaker is the user, and those whose speaker is a flea.
    std::int64_t totalUserMessageCount() const;
    std::int64_t totalFleaMessageCount() const;
    // The flea whose conversation holds the most user messages (the first of equal counts, so a
    // flea is named even when every count is 0); none only without conversations.
    std::optional<Uuid> mostTalkedToFleaId() const;

    bool operator==(const TroupeSnapshot&) const = default;
    std::size_t hash() const;

    static TroupeSnapshot fromJson(JsonValue v, TroupeDateForm form = TroupeDateForm::iso8601);
    nlohmann::json toJson(TroupeDateForm form = TroupeDateForm::iso8601) const;
};

}  // namespace tinkertent

TINKERTENT_STD_HASH(TroupeSnapshot)
