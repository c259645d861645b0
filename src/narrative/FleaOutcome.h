#pragma once
// The ways a narrated moment can be read, with their snake_case wire strings. The case names
// (`caseName`) are part of catalog keys and name the tuning's outcome weights.

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class FleaOutcome {
    cleanSuccess,
    spotlightBloom,
    tenderRecovery,
    comicBit,
    braveAttempt,
    growthMoment,
    strangeMagic,
    bondingMoment,
    duetSpark,
    quietResolve,
    signatureMoment,
    softMiss,
    playerSeen,
    mentorBond,
    warmRivalry,
    omenMemory,
    mythSeed,
    discoveryMemory,
};

template <>
struct EnumNames<FleaOutcome> {
    static constexpr std::array<std::pair<FleaOutcome, std::string_view>, 18> table{{
        {FleaOutcome::cleanSuccess, "clean_success"},
        {FleaOutcome::spotlightBloom, "spotlight_bloom"},
        {FleaOutcome::tenderRecovery, "tender_recovery"},
        {FleaOutcome::comicBit, "comic_bit"},
        {FleaOutcome::braveAttempt, "brave_attempt"},
        {FleaOutcome::growthMoment, "growth_moment"},
        {FleaOutcome::strangeMagic, "strange_magic"},
        {FleaOutcome::bondingMoment, "bonding_moment"},
        {FleaOutcome::duetSpark, "duet_spark"},
        {FleaOutcome::quietResolve, "quiet_resolve"},
        {FleaOutcome::signatureMoment, "signature_moment"},
        {FleaOutcome::softMiss, "soft_miss"},
        {FleaOutcome::playerSeen, "player_seen"},
        {FleaOutcome::mentorBond, "mentor_bond"},
        {FleaOutcome::warmRivalry, "warm_rivalry"},
        {FleaOutcome::omenMemory, "omen_memory"},
        {FleaOutcome::mythSeed, "myth_seed"},
        {FleaOutcome::discoveryMemory, "discovery_memory"},
    }};
};

// The lower camel case name of the case ("cleanSuccess"), as catalog keys and tuning fields use it.
constexpr std::string_view caseName(FleaOutcome o) {
    constexpr std::array<std::string_view, 18> names{
        "cleanSuccess", "spotlightBloom", "tenderRecovery", "comicBit",     "braveAttempt",    "growthMoment",
        "strangeMagic", "bondingMoment",  "duetSpark",      "quietResolve", "signatureMoment", "softMiss",
        "playerSeen",   "mentorBond",     "warmRivalry",    "omenMemory",   "mythSeed",        "discoveryMemory"};
    return names[static_cast<std::size_t>(o)];
}

// Whether an outcome list holds the outcome, or any of the outcomes.
inline bool holds(const std::vector<FleaOutcome>& list, FleaOutcome o) {
    return std::find(list.begin(), list.end(), o) != list.end();
}
inline bool holdsAny(const std::vector<FleaOutcome>& list, std::initializer_list<FleaOutcome> wanted) {
    return std::any_of(wanted.begin(), wanted.end(), [&](FleaOutcome o) { return holds(list, o); });
}

}  // namespace tinkertent
