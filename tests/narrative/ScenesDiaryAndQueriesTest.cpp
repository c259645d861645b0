// Staged scenes (conversations, duets, rivalries, nicknames), season archives, the diary, and
// the read-only queries of the narrative state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "NarrativeTestSupport.h"

namespace tinkertent {
namespace {

using namespace narrativetest;
using O = FleaOutcome;
using T = TinkertentEventType;
using Tier = FleaMemoryTier;

std::vector<FleaConversationLine> lines(const FleaConversationExchange& e) { return e.lines; }

TEST(Scenes, AConversationOfThreeLinesWarmsTheBond) {
    EngineFixture f;
    FleaNarrativeState s;
    const auto x = f.engine.triggerConversation(flea("Pip"), flea("Zing"), s);
    EXPECT_EQ(lines(x), (std::vector<FleaConversationLine>{{"Pip", "Zing is steadier than the wire."},
                                                           {"Zing", "Pip is steadier than the wire."},
                                                           {"Pip", "The audience stayed with me."}}));
    EXPECT_EQ(x.outcome, "bonding_moment");
    EXPECT_EQ(x.setting, "");
    EXPECT_EQ(x.participants, (std::vector<FleaReference>{flea("Pip"), flea("Zing")}));
    EXPECT_EQ(x.createdAt, at(500));
    EXPECT_EQ(s.conversations, std::vector<FleaConversationExchange>{x});
    const auto& bond = s.pairBonds.at("Pip::Zing");
    EXPECT_NEAR(bond.affection, 0.28, 1e-12);
    EXPECT_EQ(bond.interactionCount, 1);
    EXPECT_EQ(bond.lastInteraction, x.createdAt);
    EXPECT_EQ(bond.lastDialogueLine, "The audience stayed with me.");
    EXPECT_TRUE(s.relationshipAffection.empty());

    // The seed changes nothing.
    FleaNarrativeState other;
    EXPECT_EQ(lines(f.engine.triggerConversation(flea("Pip"), flea("Zing"), other, "", 99)), lines(x));
}

TEST(Scenes, DuetsRivalriesAndTheirDefaults) {
    EngineFixture f;
    FleaNarrativeState s;
    const auto duet = f.engine.triggerDuet(flea("Dot"), flea("Rex"), s);
    EXPECT_EQ(duet.setting, "duet");
    EXPECT_EQ(duet.outcome, "bonding_moment");
    const auto rivalry = f.engine.triggerRivalry(flea("Pip"), flea("Nova"), s);
    EXPECT_EQ(rivalry.setting, "warm rivalry");
    EXPECT_EQ(rivalry.outcome, "warm_rivalry");
    EXPECT_EQ(lines(rivalry), (std::vector<FleaConversationLine>{{"Pip", "Nova is steadier than the wire."},
                                                                 {"Nova", "Pip is steadier than the wire."},
                                                                 {"Pip", "Nova is steadier than the wire."}}));
    EXPECT_NEAR(s.pairBonds.at("Nova::Pip").affection, 0.24, 1e-12);

    s.pairBonds["Dot::Rex"].affection = 0.95;
    f.engine.triggerDuet(flea("Dot"), flea("Rex"), s);
    EXPECT_EQ(s.pairBonds.at("Dot::Rex").affection, 1.0);
    EXPECT_EQ(s.pairBonds.at("Dot::Rex").interactionCount, 2);

    // A stored count at the top stays there instead of overflowing.
    s.pairBonds["Dot::Rex"].interactionCount = std::numeric_limits<std::int64_t>::max();
    f.engine.triggerRivalry(flea("Rex"), flea("Dot"), s);
    EXPECT_EQ(s.pairBonds.at("Dot::Rex").interactionCount, std::numeric_limits<std::int64_t>::max());
}

TEST(Scenes, SameNamesAlwaysSpeakOfThePartner) {
    EngineFixture f;
    FleaNarrativeState s;
    const auto x = f.engine.triggerConversation(fleaWithId(1, "Twin"), fleaWithId(2, "Twin"), s);
    EXPECT_EQ(x.lines[1].text, "Twin is steadier than the wire.");
    EXPECT_EQ(s.pairBonds.size(), 1u);
}

TEST(Scenes, ANicknameIsOneFixedLineAndTouchesNoBond) {
    EngineFixture f;
    FleaNarrativeState s;
    const auto x = f.engine.triggerNickname(flea("Pip"), "The Spark", s);
    EXPECT_EQ(x.participants, std::vector<FleaReference>{flea("Pip")});
    EXPECT_EQ(lines(x), (std::vector<FleaConversationLine>{
                            {"Pip", "The troupe started calling Pip \"The Spark\" \u2014 and it stuck."}}));
    EXPECT_EQ(x.outcome, "nicknameEvent");
    EXPECT_EQ(x.setting, "nickname");
    EXPECT_TRUE(s.pairBonds.empty());
}

TEST(Scenes, TheTwentyNewestExchangesStay) {
    EngineFixture f;
    FleaNarrativeState s;
    for (int i = 0; i < 21; ++i) {
        f.clock.set(at(i));
        if (i % 3 == 0) f.engine.triggerNickname(flea("Pip"), std::to_string(i), s);
        else if (i % 3 == 1) f.engine.triggerRivalry(flea("Pip"), flea("Dot"), s);
        else f.engine.triggerConversation(flea("Pip"), flea("Dot"), s);
    }
    ASSERT_EQ(s.conversations.size(), 20u);
    EXPECT_EQ(s.conversations.front().createdAt, at(1));
    EXPECT_EQ(s.conversations.back().createdAt, at(20));
}

TEST(Scenes, ConversationsOfAFleaNewestFirst) {
    EngineFixture f;
    FleaNarrativeState s;
    for (int i = 0; i < 7; ++i) {
        f.clock.set(at(i));
        f.engine.triggerConversation(flea("Pip"), flea("Dot"), s, std::to_string(i));
    }
    f.engine.triggerNickname(fleaWithId(1, "Pipkin"), "x", s);
    const auto five = s.conversationsForFlea("Pip");
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five.front().setting, "6");
    EXPECT_EQ(five.back().setting, "2");
    EXPECT_TRUE(s.conversationsForFlea("Pip", -1).empty());
    EXPECT_EQ(s.conversationsForFlea("Pipkin", 10).size(), 1u);
    EXPECT_TRUE(s.conversationsForFlea("Zing").empty());
}

TEST(Scenes, ArchivingASeasonMovesItsMyths) {
    EngineFixture f;
    FleaNarrativeState s;
    EXPECT_FALSE(f.engine.archiveCurrentSeason("Spring", at(0), s));
    EXPECT_TRUE(s.archivedSeasons.empty());
    for (const char* motif : {"one", "two", "three"}) s.troupeMyths.push_back(TroupeMyth{.motif = motif});
    const auto myths = s.troupeMyths;
    const auto archive = f.engine.archiveCurrentSeason("Spring", at(10), s, at(99));
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->seasonLabel, "Spring");
    EXPECT_EQ(archive->seasonStart, at(10));
    EXPECT_EQ(archive->seasonEnd, at(99));
    EXPECT_EQ(archive->myths, myths);
    EXPECT_TRUE(s.troupeMyths.empty());
    EXPECT_EQ(s.archivedSeasons, std::vector<TroupeMythArchive>{*archive});
    EXPECT_EQ(f.engine.archiveCurrentSeason("Summer", at(0), s), std::nullopt);
}

