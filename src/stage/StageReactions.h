#pragma once
// What input does on the stage, run by the frame that finds it (or by the scripted timeline).
//
// A click: two rings at a random place along the middle of the stage, a tossed prop, a burst and
// confetti there, two or three words around it, the ground and the banner flash, the cannon fires
// and the other acts and the gears jolt. Keystrokes: per key a sparkle over a random act and a
// stir of the strongman, juggler, fire-breather, rider and gears; then the flashes.
//
// Places and sizes come from the timeline's `randDouble`, so a seeded show repeats; the prop's
// kind and the acts' own answers from the system source.
//
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "DeterministicTimeline.h"
#include "RandomSource.h"
#include "StageShow.h"
#include "flea/FleaArtSpec.h"
#include "platform/foundation/ConsoleReporter.h"

namespace tinkertent {

class StageReactions {
public:
    // Keystrokes past this many in one frame add their energy but no further reaction: a burst of
    // synthetic keys cannot make one frame's work grow without bound.
    static constexpr std::int64_t maxKeystrokeReactionsPerFrame = 24;
    static constexpr std::size_t maxStageProps = 24;
    // Click rings and click words kept at most, the oldest dropped first: a flood of synthetic
    // clicks (one click reaction every frame) cannot pile up rings and words without bound.
    static constexpr std::size_t maxShockwaves = 16;
    static constexpr std::size_t maxClickWords = 48;

    // The kinds a toss picks from.
    static const std::vector<std::string>& tossableProps();

    struct Parts {
        StageShow& show;
        DeterministicTimeline& timeline;
        RandomSource& random;
        const ConsoleReporter& report;
        const FleaArtSpec& art;
    };
    explicit StageReactions(Parts parts) : parts_(parts) {}

    void onClick();
    // At most maxKeystrokeReactionsPerFrame key reactions, then the flashes.
    void onKeystrokes(std::int64_t count);
    // Tosses one prop up from the ground line (none when the art has no prop drawings); the
    // newest maxStageProps are kept.
    void spawnStageProp();

private:
    Parts parts_;
};

}  // namespace tinkertent
