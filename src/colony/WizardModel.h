#pragma once
// The create-a-flea wizard's state and rules, shown by WizardView as a sheet over the Colony
// window. Five steps, one way only: 0 customizes the flea (name, colour, hat, voice, ambition,
// superstition, one trait per family); "Find My Act" remembers the voice as the default for the
// next flea and moves to the three calling questions (steps 1 to 3); the third answer tallies the
// calling and moves to the reveal (step 4), whose welcome button creates the flea through the
// store and finishes the wizard. There is no way back and no cancel.
//
// The calling: the act named most often by the three answers; of tied acts, the one answered
// first wins.
//
// Each presentation of the sheet builds a fresh model; the voice starts from the remembered
// defaults. Main thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "flea/CustomFlea.h"
#include "flea/CustomFleaStore.h"
#include "flea/FleaInnerLifeOptions.h"
#include "flea/FleaVoiceStyle.h"
#include "flea/ProgressionSpec.h"
#include "flea/paint/Colors.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Preferences.h"

namespace tinkertent {

class WizardModel {
public:
    struct Answer {
        std::string_view text;
        std::string_view act;  // the act key this answer votes for
    };
    struct Question {
        std::string_view text;
        std::array<Answer, 8> answers;
    };

    static constexpr int revealStep = 4;
    // The longest name the wizard takes, in characters; a flea named elsewhere keeps its name.
    static constexpr std::size_t maxNameCharacters = 30;
    static constexpr std::string_view welcomeBefore = "Welcome ";
    static constexpr std::string_view welcomeAfter = " to the Circus";
    static constexpr std::size_t questionCount = 3;

    // Zest, Jolt, Crumb, ... Bean.
    static const std::array<std::string_view, 14>& builtInNames();
    static const std::array<Question, questionCount>& quizQuestions();
    // The act with the most votes; of tied acts the first answered; "tightrope" for no votes.
    static std::string tally(const std::vector<std::string>& answers);

    // Draws an index below n, uniformly; the system's random source unless a test gives one.
    using RandomIndex = std::function<std::size_t(std::size_t n)>;

    WizardModel(const ProgressionSpec& spec, CustomFleaStore& store, Preferences& prefs,
                const Clock& clock = SystemClock::shared(), RandomIndex random = {});

    // Editable state, read when the flea is created.
    std::string name;
    std::int64_t bodyColorIndex = 0;
    std::string hatKindID = "none";
    FleaVoiceStyle voiceStyle;
    double voicePitchSemitones;
    double voiceTempo;
    double voiceTexture;
    std::string ambitionText;
    std::string superstitionText;

    const ProgressionSpec& spec() const { return spec_; }
    int step() const { return step_; }
    const std::vector<std::string>& quizAnswers() const { return quizAnswers_; }
    const std::optional<std::string>& revealedAct() const { return revealedAct_; }
    const std::set<std::string>& pickedCustomTraits() const { return pickedCustomTraits_; }
    bool finished() const { return finished_; }

    // The typed name, cut to maxNameCharacters characters (never inside one).
    void setName(std::string_view typed);
    // "4/30": the name's characters and the most it may have.
    std::string nameCounter() const;

    // The name field opens filled: the sheet calls this when it first appears.
    void appear() { randomizeName(); }
    void randomizeName();

    // Colour chips: the palette's body colour of an entry, missing components taken as 0.
    Rgba chipColor(std::size_t paletteIndex) const;

    // The sample line of the chosen voice.
    std::string_view sampleLine() const;
    // "%.1f" for the pitch, "%.2f" for tempo and texture.
    static std::string formatValue(double value, const char* format);

    bool isTraitPicked(std::string_view traitID) const { return pickedCustomTraits_.count(std::string(traitID)) > 0; }
    // Replaces the family's pick with this option; ids outside the option table stay.
    void pickTrait(const FleaTraitOption& option);

    // Only an empty name holds the wizard back (a name of spaces is accepted).
    bool canFindAct() const { return !name.empty(); }
    // Remembers the voice (clamped) as the default of the next flea and starts the questions.
    void findMyAct();

    // "Question 2 of 3" on steps 1 to 3.
    std::string questionCounter() const;
    // The question on screen (steps 1 to 3), else none.
    const Question* currentQuestion() const;
    // Votes for the act; the third answer reveals the calling.
    void answer(std::string_view actKey);

    // The revealed act's entry in the progression data; none leaves the calling out of the reveal.
    const ProgressionSpec::ActSpec* revealedActSpec() const;
    // The calling name in upper case.
    std::string revealedCallingName() const;
    // "Welcome <name> to the Circus".
    std::string welcomeLabel() const;
    // The flea the welcome button creates (a fresh id, now).
    CustomFlea makeFlea() const;
    // Creates the flea through the store and finishes the wizard; only on the reveal step.
    void welcome();

private:
    const ProgressionSpec& spec_;
    CustomFleaStore& store_;
    Preferences& prefs_;
    const Clock& clock_;
    RandomIndex random_;
    int step_ = 0;
    std::vector<std::string> quizAnswers_;
    std::optional<std::string> revealedAct_;
    std::set<std::string> pickedCustomTraits_{"ambition_curious", "superstition_skeptic", "social_duet"};
    bool finished_ = false;
};

}  // namespace tinkertent
