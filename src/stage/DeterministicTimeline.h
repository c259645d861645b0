#pragma once
// The scripted show of deterministic mode, and the stage's numbers for positions and sizes.
//
// With the mode on, the show follows timeline time, which moves in steps of exactly 1/60 s
// whatever the frame rate: the reservoir follows a fixed curve, keystroke bursts of 1 to 3 keys
// fall due every 0.8 to 1.6 s (the first at 0.9 s), clicks every 2.8 to 4.8 s (the first at
// 2.8 s), and `randDouble` reads the seeded generator, so a seed replays the same show. With it
// off, `randDouble` reads the system source and the script stands still.
//
// Main thread only.

#include <algorithm>
#include <cstdint>
#include <utility>

#include "RandomSource.h"
#include "SeededGenerator.h"

namespace tinkertent {

class DeterministicTimeline {
public:
    static constexpr std::int64_t defaultSeed = 424242;
    static constexpr double step = 1.0 / 60;

    explicit DeterministicTimeline(RandomSource& system) : system_(&system) {}

    // Restarts the generator from the seed (0: the golden-ratio state) and drops the time not
    // yet played; with reset the script starts over.
    void configure(bool enabled, std::int64_t seed, bool reset);

    bool enabled() const { return enabled_; }
    std::int64_t seed() const { return seed_; }
    const SeededGenerator& generator() const { return generator_; }
    double elapsed() const { return elapsed_; }
    double nextClick() const { return nextClick_; }
    double nextKeys() const { return nextKeys_; }

    // A uniform number in the closed range: seeded while the mode is on, else the system source.
    // A reversed range (a view narrower than its margins) is read the other way round.
    double randDouble(double lo, double hi) {
        if (hi < lo) std::swap(lo, hi);
        if (!enabled_) return system_->uniform(lo, hi);
        return lo + (hi - lo) * generator_.nextUnit();
    }

    // How many steps `seconds` of real time play: rounded to the nearest, so that a steady rate
    // does not flicker between none and two under a timer's jitter; the rest waits for the next.
    int stepsFor(double seconds);

    // Moves timeline time on by dt; answers the reservoir's level there, a fraction 0.12...0.96.
    double advance(double dt);
    // Plays the cues now due, in order: every keystroke burst (`keystrokes(count)`), then every
    // click (`click()`); each draws its own numbers between the timeline's.
    template <class Keystrokes, class Click>
    void playDueCues(Keystrokes&& keystrokes, Click&& click) {
        while (nextKeys_ <= elapsed_) {
            const double r = randDouble(0, 1);
            keystrokes(std::clamp<std::int64_t>(static_cast<std::int64_t>(3 * r) + 1, 1, 3));
            nextKeys_ += 0.8 + 0.8 * randDouble(0, 1);
        }
        while (nextClick_ <= elapsed_) {
            click();
            nextClick_ += 2.8 + 2 * randDouble(0, 1);
        }
    }
    // The swell that lights the banner and turns the gears at timeline time now: 12 to 54.
    double swell() const;

private:
    RandomSource* system_;
    bool enabled_ = false;
    std::int64_t seed_ = defaultSeed;
    SeededGenerator generator_;
    double elapsed_ = 0;
    double nextClick_ = 2.8;
    double nextKeys_ = 0.9;
    double lag_ = 0;  // real seconds not yet played
};

}  // namespace tinkertent
