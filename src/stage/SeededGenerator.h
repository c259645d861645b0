#pragma once
// The deterministic timeline's generator: xorshift64* (shifts right 12, left 25, right 27; output
// multiplier 0x2545F4914F6CDD1D). A state of 0 is never used: it becomes the 64-bit golden-ratio
// constant, both when seeding and before every step.

#include <cstdint>

namespace tinkertent {

struct SeededGenerator {
    static constexpr std::uint64_t goldenState = 0x9E3779B97F4A7C15ULL;

    std::uint64_t state = goldenState;

    // The seed's 64 bits read as unsigned; 0 selects the golden-ratio state.
    void seed(std::int64_t seed) { state = seed == 0 ? goldenState : static_cast<std::uint64_t>(seed); }

    // One step: a value in [0, 1 − 2^−53].
    double nextUnit() {
        std::uint64_t s = state == 0 ? goldenState : state;
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        state = s;
        const std::uint64_t m = s * 0x2545F4914F6CDD1DULL;
        const double u = static_cast<double>(m >> 11) * 0x1.0p-53;
        return u < 1 ? u : 1;
    }
};

}  // namespace tinkertent
