#pragma once
// The small records a troupe snapshot keeps besides its fleas: the cumulative counters, the devices
// seen, chat messages, letters, anniversaries, spatial anchors, rooms and shared letters. Plain data;
// only the fold changes them. Each codes itself as one JSON object keyed by its field names; the
// date form is the carrying document's (TroupeDateForm).

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/EnumNames.h"
#include "platform/foundation/Hashing.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Uuid.h"
#include "troupe/model/TroupeAnniversaryKind.h"
#include "troupe/model/TroupeCumulativeStat.h"
#include "troupe/model/TroupeDateForm.h"
#include "troupe/model/TroupeDeviceKind.h"
#include "troupe/model/TroupeMessageSource.h"
#include "troupe/model/TroupeSpatialSurfaceKind.h"

namespace tinkertent {

// Running totals of the troupe's input; they only grow.
struct TroupeCumulativeStats {
    double clicks = 0;
    double keystrokes = 0;
    double sessions = 0;
    double hoursSeconds = 0;
    double mouseDistance = 0;
    double combos = 0;

    // Adds `delta` to the named counter unless it is negative or not a number. A sum beyond the
    // finite doubles stops at the largest one, so the counters can always be written as JSON.
    void apply(TroupeCumulativeStat stat, double delta);

    bool operator==(const TroupeCumulativeStats&) const = default;
    std::size_t hash() const;

    static TroupeCumulativeStats fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

struct TroupeDeviceSeen {
    Uuid deviceId;
    TroupeDeviceKind deviceKind = TroupeDeviceKind::linuxScript;
    std::optional<std::string> deviceName;
    Date lastSeen;

    bool operator==(const TroupeDeviceSeen&) const = default;
    std::size_t hash() const;

    static TroupeDeviceSeen fromJson(JsonValue v, TroupeDateForm form = TroupeDateForm::iso8601);
    nlohmann::json toJson(TroupeDateForm form = TroupeDateForm::iso8601) const;
};

// One chat message between the user and a flea; `modelTier` only for the flea's messages.
struct TroupeMessageEntry {
    enum class Speaker { user, flea };

    Uuid id;
    Speaker speaker = Speaker::user;
    std::string body;
    Date ts;
    std::optional<TroupeMessageSource> modelTier;
    std::optional<Uuid> conversationId;

    bool operator==(const TroupeMessageEntry&) const = default;
    std::size_t hash() const;

    static TroupeMessageEntry fromJson(JsonValue v, TroupeDateForm form = TroupeDateForm::iso8601);
    nlohmann::json toJson(TroupeDateForm form = TroupeDateForm::iso8601) const;
};

template <>
struct EnumNames<TroupeMessageEntry::Speaker> {
    static constexpr std::array<std::pair<TroupeMessageEntry::Speaker, std::string_view>, 2> table{{
        {TroupeMessageEntry::Speaker::user, "user"},
        {TroupeMessageEntry::Speaker::flea, "flea"},
    }};
};

// One letter a flea wrote; `readBy` holds the devices it was read on.
struct TroupeLetterEntry {
    Uuid id;
    Uuid fleaId;
    std::string body;
    Date periodStart;
    Date periodEnd;
    Date writtenAt;
    std::optional<TroupeAnniversaryKind> anniversaryKind;
    std::set<Uuid> readBy;
    std::optional<Date> acknowledgedAt;

    bool operator==(const TroupeLetterEntry&) const = default;
    std::size_t hash() const;

    static TroupeLetterEntry fromJson(JsonValue v, TroupeDateForm form = TroupeDateForm::iso8601);
    nlohmann::json toJson(TroupeDateForm form = TroupeDateForm::iso8601) const;
};

struct TroupeAnniversaryEntry {
    Uuid fleaId;
    TroupeAnniversaryKind kind = TroupeAnniversaryKind::oneYear;
    Date firstSeenAt;

    bool operator==(const TroupeAnniversaryEntry&) const = default;
    std::size_t hash() const;

    static TroupeAnniversaryEntry fromJson(JsonValue v, TroupeDateForm form = TroupeDateForm::iso8601);
    nlohmann::json toJson(TroupeDateForm form = TroupeDateForm::iso8601) const;
};

// Where a flea is anchored; the transform is kept as the writing device gave it.
struct TroupeSpatialAnchorEntry {
    Uuid fleaId;
    Uuid roomId;
    std::vector<float> transform;
    TroupeSpatialSurfaceKind surfaceKind = TroupeSpatialSurfaceKind::other;
    Date updatedAt;

    bool operator==(const TroupeSpatialAnchorEntry&) const = default;
    std::size_t hash() const;

    static TroupeSpatialAnchorEntry fromJson(JsonValue v, TroupeDateForm form = TroupeDateForm::iso8601);
    nlohmann::json toJson(TroupeDateForm form = TroupeDateForm::iso8601) const;
};

struct TroupeSpatialRoomEntry {
    Uuid roomId;
    std::string name;
    std::vector<std::string> actKeysForRoom;
    Date rotationDateUTC;
    Date updatedAt;

    bool operator==(const TroupeSpatialRoomEntry&) const = default;
    std::size_t hash() const;

    static TroupeSpatialRoomEntry fromJson(JsonValue v, TroupeDateForm form = TroupeDateForm::iso8601);
    nlohmann::json toJson(TroupeDateForm form = TroupeDateForm::iso8601) const;
};

// The excerpt is stored as it came; its cut happens when the share event is built.
struct TroupeSharedLetterEntry {
    std::string shareCode;
    Uuid letterId;
    Uuid fleaId;
    std::string bodyExcerpt;
    Date sharedAt;

    bool operator==(const TroupeSharedLetterEntry&) const = default;
    std::size_t hash() const;

    static TroupeSharedLetterEntry fromJson(JsonValue v, TroupeDateForm form = TroupeDateForm::iso8601);
    nlohmann::json toJson(TroupeDateForm form = TroupeDateForm::iso8601) const;
};

}  // namespace tinkertent

TINKERTENT_STD_HASH(TroupeCumulativeStats)
TINKERTENT_STD_HASH(TroupeDeviceSeen)
TINKERTENT_STD_HASH(TroupeMessageEntry)
TINKERTENT_STD_HASH(TroupeLetterEntry)
TINKERTENT_STD_HASH(TroupeAnniversaryEntry)
TINKERTENT_STD_HASH(TroupeSpatialAnchorEntry)
TINKERTENT_STD_HASH(TroupeSpatialRoomEntry)
TINKERTENT_STD_HASH(TroupeSharedLetterEntry)
