#pragma once
// The act keys: the eight acts' names as the progression data, the custom fleas' discovered act,
// the residents and the costumes spell them. Stored text, so their spelling never changes.

namespace tinkertent::ActKey {

inline constexpr const char* tightrope = "tightrope";
inline constexpr const char* trapeze = "trapeze";
inline constexpr const char* cannon = "cannon";
inline constexpr const char* strongman = "strongman";
inline constexpr const char* unicycle = "unicycle";
inline constexpr const char* juggling = "juggling";
inline constexpr const char* firebreather = "firebreather";
inline constexpr const char* motorcycle = "motorcycle";

}  // namespace tinkertent::ActKey
