#pragma once
// The circus stage without its window: everything the stage shows and moves (the energy
// reservoir, the eight acts, particles, click rings, floating words, gears, audience, stars,
// props, idle state and the deterministic timeline) and the frame step that advances it.
// StageRenderer draws it; the window and the input monitors drive it.
//
// The stage takes everything from its creator: its size and settings, its clock (the monotonic
// reading is the frame clock, the date the wall clock), its system random source, the pointer, the
// art data, the agent link and where console lines go. Each frame takes the custom-flea roster and
// the progression data as inputs.
//
// Layout is fixed at construction: acts at fixed fractions of the width on the ground line
// height − 15 × scale, four gears near the corners. The audience is laid out by the first frame.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AgentAnchors.h"
#include "CannonAct.h"
#include "EnergySystem.h"
#include "FireBreatherAct.h"
#include "FloatingText.h"
#include "Gear.h"
#include "IdleStory.h"
#include "JugglingAct.h"
#include "MotorcycleAct.h"
#include "ParticleSystem.h"
#include "RandomSource.h"
#include "SeededGenerator.h"
#include "Shockwave.h"
#include "StageAgentLink.h"
#include "StageProp.h"
#include "StageScenery.h"
#include "StageSettings.h"
#include "StrongFleaAct.h"
#include "TightropeAct.h"
#include "TrapezeAct.h"
#include "UnicycleAct.h"
#include "flea/CustomFlea.h"
#include "flea/FleaArtSpec.h"
#include "flea/ProgressionSpec.h"
#include "flea/paint/Colors.h"
#include "flea/paint/FleaFigure.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ConsoleReporter.h"

namespace tinkertent {

class TinkertentStage {
public:
    static constexpr std::int64_t defaultSeed = 424242;
    // Keystrokes past this many in one frame add their energy but no further reaction: a burst of
    // synthetic keys cannot make one frame's work grow without bound.
    static constexpr std::int64_t maxKeystrokeReactionsPerFrame = 24;
    static constexpr std::size_t maxStageProps = 24;
    // Click rings and click words kept at most, the oldest dropped first: a flood of synthetic
    // clicks (one click reaction every frame) cannot pile up rings and words without bound.
    static constexpr std::size_t maxShockwaves = 16;
    static constexpr std::size_t maxClickWords = 48;

    // The pointer in screen points with a bottom-left origin, and the main screen's height (0 when
    // there is none).
    struct PointerSample {
        double x = 0;
        double y = 0;
        double screenHeight = 0;
    };
    using PointerSource = std::function<PointerSample()>;
    // The strip window's frame, in the pointer's coordinates; none while the view is in no shown
    // window (then the pointer reaches no flea).
    using WindowFrameSource = std::function<std::optional<StageWindowFrame>()>;

    struct Init {
        double width = 0;
        double height = 0;
        StageSettings settings{};
        const Clock* clock = nullptr;      // the system clock when absent
        RandomSource* random = nullptr;    // a fresh system source when absent
        PointerSource pointer{};           // the origin when absent
        WindowFrameSource windowFrame{};   // in no window when absent
        const FleaArtSpec* art = nullptr;  // the shipped art when absent
        StageAgentLink* agent = nullptr;   // none: the stage runs alone
        ConsoleReporter report{};          // the console's debug lines when absent
    };

    struct FrameInput {
        const std::vector<CustomFlea>* roster = nullptr;       // none: no custom fleas
        std::shared_ptr<const ProgressionSpec> progression{};  // none: no palettes or effects
    };

private:
    // Declared before the state below, which is built from them.
    double width_;
    double height_;
    StageSettings settings_;
    const Clock* clock_;
    std::unique_ptr<RandomSource> ownedRandom_;
    RandomSource* random_;
    PointerSource pointer_;
    WindowFrameSource windowFrame_;
    std::optional<std::string> hoveredResident_;  // last reported to the agent
    const FleaArtSpec* art_;
    StageAgentLink* agent_;
    ConsoleReporter report_;

public:
    explicit TinkertentStage(Init init);
    TinkertentStage(const TinkertentStage&) = delete;
    TinkertentStage& operator=(const TinkertentStage&) = delete;

    // One tick of the frame clock. The frames keep to a grid of 1 ÷ targetFPS seconds: a tick
    // earlier than a quarter frame before the next frame falls due changes nothing and answers
    // false; any later tick runs that frame (a timer counting whole milliseconds is early or late
    // by a little, and the rate holds on average). After a stall of two frames or more the grid
    // starts again from the tick. In deterministic mode a tick runs as many steps of 1/60 s as the
    // real time since the last one calls for, possibly none (then false).
    bool update(const FrameInput& input);
    bool update();
    // When the next frame falls due on the monotonic clock, and how long until then (0 when due).
    double nextFrameDue() const { return frameSlot_ + minFrameDuration(); }
    double secondsToNextFrame() const;

    // While the stage is off screen its frames stop: `pause` says so, `resume` says it is shown
    // again. Input that arrives meanwhile winds the reservoir as it comes, which drains as it would
    // have on screen; resuming drops the reactions of that stale input, lets the effects of before
    // the pause run out for the time away and starts the frame clock afresh, so that the stage
    // looks as a running one would now.
    void pause();
    void resume();
    bool paused() const { return paused_; }
    // One key press or click from the input monitors.
    void addKeypress();
    void addClick();

