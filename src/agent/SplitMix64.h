#pragma once
// The seeded generator behind every repeatable agent and template choice: the published
// SplitMix64 step over one 64-bit word of state. A seed of 0 is replaced by 0xDEADBEEFCAFEF00D.
//
// How callers draw (the same everywhere, so choices repeat bit for bit):
// - seeds combine by wrapping 64-bit addition (hash of a flea id + a tick seed);
// - a generator is seeded afresh for each choice and gives that choice its first value or two;
// - a whole number below m is next() % m, an element of a list of n is the one at next() % n.

#include <cstdint>

namespace tinkertent {

struct SplitMix64 {
    static constexpr std::uint64_t zeroSeedReplacement = 0xDEADBEEFCAFEF00Dull;

    std::uint64_t state = zeroSeedReplacement;

    constexpr explicit SplitMix64(std::uint64_t seed) : state(seed == 0 ? zeroSeedReplacement : seed) {}

    constexpr std::uint64_t next() {
        state += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    bool operator==(const SplitMix64&) const = default;
};

}  // namespace tinkertent
