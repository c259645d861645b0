#include "AutoSpotlight.h"

#include <algorithm>
#include <utility>

#include "SpokenLineRing.h"
#include "agent/Residents.h"
#include "platform/foundation/Preferences.h"

namespace tinkertent {

AutoSpotlight::AutoSpotlight(const Clock& clock, Preferences& preferences)
    : clock_(clock),
      preferences_(preferences),
      lastInteractionAt_(clock.now()),
      lastInteractionMonotonic_(clock.monotonicSeconds()) {}

void AutoSpotlight::markInteraction() {
    lastInteractionAt_ = clock_.now();
    lastInteractionMonotonic_ = clock_.monotonicSeconds();
}

void AutoSpotlight::attend(std::optional<std::string> fleaID) {
    attended_ = std::move(fleaID);
    markInteraction();
    active_ = false;
}

void AutoSpotlight::hover(std::optional<std::string> fleaID) {
    hovered_ = fleaID;
    attended_ = std::move(fleaID);
    active_ = false;
}

void AutoSpotlight::noteUserInteraction() {
    markInteraction();
    active_ = false;
}

bool AutoSpotlight::enabled() {
    if (!enabled_) enabled_ = preferences_.isBool(preferenceKey) ? preferences_.boolValue(preferenceKey) : true;
    return *enabled_;
}

void AutoSpotlight::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled && active_) {
        attended_.reset();
        active_ = false;
    }
}

void AutoSpotlight::update(Date now, const SpokenLineRing& lines) {
    const double monotonicNow = clock_.monotonicSeconds();
    const bool hoverHolds = hovered_ && hovered_ == attended_;
    if (hoverHolds || !enabled() || monotonicNow - lastInteractionMonotonic_ < idleSeconds) return;
    if (active_ && monotonicNow - lastChoiceMonotonic_ < rotateSeconds) return;
    attended_ = choose(now, lines);
    active_ = true;
    lastChoiceMonotonic_ = monotonicNow;
}

std::string AutoSpotlight::choose(Date now, const SpokenLineRing& lines) const {
    auto counts = lines.residentCountsInLast(lineWindowSeconds, now);
    if (!counts.empty()) {
        std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.lines > b.lines; });
        if (counts.front().fleaID == attended_ && counts.size() >= 2) return counts[1].fleaID;
        return counts.front().fleaID;
    }
    return std::string(Residents::inRotation(now.secondsSinceReference / rotateSeconds).name);
}

}  // namespace tinkertent
