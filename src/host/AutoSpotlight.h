#pragma once
// Which flea stands in the spotlight (is attended), and the policy that spotlights one by itself
// while the user is away.
//
// Rules:
// - The user's choice (`attend`, none clears it) and any other interaction
//   (`noteUserInteraction`) count as interaction and end an auto-spotlight; the attended flea
//   stays as the user left it.
// - The pointer coming to rest on a flea (`hover`, none: off every flea) spotlights it and ends
//   an auto-spotlight, but is no interaction: the idle time keeps running. While the pointer
//   stays on the attended flea, auto-spotlight leaves it alone.
// - Enabled by the preference "tt_v3_auto_spotlight", read at the first need; absent, or no
//   Boolean, means on. A write is kept for the process (the preference itself is the settings
//   panel's), and switching off releases a flea that auto-spotlight chose.
// - `update` (the tick's step): once the user has been idle for 30 s, spotlight a flea, and
//   choose again at the earliest 8 s after the last choice. The choice is the resident that spoke
//   most in the last 60 s (the first to speak among equals), or the second when the first is the
//   one attended; with no resident's line, the residents in rotation order, one every 8 s of the
//   wall clock since the reference date. Custom fleas are never chosen.
// - Idle time and the wait between choices run on the clock's monotonic reading, so setting the
//   system clock moves neither.
//
// Thread contract: main thread only.

#include <limits>
#include <optional>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"

namespace tinkertent {

class Preferences;
class SpokenLineRing;

class AutoSpotlight {
public:
    static constexpr double idleSeconds = 30;
    static constexpr double rotateSeconds = 8;
    static constexpr double lineWindowSeconds = 60;
    static constexpr const char* preferenceKey = "tt_v3_auto_spotlight";

    // The last user interaction is taken as now.
    AutoSpotlight(const Clock& clock, Preferences& preferences);

    const std::optional<std::string>& attendedFleaID() const { return attended_; }
    // The attended flea was chosen by auto-spotlight.
    bool active() const { return active_; }
    Date lastUserInteractionAt() const { return lastInteractionAt_; }

    void attend(std::optional<std::string> fleaID);
    void hover(std::optional<std::string> fleaID);
    void noteUserInteraction();

    bool enabled();
    void setEnabled(bool enabled);

    // Spotlights a flea when the user has been idle long enough and the last choice is old enough.
    void update(Date now, const SpokenLineRing& lines);
    // The flea auto-spotlight would choose at `now`.
    std::string choose(Date now, const SpokenLineRing& lines) const;

private:
    void markInteraction();

    const Clock& clock_;
    Preferences& preferences_;
    std::optional<std::string> attended_;
    std::optional<std::string> hovered_;  // the flea the pointer is on, as last told
    Date lastInteractionAt_;
    double lastInteractionMonotonic_;
    bool active_ = false;
    double lastChoiceMonotonic_ = -std::numeric_limits<double>::infinity();
    std::optional<bool> enabled_;  // loaded at the first read
};

}  // namespace tinkertent
