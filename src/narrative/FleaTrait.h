#pragma once
// The eight personality traits of a flea, in three families. The snake_case strings are what
// custom fleas, voice cards, template banks and prompts hold; `label` and `voiceNudge` are
// catalogued texts (keys "trait.label.<caseName>" and "trait.voice_nudge.<caseName>").

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class FleaTrait {
    ambitionCurious,
    ambitionCompetitive,
    ambitionMellow,
    superstitionSkeptic,
    superstitionOmenist,
    socialLoner,
    socialDuet,
    socialCrowd,
};

template <>
struct EnumNames<FleaTrait> {
    static constexpr std::array<std::pair<FleaTrait, std::string_view>, 8> table{{
        {FleaTrait::ambitionCurious, "ambition_curious"},
        {FleaTrait::ambitionCompetitive, "ambition_competitive"},
        {FleaTrait::ambitionMellow, "ambition_mellow"},
        {FleaTrait::superstitionSkeptic, "superstition_skeptic"},
        {FleaTrait::superstitionOmenist, "superstition_omenist"},
        {FleaTrait::socialLoner, "social_loner"},
        {FleaTrait::socialDuet, "social_duet"},
        {FleaTrait::socialCrowd, "social_crowd"},
    }};
};

// "ambition", "superstition" or "social" (plain words, not catalogued).
std::string_view family(FleaTrait t);
// The short display name, through the string catalog.
std::string label(FleaTrait t);
// One speaking instruction for the trait, through the string catalog.
std::string voiceNudge(FleaTrait t);

}  // namespace tinkertent