    // Restarts the seeded generator from the seed (0: the golden-ratio state); with reset the
    // scripted keystrokes fall due 0.9 s and the first click 2.8 s of timeline time later.
    void configureDeterministicMode(bool enabled, std::int64_t seed, bool reset);
    // A uniform number in the closed range: seeded in deterministic mode, else the system source.
    double randDouble(double lo, double hi);
    // One step of the scripted show (dt is 1/60 s in the frame).
    void runDeterministicTimeline(double dt);
    // A message rising from the middle of the stage for 1.5 s.
    void showStatusMessage(const std::string& text, const Rgba& color = SystemColors::yellow);

    // Tells the agent which resident the pointer is near, when that changed since the last frame.
    void updateCursorSpotlight(double pointerX, double pointerY);
    // A click near a resident is a player action on it ("tap"); Shift held overrides a refusal.
    // Reads the pointer as it is now, not where the click happened.
    void routeClickThroughAgent(bool shiftHeld);

    // The click reaction: rings, a prop, a burst, confetti, words, flashes, act reactions, gear kicks.
    void onClick();
    // The keystroke reaction, at most maxKeystrokeReactionsPerFrame times, then the flashes.
    void onKeystrokes(std::int64_t count);

    // The idle clock with the frame's energy; reads the frame's kept click flag and key count.
    void updateIdle(double dt, double energy);
    // The idle phase (0 to 4) for a number of idle seconds.
    int idlePhaseFor(double seconds) const;

    void spawnStageProp();
    void updateStageProps(double dt);

    // The newest custom flea of each act, from a roster (newest creation first, ties in roster order).
    static CustomFleaByAct customFleasByAct(const std::vector<CustomFlea>& roster);

    // The energy and agent console lines of this moment.
    std::string energyConsoleLine() const;

    double width() const { return width_; }
    double height() const { return height_; }
    // Later bounds move the click burst, sparkles and props, not the laid-out acts and gears.
    void setBounds(double width, double height) {
        width_ = width;
        height_ = height;
    }
    const StageSettings& settings() const { return settings_; }
    const Clock& clock() const { return *clock_; }
    const FleaArtSpec& art() const { return *art_; }
    RandomSource& systemRandom() { return *random_; }
    ActPerformers performers() const { return {&customFleaByAct, progression.get(), art_}; }
    double minFrameDuration() const { return 1.0 / settings_.targetFPS; }

    // ----- state, read by the renderer and the input side ----------------------------------------
    double lastTime = 0;
    double lastRenderTime = 0;
    EnergySystem energy;
    ParticleSystem particles;
    std::vector<Shockwave> shockwaves;
    std::vector<FloatingText> floaters;
    double groundY = 0;
    TightropeAct tightrope;
    TrapezeAct trapeze;
    CannonAct cannon;
    StrongFleaAct strongman;
    UnicycleAct unicycle;
    JugglingAct juggling;
    FireBreatherAct firebreather;
    MotorcycleAct motorcycle;
    std::vector<Gear> gears;
    std::vector<AmbientStar> ambientStars;
    std::vector<AudienceGroup> audienceGroups;
    bool audienceInitialized = false;
    double idleSeconds = 0;
    int idlePhase = 0;
    double idleScenePhase = 0;
    std::optional<IdleStory> idleStory;
    std::vector<StageProp> stageProps;
    double groundFlash = 0;  // 0 to 1
    double bannerGlow = 0;   // 0 to 1
    bool deterministicMode = false;
    std::int64_t deterministicSeed = defaultSeed;
    SeededGenerator generator;
    double timelineElapsed = 0;
    double nextTimelineClick = 2.8;
    double nextTimelineKeys = 0.9;
    std::optional<std::string> updateAvailableVersion;
    std::int64_t frameCount = 0;
    double lastDebugTime = 0;
    CustomFleaByAct customFleaByAct;
    std::shared_ptr<const ProgressionSpec> progression;

    static const std::vector<std::string>& tossableProps();

private:
    static double scaledGround(double height, double scale) { return height - 15 * scale; }
    double uiScale() const { return settings_.uiScale; }
    void layOutAudience();
    void printConsoleLines();
    void emitActSparkles();
    // The frame step proper, with the tick's time and the step dt.
    void step(double dt, double now);
    // Rings and words grow, rise and fade by dt, the dead ones dropped.
    void ageRingsAndWords(double dt);
    // While paused: the reservoir drains, and the idle clock runs, up to the clock's time now.
    void coastTo(double now);
    double frameTolerance() const { return minFrameDuration() / 4; }

    double frameSlot_ = 0;    // grid time of the last frame that ran
    double timelineLag_ = 0;  // real seconds not yet played by deterministic steps
    bool paused_ = false;
    double coastedTo_ = 0;  // while paused: the time the reservoir has drained to

    // The click flag and key count of the current frame, as found before the reservoir was cleared.
    bool frameClicked_ = false;
    std::int64_t frameNewKeys_ = 0;
};

}  // namespace tinkertent
