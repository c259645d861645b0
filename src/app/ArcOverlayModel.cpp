#include "ArcOverlayModel.h"

#include "platform/foundation/Text.h"

namespace tinkertent::ArcOverlayModel {

std::string dayBadge(std::int64_t dayIndex) {
    // Negative days add one without leaving the range; others are counted in the unsigned range,
    // which holds the successor of the largest day.
    const std::string number =
        dayIndex < 0 ? std::to_string(dayIndex + 1) : std::to_string(static_cast<std::uint64_t>(dayIndex) + 1);
    return "DAY " + number + " OF 7";
}

std::optional<ArcCard> card(const StoryArc& arc) {
    if (!arc.shouldShow() || !arc.bodyLine) return std::nullopt;
    return ArcCard{.dayBadge = dayBadge(arc.dayIndex),
                   .headline = text::cleaned(*arc.headline, maxTextCharacters),
                   .body = text::cleaned(*arc.bodyLine, maxTextCharacters)};
}

}  // namespace tinkertent::ArcOverlayModel