// ----- diary -------------------------------------------------------------------------------------

TEST(Diary, TrimsAndFilesUnderTheDay) {
    EngineFixture f;
    FleaNarrativeState s;
    const Date noon = dateFromFields({.year = 2026, .month = 3, .day = 14, .hour = 12}, TimeZone::utc);
    EXPECT_EQ(f.engine.appendDiarySentence("  The bell rang.\n", s, noon), "2026-03-14");
    EXPECT_EQ(s.diaryByDay.at("2026-03-14"), std::vector<std::string>{"The bell rang."});
    EXPECT_EQ(f.engine.appendDiarySentence(" \n\t ", s, noon), "");
    EXPECT_EQ(s.diaryByDay.size(), 1u);
    EXPECT_EQ(f.engine.appendDiarySentence("x", s), "2001-01-01");  // the engine's clock
}

TEST(Diary, RepeatsWithinTheLastFiveAreIgnored) {
    EngineFixture f;
    FleaNarrativeState s;
    EXPECT_EQ(f.engine.appendDiarySentence("Again.", s, at(0)), "2001-01-01");
    EXPECT_EQ(f.engine.appendDiarySentence("Again.", s, at(1)), "2001-01-01");
    EXPECT_EQ(s.diaryByDay.at("2001-01-01").size(), 1u);
    for (const char* other : {"a", "b", "c", "d"}) f.engine.appendDiarySentence(other, s, at(2));
    f.engine.appendDiarySentence("Again.", s, at(3));
    EXPECT_EQ(s.diaryByDay.at("2001-01-01").size(), 5u);  // only four between: ignored
    f.engine.appendDiarySentence("e", s, at(4));
    f.engine.appendDiarySentence("Again.", s, at(5));
    EXPECT_EQ(s.diaryParagraphFor("2001-01-01"), "Again. a b c d e Again.");
}

