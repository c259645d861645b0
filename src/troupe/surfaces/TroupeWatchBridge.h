#pragma once
// A small summary of the troupe for a watch companion: 14 fields made from
// the snapshot, stored as JSON bytes under "tt_troupe_watch_summary_v1" in the shared
// suite (the standard preferences while none is given).
//
// JSON: one object, keys sorted, absent optionals left out (a null reads as absent), dates as
// ISO 8601 in UTC with whole seconds, `troupeId` as upper-case UUID text; reading needs every
// non-optional key and ignores unknown ones.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Uuid.h"
#include "troupe/model/TroupeSnapshot.h"

namespace tinkertent {

class Preferences;
class TroupeStore;

namespace TroupeWatchBridge {

inline constexpr const char* summaryKey = "tt_troupe_watch_summary_v1";

struct Summary {
    std::optional<Uuid> troupeId;
    Date updatedAt;
    std::optional<std::string> headlineFleaName;
    std::optional<std::int64_t> headlineFleaXP;
    std::optional<std::string> headlineFleaAct;
    std::optional<std::string> headlineFleaCurrentAct;
    std::optional<std::string> headlineFleaLineage;
    std::int64_t activeFleaCount = 0;
    std::int64_t totalUnlockedNodes = 0;
    std::int64_t totalKeystrokes = 0;
    std::int64_t totalClicks = 0;
    std::int64_t pendingMilestoneCount = 0;
    std::optional<Date> lastEventAt;
    std::int64_t unreadLetterCount = 0;

    bool operator==(const Summary&) const = default;

    static Summary fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

// The headline flea is the oldest of the active fleas with the most experience.
Summary makeSummary(const TroupeSnapshot& snapshot, const Uuid& deviceId, std::optional<Uuid> troupeId,
                    Date now = SystemClock::shared().now());
// Replaces the stored summary in the suite given (the program gives the shared
// suite); a summary that cannot be encoded writes nothing.
void writeSummary(const Summary& summary, Preferences& into);
// From the store's snapshot and device id.
void writeCurrentSummary(TroupeStore& store, std::optional<Uuid> troupeId, Preferences& into);
std::optional<Summary> currentSummary(const Preferences& from);
void clear(Preferences& from);

}  // namespace TroupeWatchBridge
}  // namespace tinkertent
