// The roster of the agent loop: the residents, the custom fleas picked up from the roster store
// by fingerprint, their act keys and the voice cards they speak with.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "agent/AgentRoster.h"
#include "agent/Residents.h"
#include "flea/CustomFleaStore.h"
#include "flea/ProgressionSpec.h"
#include "platform/foundation/Clock.h"
#include "support/TempPreferences.h"

namespace tinkertent {
namespace {

struct RosterRig {
    ManualClock clock{Date::fromReference(800000000)};
    testsupport::TempPreferences prefs;
    CustomFleaStore fleas{*prefs, clock, [](const std::string&) {}};
    AgentRoster roster{fleas, shippedProgressionSpec()};

    CustomFlea add(CustomFlea::Init init) {
        CustomFlea flea = CustomFlea::make(std::move(init), *prefs, clock);
        fleas.add(flea);
        return flea;
    }
    static std::int64_t xpFor(int level) {
        return shippedProgressionSpec()->levelTable().at(static_cast<std::size_t>(level - 1));
    }
};

TEST(AgentRoster, TheResidentsComeInRotationOrderWithTheirActsAndVoices) {
    const auto residents = AgentRoster::residents();
    ASSERT_EQ(residents.size(), Residents::count);
    for (std::size_t i = 0; i < residents.size(); ++i) {
        const Resident& r = Residents::rotationOrder[i];
        EXPECT_EQ(residents[i].fleaID, r.name);
        EXPECT_EQ(residents[i].act, r.act);
        EXPECT_EQ(residents[i].card, (VoiceCard{.flea_id = std::string(r.name),
                                                .name = std::string(r.name),
                                                .voice_style = std::string(r.voiceStyle)}));
    }
    EXPECT_EQ(residents.front().fleaID, "Pip");
}

TEST(AgentRoster, ACustomFleasActKeyAndVoiceHint) {
    const struct {
        const char* act;
        const char* key;
        const char* hint;
    } cases[] = {
        {"strongflea", "strongman", "focused, working"},  {"StrongFlea", "strongman", "focused, working"},
        {"POWERLIFTER", "strongman", "focused, working"}, {"Tightrope", "tightrope", "soft and certain"},
        {"cannon", "cannon", "swagger and dry humor"},    {"kazoo", "kazoo", "warm and steady"},
    };
    for (const auto& c : cases) {
        RosterRig rig;
        const auto flea = rig.add({.name = "Ace", .discoveredAct = c.act, .voiceStyleRaw = ""});
        const auto picked = rig.roster.pickUp().registered;
        ASSERT_EQ(picked.size(), 1u) << c.act;
        EXPECT_EQ(picked[0].fleaID, flea.id.toString()) << c.act;
        EXPECT_EQ(picked[0].act, c.key) << c.act;
        EXPECT_EQ(picked[0].card.voice_style, c.hint) << c.act;
        EXPECT_EQ(rig.roster.voiceCard(flea.id.toString()).voice_style, c.hint) << c.act;
    }
}

TEST(AgentRoster, ACustomFleasVoiceCard) {
    RosterRig rig;
    const auto crowned = rig.add({.name = "Queenie",
                                  .hatKind = "crown",
                                  .discoveredAct = "tightrope",
                                  .voiceStyleRaw = "",
                                  .superstitions = {"never on a Tuesday"}});
    VoiceCard card = rig.roster.customFleaVoiceCard(crowned);
    EXPECT_EQ(card.flea_id, crowned.id.toString());
    EXPECT_EQ(card.name, "Queenie");
    EXPECT_EQ(card.traits, std::vector<std::string>{"proud"});
    EXPECT_EQ(card.voice_style, "soft and certain");
    EXPECT_EQ(card.superstitions, std::vector<std::string>{"never on a Tuesday"});
    EXPECT_EQ(card.pronouns, std::optional<std::string>("they/them"));
    EXPECT_FALSE(card.signature_phrase_hint);

    CustomFlea own = crowned;
    own.customTraits = {"brave"};
    own.voiceStyleRaw = "deadpan";
    card = rig.roster.customFleaVoiceCard(own);
    EXPECT_EQ(card.traits, std::vector<std::string>{"brave"});
    EXPECT_EQ(card.voice_style, "Deadpan");

    CustomFlea seasoned = crowned;
    seasoned.xp = RosterRig::xpFor(4);
    EXPECT_FALSE(rig.roster.customFleaVoiceCard(seasoned).ambition);
    seasoned.xp = RosterRig::xpFor(5);
    EXPECT_EQ(rig.roster.customFleaVoiceCard(seasoned).ambition,
              std::optional<std::string>("to be remembered after the show"));
    seasoned.ambition = "  to fly  ";
    EXPECT_EQ(rig.roster.customFleaVoiceCard(seasoned).ambition, std::optional<std::string>("to fly"));

    // A resident's card by name; other names and a removed flea's id are "warm and steady".
    EXPECT_EQ(rig.roster.voiceCard("Rex").voice_style, "swagger and dry humor");
    EXPECT_EQ(rig.roster.voiceCard("rex").voice_style, "warm and steady");
    EXPECT_EQ(rig.roster.voiceCard(Uuid::random().toString()).voice_style, "warm and steady");
}

TEST(AgentRoster, TheFingerprintChangesWithWhatTheAgentLoopSeesAndNothingElse) {
    RosterRig rig;
    const auto flea = rig.add({.name = "Ace",
                               .hatKind = "bowler",
                               .discoveredAct = "trapeze",
                               .customTraits = {"brave", "shy"},
                               .voicePitchSemitones = 1.0});
    const std::string original = rig.roster.fingerprint(flea);

    const std::vector<std::pair<const char*, std::function<void(CustomFlea&)>>> seen = {
        {"name", [](CustomFlea& f) { f.name = "Ace II"; }},
        {"hat", [](CustomFlea& f) { f.hatKind = "crown"; }},
        {"traits", [](CustomFlea& f) { f.customTraits = {"brave"}; }},
        {"voice style", [](CustomFlea& f) { f.voiceStyleRaw = "lyrical"; }},
        {"ambition", [](CustomFlea& f) { f.ambition = "to juggle suns"; }},
        {"superstitions", [](CustomFlea& f) { f.superstitions = {"left foot first"}; }},
        {"level", [](CustomFlea& f) { f.xp = RosterRig::xpFor(3); }},
        {"pitch", [](CustomFlea& f) { f.voicePitchSemitones = 1.01; }},
    };
    for (const auto& [what, change] : seen) {
        CustomFlea changed = flea;
        change(changed);
        EXPECT_NE(rig.roster.fingerprint(changed), original) << what;
    }
    const std::vector<std::pair<const char*, std::function<void(CustomFlea&)>>> unseen = {
        {"trait order",
         [](CustomFlea& f) {
             f.customTraits = {"shy", "brave"};
         }},
        {"xp within the level", [](CustomFlea& f) { f.xp = 1; }},
        {"unlocked nodes", [](CustomFlea& f) { f.unlockedNodeIDs = {"n1"}; }},
        {"body colour", [](CustomFlea& f) { f.bodyColorIndex = 3; }},
        {"pitch below two decimals", [](CustomFlea& f) { f.voicePitchSemitones = 1.001; }},
    };
    for (const auto& [what, change] : unseen) {
        CustomFlea changed = flea;
        change(changed);
        EXPECT_EQ(rig.roster.fingerprint(changed), original) << what;
    }
}

TEST(AgentRoster, APickUpHandsOnlyWhatChangedSinceTheLast) {
    RosterRig rig;
    const auto ace = rig.add({.name = "Ace", .discoveredAct = "cannon"});
    const auto bee = rig.add({.name = "Bee", .discoveredAct = "trapeze"});
    const std::string aceID = ace.id.toString();
    const std::string beeID = bee.id.toString();

    const auto first = rig.roster.pickUp();
    ASSERT_EQ(first.registered.size(), 2u);
    EXPECT_EQ(first.registered[0].fleaID, aceID);  // store order
    EXPECT_EQ(first.registered[1].fleaID, beeID);
    EXPECT_TRUE(first.removed.empty());
    EXPECT_EQ(rig.roster.pickUp(), AgentRoster::Changes{});

    // A change the loop does not see hands nothing; a rename hands that flea again.
    auto roster = rig.fleas.fleas();
    roster[0].xp = 1;
    rig.fleas.setFleas(roster);
    EXPECT_EQ(rig.roster.pickUp(), AgentRoster::Changes{});
    roster[1].name = "Bee II";
    rig.fleas.setFleas(roster);
    const auto renamed = rig.roster.pickUp();
    ASSERT_EQ(renamed.registered.size(), 1u);
    EXPECT_EQ(renamed.registered[0].card.name, "Bee II");
    EXPECT_TRUE(renamed.removed.empty());

    // Removed, then added back: unregistered once, registered afresh.
    rig.fleas.setFleas({roster[1]});
    EXPECT_EQ(rig.roster.pickUp(), (AgentRoster::Changes{.registered = {}, .removed = {aceID}}));
    rig.fleas.setFleas(roster);
    const auto back = rig.roster.pickUp();
    ASSERT_EQ(back.registered.size(), 1u);
    EXPECT_EQ(back.registered[0].fleaID, aceID);
}

}  // namespace
}  // namespace tinkertent
