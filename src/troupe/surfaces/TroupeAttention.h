#pragma once
// What the troupe means for this device when the program starts: whether to play an arrival cue
// after a long absence, how drowsy the circus is, and which milestones of the troupe this device
// has not acknowledged yet. Pure decisions over a snapshot; they keep no state.
//
// The snapshot must be the troupe as it stood before this launch's own session start, which
// moves this device's last-seen time to the moment of launch.
//
// Besides the decisions, the two steps of the launch that remember and announce an arrival:
// the time of the last cue lives under "tt_troupe_arrival_shown_at" in the standard preferences,
// and the cue is announced as "Tinkertent.Troupe.Arrival" with {"gapSeconds": double}.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Uuid.h"
#include "troupe/model/TroupeSnapshot.h"

namespace tinkertent {

class NotificationCenter;
class Preferences;

namespace TroupeAttention {

inline constexpr double arrivalGapThreshold = 3600;  // away at least this long for a cue
inline constexpr double arrivalCooldown = 21600;     // at least this long since the last cue
inline constexpr double drowsyGapThreshold = 14400;  // away at least this long: drowsy
inline constexpr double drowsyFloor = 0.7;           // the drowsy multiplier
inline constexpr double drowsyRecoverySeconds = 15;  // published beside it; nothing here reads it

inline constexpr const char* arrivalShownAtKey = "tt_troupe_arrival_shown_at";
inline constexpr const char* arrivalNotification = "Tinkertent.Troupe.Arrival";

struct ArrivalDecision {
    bool shouldPlay = false;
    double gapSeconds = 0;         // now minus last seen; 0 for an unknown device
    std::optional<Date> lastSeen;  // none for an unknown device
    bool operator==(const ArrivalDecision&) const = default;
};

struct OnAppearDecision {
    ArrivalDecision arrival;
    double drowsyMultiplier = 1.0;
    std::vector<std::string> pendingMilestones;  // ascending
    bool operator==(const OnAppearDecision&) const = default;
};

// Both comparisons are strict: a gap of exactly 3600 s, and exactly 21600 s since the last cue,
// let the cue play.
ArrivalDecision arrivalDecision(const TroupeSnapshot& snapshot, const Uuid& deviceId, Date now,
                                std::optional<Date> lastShownAt);
// 1.0, or 0.7 once away 14400 s or more (a step, not a curve).
double drowsyMultiplier(const TroupeSnapshot& snapshot, const Uuid& deviceId, Date now);
// Earned anywhere in the troupe and not acknowledged by this device, ascending by code point.
std::vector<std::string> pendingCrossDeviceMilestones(const TroupeSnapshot& snapshot, const Uuid& deviceId);
// The running total of that surprise kind is below the limit; `sinceTroupeStart` changes nothing,
// as the snapshot keeps no per-day counts.
bool surpriseEventEligible(const TroupeSnapshot& snapshot, const std::string& kind, std::int64_t maxFiresPerDay,
                           bool sinceTroupeStart);
OnAppearDecision onAppear(const TroupeSnapshot& snapshot, const Uuid& deviceId, Date now,
                          std::optional<Date> lastArrivalShownAt);

// The time of the last arrival cue; none unless a date is stored.
std::optional<Date> lastArrivalShownAt(const Preferences& preferences);
// Remembers `now` as the time of the cue and posts the arrival notification with the gap.
void recordArrival(Preferences& preferences, NotificationCenter& notifications, Date now, double gapSeconds);

}  // namespace TroupeAttention
}  // namespace tinkertent
