// The create-a-flea wizard's rules: the opening state, the customize step's validation and trait
// picks, the remembered voice, the calling's tally, and the flea the welcome button creates.
#include <gtest/gtest.h>

#include <algorithm>

#include "ColonyFixture.h"
#include "colony/WizardModel.h"
#include "flea/FleaVoiceDefaults.h"

namespace tinkertent {
namespace {

using testsupport::ColonyFixture;

class WizardModelTest : public ColonyFixture {
protected:
    WizardModel wizard() {
        return WizardModel(spec, *store, *prefs, clock, [this](std::size_t n) { return draw++ % n; });
    }
    const FleaTraitOption& option(std::string_view id) {
        const auto& t = FleaInnerLifeOptions::traits();
        return *std::find_if(t.begin(), t.end(), [&](const auto& o) { return o.id == id; });
    }
    // Answers each question with the answer of this act.
    static void answerAll(WizardModel& w, std::vector<std::string> acts) {
        for (const auto& act : acts) w.answer(act);
    }
    std::size_t draw = 0;
};

TEST_F(WizardModelTest, OpensWithABuiltInNameTheDefaultPicksAndTheRememberedVoice) {
    FleaVoiceDefaults::setStyle(*prefs, FleaVoiceStyle::lyrical);
    prefs->set(FleaVoiceDefaults::pitchKey, 12.0);  // clamped when read
    WizardModel w = wizard();
    EXPECT_EQ(w.name, "");
    w.appear();
    const auto& names = WizardModel::builtInNames();
    EXPECT_NE(std::find(names.begin(), names.end(), w.name), names.end()) << w.name;
    EXPECT_EQ(w.step(), 0);
    EXPECT_EQ(w.bodyColorIndex, 0);
    EXPECT_EQ(w.hatKindID, "none");
    EXPECT_EQ(w.pickedCustomTraits(),
              (std::set<std::string>{"ambition_curious", "social_duet", "superstition_skeptic"}));
    EXPECT_EQ(w.voiceStyle, FleaVoiceStyle::lyrical);
    EXPECT_EQ(w.sampleLine(), "The lights are warm tonight.");
    EXPECT_EQ(w.voicePitchSemitones, 7);
    EXPECT_EQ(w.voiceTempo, 1);
    EXPECT_EQ(w.voiceTexture, 1);

    // Randomize draws again from the fourteen names.
    const std::string first = w.name;
    w.randomizeName();
    EXPECT_NE(w.name, first);
    EXPECT_EQ(names.size(), 14u);
    EXPECT_EQ(names.front(), "Zest");
    EXPECT_EQ(names.back(), "Bean");
}

TEST_F(WizardModelTest, OnlyAnEmptyNameHoldsTheWizardBack) {
    WizardModel w = wizard();
    w.name = "";
    EXPECT_FALSE(w.canFindAct());
    w.findMyAct();
    EXPECT_EQ(w.step(), 0) << "a disabled button does nothing";
    w.name = " ";
    EXPECT_TRUE(w.canFindAct());
}

TEST_F(WizardModelTest, EachFamilyKeepsExactlyOnePickedTrait) {
    WizardModel w = wizard();
    w.pickTrait(option("ambition_curious"));  // already picked: nothing changes
    EXPECT_EQ(w.pickedCustomTraits(),
              (std::set<std::string>{"ambition_curious", "social_duet", "superstition_skeptic"}));
    w.pickTrait(option("ambition_mellow"));
    w.pickTrait(option("social_crowd"));
    w.pickTrait(option("superstition_omenist"));
    EXPECT_EQ(w.pickedCustomTraits(),
              (std::set<std::string>{"ambition_mellow", "social_crowd", "superstition_omenist"}));
    EXPECT_TRUE(w.isTraitPicked("social_crowd"));
    EXPECT_FALSE(w.isTraitPicked("social_duet"));
}

TEST_F(WizardModelTest, FindMyActRemembersTheVoiceClampedBeforeAnyQuestion) {
    WizardModel w = wizard();
    w.appear();
    w.voiceStyle = FleaVoiceStyle::deadpan;
    w.voicePitchSemitones = -9;
    w.voiceTempo = 1.2;
    w.voiceTexture = 1.5;
    w.findMyAct();
    EXPECT_EQ(w.step(), 1);
    EXPECT_TRUE(w.quizAnswers().empty());
    EXPECT_EQ(prefs->string(FleaVoiceDefaults::styleKey), "deadpan");
    EXPECT_EQ(prefs->doubleValue(FleaVoiceDefaults::pitchKey), -7);
    EXPECT_EQ(prefs->doubleValue(FleaVoiceDefaults::tempoKey), 1.2);
    EXPECT_EQ(prefs->doubleValue(FleaVoiceDefaults::textureKey), 1);
    // The next wizard opens with it.
    WizardModel next = wizard();
    EXPECT_EQ(next.voiceStyle, FleaVoiceStyle::deadpan);
    EXPECT_EQ(next.voicePitchSemitones, -7);
}

TEST_F(WizardModelTest, SliderValuesShowOneOrTwoDecimals) {
    EXPECT_EQ(WizardModel::formatValue(-7, "%.1f"), "-7.0");
    EXPECT_EQ(WizardModel::formatValue(2.345, "%.1f"), "2.3");
    EXPECT_EQ(WizardModel::formatValue(0.72, "%.2f"), "0.72");
    EXPECT_EQ(WizardModel::formatValue(1, "%.2f"), "1.00");
}

TEST_F(WizardModelTest, TheCallingIsTheActAnsweredMostOftenAndTheFirstOfATie) {
    struct Case {
        std::vector<std::string> answers;
        std::string calling;
    };
    const std::vector<Case> cases = {
        {{"tightrope", "tightrope", "trapeze"}, "tightrope"},
        {{"firebreather", "firebreather", "firebreather"}, "firebreather"},
        {{"cannon", "juggling", "juggling"}, "juggling"},
        {{"motorcycle", "unicycle", "motorcycle"}, "motorcycle"},
        {{"strongman", "cannon", "trapeze"}, "strongman"},  // three-way tie: the first answered
        {{}, "tightrope"},
    };
    for (const auto& c : cases) EXPECT_EQ(WizardModel::tally(c.answers), c.calling) << c.calling;
}

TEST_F(WizardModelTest, TheQuestionsTheirAnswersAndActsAreTheFixedTable) {
    const auto& q = WizardModel::quizQuestions();
    EXPECT_EQ(q[0].text, "When you're nervous, you...");
    EXPECT_EQ(q[1].text, "Your ideal way to travel is...");
    EXPECT_EQ(q[2].text, "What do people love about you?");
    const std::vector<std::string_view> acts = {"tightrope", "trapeze",  "cannon",       "strongman",
                                                "unicycle",  "juggling", "firebreather", "motorcycle"};
    for (const auto& question : q) {
        for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(question.answers[i].act, acts[i]) << question.text;
    }
    EXPECT_EQ(q[0].answers[6].text, "Get loud");
    EXPECT_EQ(q[1].answers[6].text, "A trail of flame");
    EXPECT_EQ(q[2].answers[6].text, "My passion");
    EXPECT_EQ(q[2].answers[5].text, "My humour");
}

TEST_F(WizardModelTest, ThreeAnswersRevealTheCallingAndWelcomeCreatesTheFleaOnce) {
    WizardModel w = wizard();
    w.name = " Zest ";
    w.bodyColorIndex = 1;
    w.hatKindID = "crown";
    w.voiceStyle = FleaVoiceStyle::mischievous;
    w.pickTrait(option("ambition_mellow"));
    w.pickTrait(option("superstition_omenist"));
    w.pickTrait(option("social_crowd"));
    // 100 characters (emoji count as one each) in spaces; a 60-character superstition.
    std::string ambition;
    for (int i = 0; i < 50; ++i) ambition += "a👍🏽";
    w.ambitionText = "  " + ambition + " \n";
    w.superstitionText = std::string(60, 's');

    w.findMyAct();
    EXPECT_EQ(w.questionCounter(), "Question 1 of 3");
    EXPECT_EQ(w.currentQuestion()->text, "When you're nervous, you...");
    w.answer("tightrope");
    EXPECT_EQ(w.step(), 2);
    EXPECT_EQ(w.questionCounter(), "Question 2 of 3");
    w.answer("tightrope");
    EXPECT_EQ(w.questionCounter(), "Question 3 of 3");
    w.answer("trapeze");
    EXPECT_EQ(w.step(), WizardModel::revealStep);
    EXPECT_EQ(w.revealedAct(), "tightrope");
    EXPECT_EQ(w.currentQuestion(), nullptr);
    w.answer("cannon");  // no question on the reveal step
    EXPECT_EQ(w.quizAnswers().size(), 3u);
    ASSERT_NE(w.revealedActSpec(), nullptr);
    EXPECT_EQ(w.revealedActSpec()->emoji, "🎪");
    EXPECT_EQ(w.revealedCallingName(), "THE WIRE WALKER");
    EXPECT_EQ(w.welcomeLabel(), "Welcome  Zest  to the Circus");
    EXPECT_TRUE(store->fleas().empty()) << "nothing is created before the welcome";

    clock.advance(30);
    w.welcome();
    w.welcome();
    EXPECT_TRUE(w.finished());
    ASSERT_EQ(store->fleas().size(), 1u);
    const CustomFlea& f = store->fleas()[0];
    EXPECT_EQ(f.name, " Zest ");
    EXPECT_EQ(f.bodyColorIndex, 1);
    EXPECT_EQ(f.hatKind, "crown");
    EXPECT_EQ(f.discoveredAct, "tightrope");
    EXPECT_EQ(f.createdAt, clock.now());
    EXPECT_EQ(f.customTraits, (std::vector<std::string>{"ambition_mellow", "social_crowd", "superstition_omenist"}));
    EXPECT_EQ(f.voiceStyleRaw, "mischievous");
    std::string first80;
    for (int i = 0; i < 40; ++i) first80 += "a👍🏽";
    EXPECT_EQ(f.ambition, first80);
    EXPECT_EQ(f.superstitions, std::vector<std::string>{std::string(48, 's')});
    EXPECT_EQ(f.xp, 0);
    EXPECT_TRUE(f.unlockedNodeIDs.empty());
    // Saved, and mirrored once as a created flea.
    EXPECT_EQ(savedRoster(), store->fleas());
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(std::get<CustomFleaCreated>(changes[0]).flea, f);
}

TEST_F(WizardModelTest, EmptyFieldsGiveNoAmbitionAndNoSuperstitions) {
    WizardModel w = wizard();
    w.name = "Bean";
    w.ambitionText = "   ";
    w.superstitionText = "";
    w.findMyAct();
    answerAll(w, {"firebreather", "firebreather", "firebreather"});
    w.welcome();
    ASSERT_EQ(store->fleas().size(), 1u);
    EXPECT_EQ(store->fleas()[0].ambition, std::nullopt);
    EXPECT_TRUE(store->fleas()[0].superstitions.empty());
    EXPECT_EQ(store->fleas()[0].discoveredAct, "firebreather");
}

TEST_F(WizardModelTest, WithoutProgressionDataTheRevealStillCreatesTheFlea) {
    spec = ProgressionSpec{};
    WizardModel w = wizard();
    w.name = "Mote";
    w.findMyAct();
    answerAll(w, {"cannon", "cannon", "juggling"});
    EXPECT_EQ(w.revealedActSpec(), nullptr);
    EXPECT_EQ(w.revealedCallingName(), "");
    w.welcome();
    ASSERT_EQ(store->fleas().size(), 1u);
    EXPECT_EQ(store->fleas()[0].discoveredAct, "cannon");
    EXPECT_EQ(store->fleas()[0].bodyColorIndex, 0);
    EXPECT_EQ(store->fleas()[0].hatKind, "none");
}

TEST_F(WizardModelTest, AChipOfAShortPaletteEntryTakesTheMissingComponentsAsZero) {
    WizardModel w = wizard();
    EXPECT_EQ(w.chipColor(1), (Rgba{0.1, 0.48, 0.3, 1}));
    EXPECT_EQ(w.chipColor(2), (Rgba{0.5, 0.5, 0, 1}));
}

}  // namespace
}  // namespace tinkertent
