#pragma once
// The circus stage without its window: everything the stage shows and moves (StageShow) and the
// frame step that advances it. Three parts do its jobs: the frame clock decides when a frame runs
// and how far it steps (StageFrameClock), the scripted timeline plays the show of deterministic
// mode and gives the stage its numbers (DeterministicTimeline), and the reactions turn clicks
// and keystrokes into rings, words, props and jolts (StageReactions). StageRenderer draws the
// stage; the window and the input monitors drive it.
//
// The stage takes everything from its creator: its size and settings, its clock (the monotonic
// reading is the frame clock, the date the wall clock), its system random source, the pointer, the
// art data, the agent link and where console lines go. Each frame takes the custom-flea roster and
// the progression data as inputs.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AgentAnchors.h"
#include "DeterministicTimeline.h"
#include "RandomSource.h"
#include "StageAgentLink.h"
#include "StageFrameClock.h"
#include "StageReactions.h"
#include "StageSettings.h"
#include "StageShow.h"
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
    static constexpr std::int64_t defaultSeed = DeterministicTimeline::defaultSeed;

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

    explicit TinkertentStage(Init init);
    TinkertentStage(const TinkertentStage&) = delete;
    TinkertentStage& operator=(const TinkertentStage&) = delete;

    // ----- the frame clock ---------------------------------------------------------------------------
    // One tick of the frame clock (see StageFrameClock for when a tick runs a frame; false when it
    // runs none). In deterministic mode a tick runs as many steps of 1/60 s as the real time since
    // the last one calls for, possibly none (then false).
    bool update(const FrameInput& input);
    bool update();
    double nextFrameDue() const { return frameClock_.nextFrameDue(); }
    double secondsToNextFrame() const { return frameClock_.secondsToNextFrame(clock_->monotonicSeconds()); }
    double minFrameDuration() const { return frameClock_.minFrameDuration(); }
    std::int64_t frameCount() const { return frameClock_.frameCount(); }

    // While the stage is off screen its frames stop: `pause` says so, `resume` says it is shown
    // again. Input that arrives meanwhile winds the reservoir as it comes, which drains as it would
    // have on screen; resuming drops the reactions of that stale input, lets the effects of before
    // the pause run out for the time away and starts the frame clock afresh, so that the stage
    // looks as a running one would now.
    void pause() { frameClock_.pause(); }
    void resume();
    bool paused() const { return frameClock_.paused(); }

    // ----- the scripted timeline -----------------------------------------------------------------------
    // Restarts the seeded generator from the seed (0: the golden-ratio state); with reset the
    // scripted keystrokes fall due 0.9 s and the first click 2.8 s of timeline time later.
    void configureDeterministicMode(bool enabled, std::int64_t seed, bool reset) {
        timeline_.configure(enabled, seed, reset);
    }
    // A uniform number in the closed range: seeded in deterministic mode, else the system source.
    double randDouble(double lo, double hi) { return timeline_.randDouble(lo, hi); }
    // One step of the scripted show (dt is 1/60 s in the frame).
    void runDeterministicTimeline(double dt);
    bool deterministicMode() const { return timeline_.enabled(); }
    std::int64_t deterministicSeed() const { return timeline_.seed(); }
    const SeededGenerator& generator() const { return timeline_.generator(); }
    double timelineElapsed() const { return timeline_.elapsed(); }
    double nextTimelineClick() const { return timeline_.nextClick(); }
    double nextTimelineKeys() const { return timeline_.nextKeys(); }

    // ----- input ---------------------------------------------------------------------------------------
    // One key press or click from the input monitors: it winds the reservoir now, and the next
    // frame reacts.
    void addKeypress();
    void addClick();
    // The click reaction and the keystroke reaction (see StageReactions).
    void onClick() { reactions_.onClick(); }
    void onKeystrokes(std::int64_t count) { reactions_.onKeystrokes(count); }
    void spawnStageProp() { reactions_.spawnStageProp(); }
    static const std::vector<std::string>& tossableProps() { return StageReactions::tossableProps(); }

    // Tells the agent which resident the pointer is near, when that changed since the last frame.
    void updateCursorSpotlight(double pointerX, double pointerY);
    // A click near a resident is a player action on it ("tap"); Shift held overrides a refusal.
    // Reads the pointer as it is now, not where the click happened.
    void routeClickThroughAgent(bool shiftHeld);

    // A message rising from the middle of the stage for 1.5 s.
    void showStatusMessage(const std::string& text, const Rgba& color = SystemColors::yellow);
    // A newer version to announce in the corner.
    void setUpdateAvailableVersion(std::string version) { updateAvailableVersion_ = std::move(version); }

    // ----- what the stage shows ------------------------------------------------------------------------
    // The reservoir, which the input side also winds directly.
    EnergySystem& energy() { return show_.energy; }
    const EnergySystem& energy() const { return show_.energy; }

    double groundY() const { return show_.groundY; }
    const TightropeAct& tightrope() const { return show_.tightrope; }
    const TrapezeAct& trapeze() const { return show_.trapeze; }
    const CannonAct& cannon() const { return show_.cannon; }
    const StrongFleaAct& strongman() const { return show_.strongman; }
    const UnicycleAct& unicycle() const { return show_.unicycle; }
    const JugglingAct& juggling() const { return show_.juggling; }
    const FireBreatherAct& firebreather() const { return show_.firebreather; }
    const MotorcycleAct& motorcycle() const { return show_.motorcycle; }

    const ParticleSystem& particles() const { return show_.particles; }
    const std::vector<Shockwave>& shockwaves() const { return show_.shockwaves; }
    const std::vector<FloatingText>& floaters() const { return show_.floaters; }
    const std::vector<StageProp>& stageProps() const { return show_.stageProps; }
    double groundFlash() const { return show_.groundFlash; }
    double bannerGlow() const { return show_.bannerGlow; }

    const std::vector<Gear>& gears() const { return show_.gears; }
    const std::vector<AmbientStar>& ambientStars() const { return show_.ambientStars; }
    const std::vector<AudienceGroup>& audienceGroups() const { return show_.audienceGroups; }

    double idleSeconds() const { return show_.idleSeconds; }
    int idlePhase() const { return show_.idlePhase; }
    double idleScenePhase() const { return show_.idleScenePhase; }
    const std::optional<IdleStory>& idleStory() const { return show_.idleStory; }
    // The idle phase (0 to 4) for a number of idle seconds.
    int idlePhaseFor(double seconds) const;
    // Props fly and fade by dt, the spent ones dropped.
    void updateStageProps(double dt);

    const std::optional<std::string>& updateAvailableVersion() const { return updateAvailableVersion_; }
    // The frame's inputs: the newest custom flea of each act and the progression data.
    const CustomFleaByAct& customFleaByAct() const { return customFleaByAct_; }
    const std::shared_ptr<const ProgressionSpec>& progression() const { return progression_; }
    ActPerformers performers() const { return {&customFleaByAct_, progression_.get(), art_}; }
    // The newest custom flea of each act, from a roster (newest creation first, ties in roster order).
    static CustomFleaByAct customFleasByAct(const std::vector<CustomFlea>& roster);

    // The energy and agent console lines of this moment.
    std::string energyConsoleLine() const;

    double width() const { return show_.width; }
    double height() const { return show_.height; }
    // Later bounds move the click burst, sparkles and props, not the laid-out acts and gears.
    void setBounds(double width, double height) {
        show_.width = width;
        show_.height = height;
    }
    // Lays the acts, the ground and the gears out anew for new bounds (the window follows its
    // screen), every act going on where it was in its routine.
    void layOut(double width, double height) { show_.layOut(width, height); }
    const StageSettings& settings() const { return settings_; }
    const Clock& clock() const { return *clock_; }
    const FleaArtSpec& art() const { return *art_; }
    RandomSource& systemRandom() { return *random_; }

private:
    // Tests set up scenes on the show directly.
    friend struct StageTestAccess;

    static StageSettings clamped(StageSettings settings);
    double uiScale() const { return settings_.uiScale; }
    void layOutAudience();
    void printConsoleLines();
    void emitActSparkles();
    // The frame step proper, with the tick's time and the step dt.
    void step(double dt, double now);
    // The idle clock with the frame's energy; reads the frame's kept click flag and key count.
    void updateIdle(double dt, double energy);
    // Rings and words grow, rise and fade by dt, the dead ones dropped.
    void ageRingsAndWords(double dt);
    // While paused: the reservoir drains, and the idle clock runs, up to the clock's time now.
    void coastTo(double now);

    // Declared before the parts below, which are built from them.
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

    StageShow show_;
    StageFrameClock frameClock_;
    DeterministicTimeline timeline_;
    StageReactions reactions_;

    std::optional<std::string> updateAvailableVersion_;
    CustomFleaByAct customFleaByAct_;
    std::shared_ptr<const ProgressionSpec> progression_;

    // The click flag and key count of the current frame, as found before the reservoir was cleared.
    bool frameClicked_ = false;
    std::int64_t frameNewKeys_ = 0;
};

}  // namespace tinkertent