TEST(Diary, TwelveADayOldestDroppedFirst) {
    EngineFixture f;
    FleaNarrativeState s;
    for (int i = 1; i <= 13; ++i) f.engine.appendDiarySentence("s" + std::to_string(i), s, at(60));
    const auto& day = s.diaryByDay.at("2001-01-01");
    ASSERT_EQ(day.size(), 12u);
    EXPECT_EQ(day.front(), "s2");
    EXPECT_EQ(day.back(), "s13");
    EXPECT_EQ(s.diaryParagraphFor("2001-01-02"), "");
}

TEST(Diary, TheDaySplitsAtTheCalendarsMidnight) {
    EngineFixture f;
    FleaNarrativeState s;
    const Date lateEvening =
        dateFromFields({.year = 2026, .month = 6, .day = 1, .hour = 23, .minute = 30}, TimeZone::utc);
    const Date afterMidnight = lateEvening + 3600;
    EXPECT_EQ(f.engine.appendDiarySentence("late", s, lateEvening, TimeZone::utc), "2026-06-01");
    EXPECT_EQ(f.engine.appendDiarySentence("early", s, afterMidnight, TimeZone::utc), "2026-06-02");

    // In a zone two hours behind UTC both instants fall on the evening of June 1st.
    const char* saved = std::getenv("TZ");
    const std::string previous = saved ? saved : "";
    setenv("TZ", "UTC+2", 1);
    tzset();
    FleaNarrativeState local;
    EXPECT_EQ(f.engine.appendDiarySentence("late", local, lateEvening, TimeZone::local), "2026-06-01");
    EXPECT_EQ(f.engine.appendDiarySentence("early", local, afterMidnight, TimeZone::local), "2026-06-01");
    if (saved) setenv("TZ", previous.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST(Diary, VerbsOfEveryOutcome) {
    const std::pair<O, const char*> cases[] = {
        {O::cleanSuccess, "stuck the landing"},
        {O::spotlightBloom, "stuck the landing"},
        {O::tenderRecovery, "saved a near-miss"},
        {O::comicBit, "made the audience forget itself"},
        {O::braveAttempt, "took a brave leap"},
        {O::growthMoment, "felt a little taller"},
        {O::strangeMagic, "saw something nobody else did"},
        {O::bondingMoment, "shared a moment with the troupe"},
        {O::duetSpark, "shared a moment with the troupe"},
        {O::quietResolve, "wobbled but held"},
        {O::signatureMoment, "stuck the landing"},
        {O::softMiss, "wobbled but held"},
        {O::playerSeen, "felt the player's gaze"},
        {O::mentorBond, "shared a moment with the troupe"},
        {O::warmRivalry, "shared a moment with the troupe"},
        {O::omenMemory, "saw something nobody else did"},
        {O::mythSeed, "saw something nobody else did"},
        {O::discoveryMemory, "felt a little taller"},
    };
    for (const auto& [o, verb] : cases) EXPECT_EQ(FleaNarrativeEngine::diaryVerb(o), verb);
}

// ----- state queries -----------------------------------------------------------------------------

FleaMemory memoryOf(const FleaReference& who, Tier tier, double importance, double time,
                    std::vector<std::string> tags = {}) {
    static std::uint64_t next = 1;
    return FleaMemory{.id = Uuid::fromHalves(0xD000, next++),
                      .flea = who,
                      .createdAt = at(time),
                      .tier = tier,
                      .tags = std::move(tags),
                      .importance = importance};
}

std::vector<Uuid> ids(const std::vector<FleaMemory>& ms) {
    std::vector<Uuid> out;
    for (const auto& m : ms) out.push_back(m.id);
    return out;
}

TEST(StateQueries, MemoriesInRecallOrder) {
    FleaNarrativeState s;
    const auto legend = memoryOf(flea("Pip"), Tier::legend, 0.1, 0);
    const auto season = memoryOf(flea("Pip"), Tier::season, 0.99, 0);
    const auto older = memoryOf(flea("Pip"), Tier::recent, 0.5, 1);
    const auto newer = memoryOf(flea("Pip"), Tier::recent, 0.5, 2);
    const auto twinA = memoryOf(flea("Pip"), Tier::recent, 0.4, 3);
    const auto twinB = memoryOf(flea("Pip"), Tier::recent, 0.4, 3);
    const auto zing = memoryOf(flea("Zing"), Tier::legend, 1, 9);
    s.memories = {older, twinA, season, zing, newer, legend, twinB};
    EXPECT_EQ(ids(s.memoriesForFlea(flea("Pip"), 10)), ids({legend, season, newer, older, twinA, twinB}));
    EXPECT_EQ(ids(s.memoriesForFlea(flea("Pip"))).size(), 6u);
    EXPECT_EQ(ids(s.memoriesForFlea(flea("Pip"), 2)), ids({legend, season}));
    EXPECT_TRUE(s.memoriesForFlea(flea("Pip"), 0).empty());
    EXPECT_TRUE(s.memoriesForFlea(flea("Pip"), -3).empty());
    EXPECT_EQ(s.memoriesForFleaBiased(flea("Pip"), {}, 10), s.memoriesForFlea(flea("Pip"), 10));
}

TEST(StateQueries, MembershipByIdOrByName) {
    FleaNarrativeState s;
    const auto byName = memoryOf(flea("Pip"), Tier::recent, 0.5, 0);
    const auto byId = memoryOf(fleaWithId(7, "Pipsqueak"), Tier::recent, 0.4, 0);
    const auto stranger = memoryOf(fleaWithId(8, "Nova"), Tier::recent, 0.3, 0);
    s.memories = {byName, byId, stranger};
    EXPECT_EQ(ids(s.memoriesForFlea(fleaWithId(7, "Pip"))), ids({byName, byId}));
    EXPECT_EQ(ids(s.memoriesForFlea(flea("Pip"))), ids({byName}));
}

TEST(StateQueries, TraitsTiltRecallWithinATier) {
    FleaNarrativeState s;
    const auto omen = memoryOf(flea("Pip"), Tier::season, 0.60, 0, {"omen"});
    const auto plain = memoryOf(flea("Pip"), Tier::season, 0.65, 0);
    const auto legend = memoryOf(flea("Pip"), Tier::legend, 0.1, 0);
    s.memories = {plain, omen, legend};
    EXPECT_EQ(ids(s.memoriesForFleaBiased(flea("Pip"), {"superstition_omenist"})), ids({legend, omen, plain}));
    EXPECT_EQ(ids(s.memoriesForFleaBiased(flea("Pip"), {"superstition_skeptic"})), ids({legend, plain, omen}));
}

TEST(StateQueries, TraitBias) {
    const auto everything =
        memoryOf(flea("Pip"), Tier::recent, 0, 0,
                 {"mysterious", "omen", "recurring_motif", "learning", "signature_move", "signature_moment",
                  "clean_success", "brave_attempt", "soft_miss", "quiet_practice", "bonding", "strange_magic",
                  "togetherness", "friendship_memory", "bond_memory"});
    const std::set<std::string> all{"ambition_curious",     "ambition_competitive", "ambition_mellow",
                                    "superstition_skeptic", "superstition_omenist", "social_loner",
                                    "social_duet",          "social_crowd"};
    EXPECT_EQ(FleaNarrativeState::traitBias(everything, all), 0.2);
    EXPECT_NEAR(FleaNarrativeState::traitBias(memoryOf(flea("Pip"), Tier::recent, 0, 0, {"strange_magic"}),
                                              {"superstition_skeptic"}),
                -0.04, 1e-12);
    EXPECT_NEAR(
        FleaNarrativeState::traitBias(memoryOf(flea("Pip"), Tier::recent, 0, 0, {"bond_memory"}), {"social_crowd"}),
        0.06, 1e-12);
    EXPECT_NEAR(FleaNarrativeState::traitBias(memoryOf(flea("Pip"), Tier::recent, 0, 0, {"bonding"}),
                                              {"social_duet", "social_crowd"}),
                0.06, 1e-12);
    EXPECT_NEAR(FleaNarrativeState::traitBias(memoryOf(flea("Pip"), Tier::recent, 0, 0, {"learning", "bonding"}),
                                              {"social_loner"}),
                0.0, 1e-12);
    EXPECT_EQ(FleaNarrativeState::traitBias(everything, {}), 0.0);
    EXPECT_EQ(FleaNarrativeState::traitBias(everything, {"not_a_trait"}), 0.0);
}

TEST(StateQueries, LatestLinesByIdThenName) {
    FleaNarrativeState s;
    EXPECT_EQ(s.latestDialogue(flea("Pip")), std::nullopt);
    s.lastDialogueByFleaName["Pip"] = FleaDialogue{.thoughtBubble = "by name"};
    EXPECT_EQ(s.latestDialogue(fleaWithId(1, "Pip"))->thoughtBubble, "by name");
    s.lastDialogueByFleaID[numberedId(1)] = FleaDialogue{.thoughtBubble = "by id"};
    EXPECT_EQ(s.latestDialogue(fleaWithId(1, "Pip"))->thoughtBubble, "by id");
    EXPECT_EQ(s.latestDialogue(flea("Pip"))->thoughtBubble, "by name");
}

TEST(StateQueries, TopBondsStrongestFirst) {
    FleaNarrativeState s;
    s.pairBonds["Dot::Pip"] = FleaPairBond{.affection = 0.3};
    s.pairBonds["Pip::Zing"] = FleaPairBond{.affection = 0.9};
    s.pairBonds["Nova::Pip"] = FleaPairBond{.affection = 0.5};
    s.pairBonds["Pip::Rex"] = FleaPairBond{.affection = 0.1};
    s.pairBonds["A::B::Pip"] = FleaPairBond{.affection = 1};
    s.pairBonds["Dot::Zing"] = FleaPairBond{.affection = 1};
    const auto top = s.topBonds(flea("Pip"));
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].otherKey, "Zing");
    EXPECT_EQ(top[1].otherKey, "Nova");
    EXPECT_EQ(top[2].otherKey, "Dot");
    EXPECT_EQ(s.topBonds(flea("Dot"), 10).size(), 2u);
    EXPECT_EQ(s.topBonds(flea("Dot"), 10)[1].otherKey, "Pip");
    EXPECT_TRUE(s.topBonds(flea("Pip"), 0).empty());
    EXPECT_TRUE(s.topBonds(fleaWithId(1, "Pip")).empty());  // a flea with an id is found by its id
}

}  // namespace
}  // namespace tinkertent
