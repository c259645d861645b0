#pragma once
// How a flea feels: four dimensions meant to lie in [0, 1], resting at 0.5.
//
// The constructor clamps each value (lower-first: negatives and NaN become 0, then at most 1);
// a direct write to a field and the JSON decoder store values as they are. A mood also serves as
// a mood delta, written around 0.5: a delta of 0.6 raises a dimension by 0.1.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>

#include "platform/foundation/Hashing.h"
#include "platform/foundation/JsonReader.h"

namespace tinkertent {

struct MoodDimensions {
    static constexpr double neutral = 0.5;

    // Seconds in which each dimension halves its distance from neutral.
    struct DecayHalfLife {
        static constexpr double confidence = 240;
        static constexpr double nerves = 90;
        static constexpr double joy = 180;
        static constexpr double pride = 600;
    };

    double confidence = neutral;
    double nerves = neutral;
    double joy = neutral;
    double pride = neutral;

    MoodDimensions(double confidence = neutral, double nerves = neutral, double joy = neutral, double pride = neutral);

    // The lower-first clamp to [0, 1].
    static double clamp(double x);

    // The factor 2^(-t/H) by which each dimension's distance from neutral shrinks over t seconds,
    // computed once for many moods relaxing over the same time. No factors for t not above 0.
    struct Relaxation {
        bool relaxes = false;
        double confidence = 1, nerves = 1, joy = 1, pride = 1;
        static Relaxation over(double seconds);
    };

    // Each dimension moved towards 0.5 over `seconds` with its half-life; unchanged for a time that
    // is not above 0 (NaN included).
    MoodDimensions decayed(double seconds) const { return decayed(Relaxation::over(seconds)); }
    MoodDimensions decayed(const Relaxation& relaxation) const;
    // Each dimension plus (delta - 0.5), clamped.
    MoodDimensions applyingDelta(const MoodDimensions& delta) const;

    bool operator==(const MoodDimensions&) const = default;
    std::size_t hash() const { return hashing::fields(confidence, nerves, joy, pride); }

    // All four keys required; values kept as they are.
    static MoodDimensions fromJson(JsonValue v);
    nlohmann::ordered_json toJson() const;
};

}  // namespace tinkertent

TINKERTENT_STD_HASH(MoodDimensions)
