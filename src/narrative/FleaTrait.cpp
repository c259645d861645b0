#include "FleaTrait.h"

#include "platform/foundation/FleaLocalizedStrings.h"

namespace tinkertent {
namespace {

struct TraitTexts {
    std::string_view caseName;
    std::string_view family;
    std::string_view label;
    std::string_view voiceNudge;
};

const TraitTexts& texts(FleaTrait t) {
    static constexpr std::array<TraitTexts, 8> table{{
        {"ambitionCurious", "ambition", "Curious", "Notice one small specific detail; sound a little surprised by it."},
        {"ambitionCompetitive", "ambition", "Competitive", "Hint at next time being bigger or better; never bitter."},
        {"ambitionMellow", "ambition", "Mellow", "Low-stakes phrasing; rest is acceptable, even preferred."},
        {"superstitionSkeptic", "superstition", "Skeptic",
         "Name the strangeness but file it under 'probably nothing'."},
        {"superstitionOmenist", "superstition", "Omenist", "Treat coincidences as messages; commit to the reading."},
        {"socialLoner", "social", "Loner", "Prefer solo framing; the side of the tent over the centre."},
        {"socialDuet", "social", "Duet", "Include another flea or 'we' in the line when natural."},
        {"socialCrowd", "social", "Crowd-pleaser", "Feed off the audience; bigger when more eyes are on."},
    }};
    return table[static_cast<std::size_t>(t)];
}

}  // namespace

std::string_view family(FleaTrait t) { return texts(t).family; }

std::string label(FleaTrait t) {
    const auto& x = texts(t);
    return FleaLocalizedStrings::string("trait.label." + std::string(x.caseName), {}, x.label);
}

std::string voiceNudge(FleaTrait t) {
    const auto& x = texts(t);
    return FleaLocalizedStrings::string("trait.voice_nudge." + std::string(x.caseName), {}, x.voiceNudge);
}

}  // namespace tinkertent
