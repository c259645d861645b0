// Pairs: keys, deltas, bands and pair lines; the dialogue library and a moment's lines; myths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NarrativeTestSupport.h"
#include "narrative/DialogueLibrary.h"

namespace tinkertent {
namespace {

using namespace narrativetest;
using O = FleaOutcome;
using T = TinkertentEventType;

TEST(Relationships, KeysAreSortedFleaKeys) {
    EXPECT_EQ(FleaNarrativeEngine::relationshipKey(flea("Zing"), flea("Bugg")), "Bugg::Zing");
    EXPECT_EQ(FleaNarrativeEngine::relationshipKey(flea("Bugg"), flea("Zing")), "Bugg::Zing");
    EXPECT_EQ(FleaNarrativeEngine::relationshipKey(fleaWithId(1, "Zing"), flea("Bugg")),
              "00000000-0000-1000-0000-000000000001::Bugg");
    EXPECT_EQ(FleaNarrativeEngine::relationshipKey(flea("Pip"), flea("Pip")), "Pip::Pip");
}

TEST(Relationships, DeltaTakesTheFirstRuleThatApplies) {
    const struct {
        std::vector<O> outcomes;
        T type;
        double delta;
    } cases[] = {
        {{O::warmRivalry, O::duetSpark}, T::socialRivalry, 0.08},
        {{O::bondingMoment, O::mentorBond}, T::duetMoment, 0.06},
        {{O::mentorBond}, T::duetMoment, 0.06},
        {{O::warmRivalry}, T::duetMoment, 0.04},
        {{O::softMiss}, T::recovery, 0.02},
        {{O::softMiss}, T::performanceMiss, -0.015},
        {{O::tenderRecovery}, T::performanceMiss, 0.02},
        {{O::discoveryMemory}, T::signaturePerformed, 0.02},
        {{O::cleanSuccess}, T::performanceSuccess, -0.015},
        {{}, T::quietPractice, 0.02},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FleaNarrativeEngine::relationshipDelta(c.outcomes, c.type), c.delta) << enumName(c.type);
    }
}

TEST(Relationships, BandsAtTheirBounds) {
    EXPECT_EQ(FleaNarrativeEngine::band(0.65), "devoted");
    EXPECT_EQ(FleaNarrativeEngine::band(0.6499), "warm");
    EXPECT_EQ(FleaNarrativeEngine::band(0.4), "warm");
    EXPECT_EQ(FleaNarrativeEngine::band(0.3999), "cool");
    EXPECT_EQ(FleaNarrativeEngine::band(0), "cool");
}

TEST(Relationships, PairLinesByOutcomeAndBand) {
    const struct {
        O outcome;
        double affection;
        const char* group;
        const char* sub;
        const char* line;
    } cases[] = {
        {O::tenderRecovery, 0.1, "tenderRecovery", "any", "Zing stood with Pip when the wire wobbled."},
        {O::bondingMoment, 0.7, "bondingMoment_mentorBond", "devoted", "Pip trusts Zing's hands more than their own."},
        {O::mentorBond, 0.5, "bondingMoment_mentorBond", "warm", "Pip waits for Zing before bowing."},
        {O::bondingMoment, 0.2, "bondingMoment_mentorBond", "cool", "Pip lets Zing catch the eye."},
        {O::duetSpark, 0.9, "duetSpark", "any", "Pip and Zing found the same beat."},
        {O::signatureMoment, 0.5, "signatureMoment", "any", "Zing saw Pip become themselves tonight."},
        {O::warmRivalry, 0.65, "warmRivalry", "devoted", "Pip measures the night by what Zing attempted."},
        {O::warmRivalry, 0.5, "warmRivalry", "other", "Pip keeps an honest eye on Zing."},
        {O::warmRivalry, 0.1, "warmRivalry", "other", "Pip keeps an honest eye on Zing."},
        {O::discoveryMemory, 0.5, "discoveryMemory", "any", "Zing laughed first, kindly, and Pip tried again."},
        {O::cleanSuccess, 0.66, "default", "devoted", "Pip and Zing move like they share a mirror."},
        {O::comicBit, 0.41, "default", "warm", "Pip and Zing trade small kindnesses backstage."},
        {O::softMiss, 0.39, "default", "cool", "Pip and Zing are still finding the same rhythm."},
    };
    for (const auto& c : cases) {
        const auto band = FleaNarrativeEngine::band(c.affection);
        const auto [group, sub] = FleaNarrativeEngine::pairDialogueKey(c.outcome, band);
        EXPECT_EQ(group, c.group);
        EXPECT_EQ(sub, c.sub) << c.line;
        EXPECT_EQ(FleaNarrativeEngine::pairDialogueLine(c.outcome, "Pip", "Zing", c.affection), c.line);
        EXPECT_EQ(FleaNarrativeEngine::bakedPairDialogueLine(c.outcome, "Pip", "Zing", band), c.line);
    }
    EXPECT_EQ(FleaNarrativeEngine::pairDialogueLine(O::bondingMoment, "Pip", "Pip", 0.9),
              "Pip trusts Pip's hands more than anyone's.");
}

// A flea's name goes into a line as typed, even when it looks like a placeholder.
TEST(Relationships, NamesThatLookLikePlaceholdersStayAsTyped) {
    EXPECT_EQ(FleaNarrativeEngine::pairDialogueLine(O::duetSpark, "{other}", "Rex", 0.2),
              "{other} and Rex found the same beat.");
    EXPECT_EQ(FleaNarrativeEngine::pairDialogueLine(O::duetSpark, "Rex", "{primary}", 0.2),
              "Rex and {primary} found the same beat.");
    EXPECT_EQ(DialogueLibrary::lines(O::bondingMoment, std::string("{other}")).thought, "{other} waited.");
}

TEST(Relationships, AFirstDuetBetweenTwoFleas) {
    EngineFixture f;
    FleaNarrativeState s;
    auto e = moment(T::duetMoment, "Zing");
    e.occurredAt = at(77);
    e.involvedFleas = {flea("Bugg")};
    const auto i = FleaNarrativeEngine::interpret(e, s);
    f.engine.relate(e.primaryFlea, e.involvedFleas[0], i, e, s);
    EXPECT_NEAR(s.relationshipAffection.at("Bugg::Zing"), 0.28, 1e-12);
    const auto& bond = s.pairBonds.at("Bugg::Zing");
    EXPECT_NEAR(bond.affection, 0.28, 1e-12);
    EXPECT_EQ(bond.interactionCount, 1);
    EXPECT_EQ(bond.lastInteraction, at(77));
    EXPECT_EQ(bond.lastDialogueLine, "Zing and Bugg found the same beat.");
}

TEST(Relationships, AffectionStaysInTheUnitRangeAndCountsNeverOverflow) {
    EngineFixture f;
    FleaNarrativeState s;
    s.relationshipAffection["Pip::Zing"] = 0.98;
    s.pairBonds["Pip::Zing"] =
        FleaPairBond{.affection = 0.98, .interactionCount = std::numeric_limits<std::int64_t>::max()};
    s.relationshipAffection["Dot::Pip"] = 0;
    auto e = moment(T::duetMoment);
    f.engine.relate(flea("Pip"), flea("Zing"), FleaInterpretation{.outcomes = {O::duetSpark}}, e, s);
    EXPECT_EQ(s.relationshipAffection.at("Pip::Zing"), 1.0);
    EXPECT_EQ(s.pairBonds.at("Pip::Zing").affection, 1.0);
    EXPECT_EQ(s.pairBonds.at("Pip::Zing").interactionCount, std::numeric_limits<std::int64_t>::max());
    auto miss = moment(T::performanceMiss);
    f.engine.relate(flea("Pip"), flea("Dot"), FleaInterpretation{.outcomes = {O::softMiss}}, miss, s);
    EXPECT_EQ(s.relationshipAffection.at("Dot::Pip"), 0.0);
    EXPECT_NEAR(s.pairBonds.at("Dot::Pip").affection, 0.185, 1e-12);
}

// ----- library -----------------------------------------------------------------------------------

TEST(DialogueLibrary, LinesWithAndWithoutAPartner) {
    using DialogueLibrary::lines;
    EXPECT_EQ(lines(O::bondingMoment, std::nullopt),
              (DialogueLibrary::Lines{"someone waited.", "We bowed at the same time.",
                                      "A small stage gesture became trust.", std::nullopt,
                                      "Two performers left the ring closer.", "someone is steadier than the wire."}));
    EXPECT_EQ(lines(O::mentorBond, std::string("Rex")).thought, "Rex waited.");
    EXPECT_EQ(lines(O::warmRivalry, std::string("Rex")).relationship, "Rex is steadier than the wire.");
    EXPECT_EQ(lines(O::duetSpark, std::nullopt).relationship, "we caught the timing with me.");
    EXPECT_EQ(lines(O::duetSpark, std::string("Dot")).relationship, "Dot caught the timing with me.");
    EXPECT_EQ(lines(O::tenderRecovery, std::nullopt).relationship, std::nullopt);
    EXPECT_EQ(lines(O::tenderRecovery, std::string("Dot")).relationship, "Dot saw the recovery, not the wobble.");
    EXPECT_EQ(lines(O::comicBit, std::nullopt).relationship, std::nullopt);
    EXPECT_EQ(lines(O::comicBit, std::string("Dot")).relationship, "Dot laughed with me. I am counting that.");
    EXPECT_EQ(lines(O::discoveryMemory, std::nullopt).diary,
              "The first time felt strange and wonderful \u2014 and then it felt like mine.");
    EXPECT_EQ(lines(O::bondingMoment, std::string("")).thought, " waited.");
    for (auto o : enumAllCases<FleaOutcome>()) {
        const auto l = lines(o, std::string("Dot"));
        EXPECT_EQ(l, DialogueLibrary::bakedLines(o, std::string("Dot")));
        const bool strange = o == O::strangeMagic || o == O::omenMemory || o == O::mythSeed;
        EXPECT_EQ(l.gossip, strange ? std::optional<std::string>("The shadow applauded. I saw it.") : std::nullopt);
        EXPECT_FALSE(l.thought.empty() || l.colony.empty() || l.diary.empty() || l.postShow.empty());
    }
}

TEST(DialogueLibrary, EveryGroupsThoughtAndPostShow) {
    const std::tuple<O, const char*, const char*> cases[] = {
        {O::cleanSuccess, "Clean as a bell.", "A precise little bow closed the act."},
        {O::playerSeen, "You saw that.", "The spotlight warmed a tiny performer."},
        {O::tenderRecovery, "The audience stayed with me.", "A wobble became a beloved recovery."},
        {O::comicBit, "I invented that.", "The tent laughed with the bit."},
        {O::braveAttempt, "Almost is flying.", "The tent leaned forward for the attempt."},
        {O::growthMoment, "Again, but softer.", "A quiet correction changed tomorrow's practice."},
        {O::mythSeed, "The bell knew.", "The circus tucked away an omen."},
        {O::duetSpark, "That felt like a duet.", "A shared trick left chemistry in the sawdust."},
        {O::quietResolve, "Tomorrow will notice.", "A private resolve settled backstage."},
        {O::signatureMoment, "The bow remembered.", "A stage identity brightened."},
        {O::softMiss, "Not tonight.", "A soft miss passed gently."},
        {O::discoveryMemory, "First time.", "A first attempt became a memory."},
    };
    for (const auto& [o, thought, postShow] : cases) {
        const auto l = DialogueLibrary::lines(o, std::nullopt);
        EXPECT_EQ(l.thought, thought);
        EXPECT_EQ(l.postShow, postShow);
    }
}

TEST(DialogueLibrary, UnfilledPlaceholders) {
    EXPECT_TRUE(DialogueLibrary::hasUnfilledPlaceholder("Hello {other}"));
    EXPECT_TRUE(DialogueLibrary::hasUnfilledPlaceholder("a { b } c"));
    EXPECT_FALSE(DialogueLibrary::hasUnfilledPlaceholder("Hello"));
    EXPECT_FALSE(DialogueLibrary::hasUnfilledPlaceholder("} before {"));
}

TEST(MomentLines, ASignatureLedSuccess) {
    auto e = moment(T::performanceSuccess);
    const FleaInterpretation i{.outcomes = {O::cleanSuccess, O::signatureMoment},
                               .dominantOutcome = O::signatureMoment};
    EXPECT_EQ(FleaNarrativeEngine::generateDialogue(e, i, std::nullopt),
              (FleaDialogue{.thoughtBubble = "The bow remembered.",
                            .colonyLine = "That felt like mine.",
                            .diaryLine = "Something small and golden clicked into my name.",
                            .gossipLine = std::nullopt,
                            .postShowLine = "A stage identity brightened.",
                            .returnLine = std::nullopt,
                            .relationshipLine = std::nullopt,
                            .titleLine = "A little name began glowing backstage.",
                            .suggestedIdentityNudge = "identity_lock_in"}));
}

TEST(MomentLines, AReturnHasItsOwnLines) {
    const FleaInterpretation i{.outcomes = {O::signatureMoment}, .dominantOutcome = O::signatureMoment};
    EXPECT_EQ(FleaNarrativeEngine::generateDialogue(moment(T::returnEvent), i, std::nullopt),
              (FleaDialogue{.thoughtBubble = "You came back.",
                            .colonyLine = "The spotlight remembered you.",
                            .diaryLine = "The tent kept humming, and then your footsteps joined it.",
                            .gossipLine = std::nullopt,
                            .postShowLine = "The player's return warmed the circus.",
                            .returnLine = "The tent remembered your footsteps.",
                            .relationshipLine = std::nullopt,
                            .titleLine = std::nullopt,
                            .suggestedIdentityNudge = "bond_with_player"}));
}

TEST(MomentLines, ThePartnerIsTheFirstInvolvedFlea) {
    auto e = moment(T::socialSupport);
    e.involvedFleas = {flea("Rex"), flea("Dot")};
    const FleaInterpretation i{.outcomes = {O::bondingMoment}, .dominantOutcome = O::bondingMoment};
    const auto d = FleaNarrativeEngine::generateDialogue(e, i, std::nullopt);
    EXPECT_EQ(d.thoughtBubble, "Rex waited.");
    EXPECT_EQ(d.relationshipLine, "Rex is steadier than the wire.");
    EXPECT_EQ(d.titleLine, std::nullopt);
}

TEST(MomentLines, IdentityNudges) {
    const std::pair<O, const char*> cases[] = {
        {O::cleanSuccess, "precision_confidence"},
        {O::spotlightBloom, "bond_with_player"},
        {O::playerSeen, "bond_with_player"},
        {O::tenderRecovery, "resilience"},
        {O::softMiss, "resilience"},
        {O::comicBit, "charm"},
        {O::braveAttempt, "daring"},
        {O::growthMoment, "discipline"},
        {O::quietResolve, "discipline"},
        {O::strangeMagic, "superstition_reinforced"},
        {O::omenMemory, "superstition_reinforced"},
        {O::mythSeed, "superstition_reinforced"},
        {O::signatureMoment, "identity_lock_in"},
        {O::discoveryMemory, "curiosity_rewarded"},
        {O::bondingMoment, "trust"},
        {O::duetSpark, "trust"},
        {O::mentorBond, "trust"},
        {O::warmRivalry, "trust"},
    };
    for (const auto& [o, nudge] : cases) EXPECT_EQ(FleaNarrativeEngine::identityNudge(o), nudge);
}

TEST(MomentLines, StoredByNameAndById) {
    FleaNarrativeState s;
    const FleaDialogue first{.thoughtBubble = "one"};
    const FleaDialogue second{.thoughtBubble = "two"};
    FleaNarrativeEngine::store(first, flea("Pip"), s);
    FleaNarrativeEngine::store(second, flea("Pip"), s);
    EXPECT_TRUE(s.lastDialogueByFleaID.empty());
    EXPECT_EQ(s.lastDialogueByFleaName.at("Pip"), second);
    FleaNarrativeEngine::store(first, fleaWithId(3, "Nova"), s);
    EXPECT_EQ(s.lastDialogueByFleaID.at(numberedId(3)), first);
    EXPECT_EQ(s.lastDialogueByFleaName.at("Nova"), first);
}

// ----- myths -------------------------------------------------------------------------------------

TinkertentEventRecord strange(const FleaReference& who, double time, const std::string& fact = "The Bell Rang") {
    auto e = moment(T::strangeEvent);
    e.primaryFlea = who;
    e.occurredAt = at(time);
    e.fact = fact;
    return e;
}

// Runs the myth step the way the pipeline does: the moment is already among the recent events.
void witness(const EngineFixture& f, FleaNarrativeState& s, const TinkertentEventRecord& e) {
    s.recentEvents.push_back(e);
    f.engine.promoteTroupeMythIfReady(e, s);
}

TEST(TroupeMyths, ThreeWitnessesWithinAWeekMakeOneMyth) {
    EngineFixture f;
    FleaNarrativeState s;
    witness(f, s, strange(flea("Zing"), 0));
    witness(f, s, strange(flea("Dot"), 100));
    EXPECT_TRUE(s.troupeMyths.empty());
    witness(f, s, strange(flea("Rex"), 604800));
    ASSERT_EQ(s.troupeMyths.size(), 1u);
    const auto& myth = s.troupeMyths[0];
    EXPECT_EQ(myth.motif, "The Bell Rang");
    EXPECT_EQ(myth.witnessFleaNames, (std::vector<std::string>{"Dot", "Rex", "Zing"}));
    EXPECT_TRUE(myth.witnessFleaIDs.empty());
    EXPECT_EQ(myth.originDate, at(604800));
    EXPECT_EQ(myth.dialogueLine, "The troupe agrees: when the bell rang, it means tomorrow will be kinder.");
    witness(f, s, strange(flea("Nova"), 604801));
    EXPECT_EQ(s.troupeMyths.size(), 1u);
}

TEST(TroupeMyths, TooFewFleasTooLongAgoOrNoFactMakeNone) {
    EngineFixture f;
    FleaNarrativeState twoFleas;
    for (auto [who, t] : {std::pair{"Zing", 0.0}, {"Dot", 1.0}, {"Zing", 2.0}})
        witness(f, twoFleas, strange(flea(who), t));
    EXPECT_TRUE(twoFleas.troupeMyths.empty());

    FleaNarrativeState tooOld;
    witness(f, tooOld, strange(flea("Zing"), -1));
    witness(f, tooOld, strange(flea("Dot"), 100));
    witness(f, tooOld, strange(flea("Rex"), 604800));
    EXPECT_TRUE(tooOld.troupeMyths.empty());

    FleaNarrativeState noFact;
    for (auto who : {"Zing", "Dot", "Rex", "Nova"}) witness(f, noFact, strange(flea(who), 0, ""));
    EXPECT_TRUE(noFact.troupeMyths.empty());

    FleaNarrativeState otherFact;
    witness(f, otherFact, strange(flea("Zing"), 0));
    witness(f, otherFact, strange(flea("Dot"), 0, "the bell rang"));
    witness(f, otherFact, strange(flea("Rex"), 0));
    EXPECT_TRUE(otherFact.troupeMyths.empty());
}

TEST(TroupeMyths, WitnessesCountByTheLargerOfIdsAndNames) {
    EngineFixture f;
    FleaNarrativeState sameName;
    for (std::uint64_t n = 1; n <= 3; ++n) witness(f, sameName, strange(fleaWithId(n, "Twin"), 0));
    ASSERT_EQ(sameName.troupeMyths.size(), 1u);
    EXPECT_EQ(sameName.troupeMyths[0].witnessFleaIDs.size(), 3u);
    EXPECT_EQ(sameName.troupeMyths[0].witnessFleaNames, std::vector<std::string>{"Twin"});
}

TEST(TroupeMyths, EventsThatLeftTheRecentThirtyNoLongerCount) {
    EngineFixture f;
    FleaNarrativeState s;
    witness(f, s, strange(flea("Zing"), 0));
    witness(f, s, strange(flea("Dot"), 1));
    for (int i = 0; i < 30; ++i) s.recentEvents.push_back(moment(T::quietPractice));
    s.recentEvents.erase(s.recentEvents.begin(), s.recentEvents.begin() + 2);
    witness(f, s, strange(flea("Rex"), 2));
    EXPECT_TRUE(s.troupeMyths.empty());
}

}  // namespace
}  // namespace tinkertent
