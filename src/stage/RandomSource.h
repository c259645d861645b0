#pragma once
// Where the stage's random numbers come from. The stage takes its sources from its creator, so a
// test can seed them or script them; the seeded generator of the deterministic timeline is a
// separate thing (SeededGenerator.h).

#include <cstddef>
#include <cstdint>
#include <numbers>
#include <optional>
#include <random>

namespace tinkertent {

// A whole turn in radians: the range of every random phase.
inline constexpr double kTwoPi = 2 * std::numbers::pi;

class RandomSource {
public:
    virtual ~RandomSource() = default;

    // A uniform number in the closed range [0, 1]; 1 itself may come.
    virtual double nextUnit() = 0;

    // A uniform number in the closed range between the bounds. A reversed range (lo > hi, as a
    // narrow view gives) is read the other way round instead of failing.
    double uniform(double lo, double hi);
    // A uniform number in [lo, hi), hi excluded.
    double uniformHalfOpen(double lo, double hi);
    // A uniform index below n (0 when n is 0).
    std::size_t index(std::size_t n);
    // −1 or +1 with equal chance.
    double sign();
};

// The system's source: a 64-bit Mersenne twister seeded from the operating system, or from a
// given seed in tests.
class SystemRandomSource final : public RandomSource {
public:
    explicit SystemRandomSource(std::optional<std::uint64_t> seed = std::nullopt);
    double nextUnit() override;

private:
    std::mt19937_64 engine_;
};

}  // namespace tinkertent
