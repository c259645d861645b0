#pragma once
// The whole life of the troupe in twenty figures, worked out in one pass from a snapshot. A pure
// value; computing it reads only the snapshot and the given time.
//
// Sums that would pass the 64-bit range stop at its bound; counters are truncated toward zero
// (NaN as 0, beyond the range as its bound).

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "troupe/model/TroupeFlea.h"
#include "troupe/model/TroupeSnapshot.h"

namespace tinkertent {

struct TroupeLifetimeStats {
    std::int64_t troupeAgeDays = 0;
    std::int64_t activeFleaCount = 0;
    std::int64_t everCreatedFleaCount = 0;
    std::int64_t totalXP = 0;
    std::int64_t totalUnlockedNodes = 0;
    std::int64_t totalClicks = 0;
    std::int64_t totalKeystrokes = 0;
    std::int64_t totalSessions = 0;
    double totalHoursSeconds = 0;
    std::int64_t milestoneCount = 0;
    std::int64_t rareSurpriseFires = 0;
    std::int64_t surpriseKindCount = 0;
    std::int64_t totalMessagesSent = 0;
    std::int64_t totalMessagesReceived = 0;
    std::int64_t totalLettersWritten = 0;
    std::int64_t totalLettersAcknowledged = 0;
    std::int64_t anniversariesEarned = 0;
    std::optional<TroupeFlea> longestRunningFlea;
    std::optional<TroupeFlea> mostTalkedToFlea;
    std::optional<TroupeFlea> headlineFlea;

    bool operator==(const TroupeLifetimeStats&) const = default;

    static const TroupeLifetimeStats& empty();
    static TroupeLifetimeStats compute(const TroupeSnapshot& snapshot, Date now = SystemClock::shared().now());

    // "45m" below an hour, else "25h 1m"; plain digits, minutes never padded.
    std::string totalHoursHuman() const;
};

}  // namespace tinkertent
