#pragma once
// What the story-arc card shows, decided without widgets: the card appears only for an arc whose
// status is "active" and that has both a headline and a body line.

#include <cstdint>
#include <optional>
#include <string>

#include "app/StoryArcFile.h"

namespace tinkertent {

struct ArcCard {
    std::string dayBadge;  // "DAY 3 OF 7"
    std::string headline;  // one line
    std::string body;      // wrapped to at most two lines by the card

    bool operator==(const ArcCard&) const = default;
};

namespace ArcOverlayModel {

// Texts longer than this many characters are cut before layout: the card shows at most two short
// lines, and a huge text would only cost time to lay out.
inline constexpr std::size_t maxTextCharacters = 400;

// "DAY " followed by dayIndex + 1 and " OF 7". Day 0 shows 1; the largest 64-bit day shows its
// true successor (the sum is taken without overflow).
std::string dayBadge(std::int64_t dayIndex);

// The card for an arc, or nullopt when the card is hidden. Its texts are cleaned to one line
// (text::cleaned): line breaks become spaces, control and direction characters go, and a text
// past maxTextCharacters ends in "…".
std::optional<ArcCard> card(const StoryArc& arc);

}  // namespace ArcOverlayModel
}  // namespace tinkertent
