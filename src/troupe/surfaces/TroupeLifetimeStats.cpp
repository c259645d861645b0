#include "TroupeLifetimeStats.h"

#include <cmath>

#include "platform/foundation/Saturating.h"
#include "troupe/surfaces/TroupeNumbers.h"

namespace tinkertent {

const TroupeLifetimeStats& TroupeLifetimeStats::empty() {
    static const TroupeLifetimeStats value{};
    return value;
}

TroupeLifetimeStats TroupeLifetimeStats::compute(const TroupeSnapshot& snapshot, Date now) {
    TroupeLifetimeStats s;
    std::optional<Date> earliest;
    const TroupeFlea* longest = nullptr;
    const TroupeFlea* headline = nullptr;
    // One walk of the flea map, in its own (id) order: of equal times or experience the first met stays.
    for (const auto& [id, flea] : snapshot.fleas) {
        if (!earliest || flea.createdAt < *earliest) earliest = flea.createdAt;
        if (flea.tombstoned) continue;
        s.activeFleaCount += 1;
        s.totalXP = saturatingAdd(s.totalXP, flea.xp);
        s.totalUnlockedNodes =
            saturatingAdd(s.totalUnlockedNodes, static_cast<std::int64_t>(flea.unlockedNodeIds.size()));
        if (longest == nullptr || flea.createdAt < longest->createdAt) longest = &flea;
        if (headline == nullptr || flea.xp > headline->xp) headline = &flea;
    }
    if (earliest) s.troupeAgeDays = std::max<std::int64_t>(0, truncatedInt64((now - *earliest) / 86400));
    s.everCreatedFleaCount = static_cast<std::int64_t>(snapshot.fleas.size());
    s.totalClicks = truncatedInt64(snapshot.stats.clicks);
    s.totalKeystrokes = truncatedInt64(snapshot.stats.keystrokes);
    s.totalSessions = truncatedInt64(snapshot.stats.sessions);
    s.totalHoursSeconds = snapshot.stats.hoursSeconds;
    s.milestoneCount = static_cast<std::int64_t>(snapshot.milestonesEarned.size());
    for (const auto& [kind, count] : snapshot.surpriseEventsFired)
        s.rareSurpriseFires = saturatingAdd(s.rareSurpriseFires, count);
    s.surpriseKindCount = static_cast<std::int64_t>(snapshot.surpriseEventsFired.size());
    s.totalMessagesSent = snapshot.totalUserMessageCount();
    s.totalMessagesReceived = snapshot.totalFleaMessageCount();
    const auto letters = snapshot.allLetters();
    s.totalLettersWritten = static_cast<std::int64_t>(letters.size());
    for (const auto& letter : letters) {
        if (letter.acknowledgedAt) s.totalLettersAcknowledged += 1;
    }
    s.anniversariesEarned = static_cast<std::int64_t>(snapshot.anniversariesSeen.size());
    if (longest != nullptr) s.longestRunningFlea = *longest;
    if (headline != nullptr) s.headlineFlea = *headline;
    if (const auto talked = snapshot.mostTalkedToFleaId()) {
        if (auto it = snapshot.fleas.find(*talked); it != snapshot.fleas.end()) s.mostTalkedToFlea = it->second;
    }
    return s;
}

std::string TroupeLifetimeStats::totalHoursHuman() const {
    const std::int64_t hours = truncatedInt64(totalHoursSeconds / 3600);
    const std::int64_t minutes = truncatedInt64((totalHoursSeconds - static_cast<double>(hours) * 3600) / 60);
    if (hours < 1) return std::to_string(minutes) + "m";
    return std::to_string(hours) + "h " + std::to_string(minutes) + "m";
}

}  // namespace tinkertent
