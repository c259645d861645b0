#pragma once
// When the stage's frames run and how far each steps; what a frame does is the stage's.
//
// The frames keep to a grid of 1 ÷ targetFPS seconds: a tick earlier than a quarter frame before
// the next frame falls due runs none; any later tick runs that frame (a timer counting whole
// milliseconds is early or late by a little, and the rate holds on average). After a stall of two
// frames or more the grid starts again from the tick. A frame steps by the time since the last
// one, at most 0.1 s.
//
// While the stage is off screen no frame runs; the clock keeps how far the stage has coasted (the
// reservoir drained frame by frame as on screen), and on resuming the first frame falls due at once.
//
// Times are seconds of the monotonic clock. Main thread only.

#include <cstdint>
#include <optional>

namespace tinkertent {

class StageFrameClock {
public:
    // `targetFPS` already within 24...120; `now` is the time of the last frame and console line.
    StageFrameClock(int targetFPS, double now);

    double minFrameDuration() const { return 1.0 / targetFPS_; }
    // When the next frame falls due, and how long from `now` until then (0 when due).
    double nextFrameDue() const { return frameSlot_ + minFrameDuration(); }
    double secondsToNextFrame(double now) const;

    // A tick at `now`: the step of the frame it runs, or none when no frame falls due.
    std::optional<double> tick(double now);
    // One step of the frame ran (several in deterministic mode): the count goes up by one.
    void countStep() { frameCount_ += 1; }
    // Whether the periodic console lines are due (more than 2 s since the last); yes restarts the wait.
    bool consoleLinesDue(double now);

    // The frames stop from the last one that ran.
    void pause();
    bool paused() const { return paused_; }
    // While paused, how far to coast to `now`: whole frames of `period` (ten seconds' worth at
    // most), then, past those ten seconds, the rest of the time away in one piece (`beyond`).
    struct Coast {
        long frames = 0;
        double period = 0;
        std::optional<double> beyond;
    };
    Coast coastTo(double now);
    // Shown again at `now`: answers the time since the last frame; the next frame falls due at
    // once and steps from `now`. Coast to `now` first.
    double resume(double now);

    double lastTime() const { return lastTime_; }
    double lastRenderTime() const { return lastRenderTime_; }
    double lastDebugTime() const { return lastDebugTime_; }
    std::int64_t frameCount() const { return frameCount_; }

private:
    double frameTolerance() const { return minFrameDuration() / 4; }

    int targetFPS_;
    double lastTime_;        // the last frame that ran; steps are measured from it
    double lastRenderTime_;  // the last tick that ran a frame
    double lastDebugTime_;   // the last periodic console lines
    double frameSlot_;       // grid time of the last frame that ran
    std::int64_t frameCount_ = 0;
    bool paused_ = false;
    double coastedTo_ = 0;  // while paused: the time the reservoir has drained to
};

}  // namespace tinkertent
