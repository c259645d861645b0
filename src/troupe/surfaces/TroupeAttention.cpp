#include "TroupeAttention.h"

#include <algorithm>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Preferences.h"

namespace tinkertent::TroupeAttention {

ArrivalDecision arrivalDecision(const TroupeSnapshot& snapshot, const Uuid& deviceId, Date now,
                                std::optional<Date> lastShownAt) {
    const auto lastSeen = snapshot.lastSeen(deviceId);
    if (!lastSeen) return {};
    const double gap = now - *lastSeen;
    bool play = false;
    if (gap >= arrivalGapThreshold) {
        // A cue shown "in the future" (the clock was set back) counts as recent.
        play = !lastShownAt || !(now - *lastShownAt < arrivalCooldown);
    }
    return {.shouldPlay = play, .gapSeconds = gap, .lastSeen = lastSeen};
}

double drowsyMultiplier(const TroupeSnapshot& snapshot, const Uuid& deviceId, Date now) {
    const auto lastSeen = snapshot.lastSeen(deviceId);
    if (!lastSeen) return 1.0;
    return now - *lastSeen < drowsyGapThreshold ? 1.0 : drowsyFloor;
}

std::vector<std::string> pendingCrossDeviceMilestones(const TroupeSnapshot& snapshot, const Uuid& deviceId) {
    std::vector<std::string> pending;
    // The set is ordered by byte, which for UTF-8 is the order of code points.
    for (const auto& id : snapshot.milestonesEarned) {
        if (!snapshot.hasAcknowledgedMilestone(id, deviceId)) pending.push_back(id);
    }
    return pending;
}

bool surpriseEventEligible(const TroupeSnapshot& snapshot, const std::string& kind, std::int64_t maxFiresPerDay,
                           bool /*sinceTroupeStart*/) {
    const auto it = snapshot.surpriseEventsFired.find(kind);
    const std::int64_t count = it == snapshot.surpriseEventsFired.end() ? 0 : it->second;
    return count < maxFiresPerDay;
}

OnAppearDecision onAppear(const TroupeSnapshot& snapshot, const Uuid& deviceId, Date now,
                          std::optional<Date> lastArrivalShownAt) {
    return {.arrival = arrivalDecision(snapshot, deviceId, now, lastArrivalShownAt),
            .drowsyMultiplier = drowsyMultiplier(snapshot, deviceId, now),
            .pendingMilestones = pendingCrossDeviceMilestones(snapshot, deviceId)};
}

std::optional<Date> lastArrivalShownAt(const Preferences& preferences) {
    const auto value = preferences.object(arrivalShownAtKey);
    if (!value) return std::nullopt;
    if (const Date* d = value->get<Date>()) return *d;
    return std::nullopt;
}

void recordArrival(Preferences& preferences, NotificationCenter& notifications, Date now, double gapSeconds) {
    preferences.set(arrivalShownAtKey, now);
    notifications.post(arrivalNotification, nlohmann::json{{"gapSeconds", gapSeconds}});
}

}  // namespace tinkertent::TroupeAttention
