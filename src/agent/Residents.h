#pragma once
// The eight built-in fleas, the residents: each one's name (its flea id throughout the agent
// layer; names are compared exactly, case included), the act it performs and is registered
// under, and its voice hint.
//
// The table is in roll-call order, the order in which the menus, the watch panel's tiles and the
// chapter's diaries list them. Two other orders are fixed by what reads them, and each resident
// carries its place in both:
// - the rotation order, which the agent host's nearby, auto-spotlight and diary choices index
//   and in which it registers the residents;
// - the stage order, left to right as the acts stand on the stage, in which the overlays are
//   drawn and the resident nearest the pointer is searched.

#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "flea/ActKey.h"

namespace tinkertent {

struct Resident {
    std::string_view name;        // the flea id
    std::string_view act;         // the act key
    std::string_view voiceStyle;  // the voice hint
    std::size_t rotationPlace;    // 0-based place in the rotation order
    std::size_t stagePlace;       // 0-based place of its act on the stage, left to right
};

namespace Residents {

inline constexpr std::size_t count = 8;
using Order = std::array<Resident, count>;

inline constexpr Order rollCall{{
    {"Nova", ActKey::tightrope, "soft and certain", 2, 0},
    {"Pip", ActKey::strongman, "focused, working", 0, 3},
    {"Rex", ActKey::cannon, "swagger and dry humor", 4, 2},
    {"Zing", ActKey::trapeze, "playful and quick", 1, 1},
    {"Dot", ActKey::unicycle, "quiet, methodical", 3, 4},
    {"Fizz", ActKey::juggling, "excited, breathless", 5, 5},
    {"Blaze", ActKey::firebreather, "ritual, deliberate", 6, 6},
    {"Bugg", ActKey::motorcycle, "reckless, funny, delighted by danger", 7, 7},
}};

// The voice hint of any other name or act key.
inline constexpr std::string_view defaultVoiceStyle = "warm and steady";

// The roll call rearranged by one of the places each resident carries.
constexpr Order ordered(std::size_t Resident::*place) {
    Order out{};
    for (const Resident& r : rollCall) out[r.*place] = r;
    return out;
}

// Each place of that kind is taken exactly once.
constexpr bool isOrder(std::size_t Resident::*place) {
    std::array<bool, count> taken{};
    for (const Resident& r : rollCall) {
        if (r.*place >= count || taken[r.*place]) return false;
        taken[r.*place] = true;
    }
    return true;
}
static_assert(isOrder(&Resident::rotationPlace) && isOrder(&Resident::stagePlace));

inline constexpr Order rotationOrder = ordered(&Resident::rotationPlace);
inline constexpr Order stageOrder = ordered(&Resident::stagePlace);

constexpr std::array<std::string_view, count> names(const Order& order) {
    std::array<std::string_view, count> out{};
    for (std::size_t i = 0; i < count; ++i) out[i] = order[i].name;
    return out;
}

// The resident with exactly this name; null for any other id.
constexpr const Resident* find(std::string_view name) {
    for (const Resident& r : rollCall) {
        if (r.name == name) return &r;
    }
    return nullptr;
}

constexpr bool isResident(std::string_view name) { return find(name) != nullptr; }

// The resident whose turn it is in the rotation order after this many periods since the
// reference date, counting whole periods (a time before the reference date counts back).
inline const Resident& inRotation(double periodsSinceReference) {
    const double whole = std::fabs(std::trunc(periodsSinceReference));
    return rotationOrder[static_cast<std::size_t>(std::fmod(whole, static_cast<double>(count)))];
}

// A resident's voice hint looked up by its name or by its act key (a custom flea's, exactly);
// the default hint for anything else.
constexpr std::string_view voiceStyle(std::string_view nameOrAct) {
    for (const Resident& r : rollCall) {
        if (r.name == nameOrAct || r.act == nameOrAct) return r.voiceStyle;
    }
    return defaultVoiceStyle;
}

}  // namespace Residents

}  // namespace tinkertent
