// The host's construction, start, timers, custom-flea pick-up and voice cards.

#include <gtest/gtest.h>

#include <algorithm>

#include "HostRig.h"

namespace tinkertent {
namespace {

using testsupport::HostRig;
using Host = TinkertentAgentHost;

std::vector<std::string> registeredIDs(const Host& host) {
    std::vector<std::string> ids;
    for (const auto& entry : host.agentScheduler().diagnostics()) ids.push_back(entry.flea_id);
    return ids;
}

TEST(AgentHostStart, AFreshHostHasNothingRunningAndEmptyRings) {
    HostRig rig;
    EXPECT_FALSE(rig->started());
    EXPECT_FALSE(rig->ticking());
    EXPECT_EQ(rig.timers->count(), 0u);
    EXPECT_EQ(rig->currentEnergyFraction(), 0.5);
    EXPECT_FALSE(rig->attendedFleaID());
    EXPECT_TRUE(rig->recentLines().empty());
    EXPECT_TRUE(rig->dialogueDebug().empty());
    EXPECT_TRUE(rig->agentScheduler().diagnostics().empty());
    EXPECT_EQ(rig->lastUserInteractionAt(), rig.clock.now());
}

TEST(AgentHostStart, StartRegistersTheResidentsUnderTheirActsAndIsIdempotent) {
    HostRig rig;
    const auto custom = rig.addFlea({.name = "Moxie", .hatKind = "crown", .discoveredAct = "juggling"});
    rig->start();
    std::vector<std::string> expected{"Blaze", "Bugg", "Dot", "Fizz", custom.id.toString(), "Nova", "Pip", "Rex", "Zing"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(registeredIDs(*rig), expected);
    for (const auto& resident : Residents::rotationOrder) {
        const auto state = rig->stageStateStore().state(std::string(resident.name));
        ASSERT_TRUE(state);
        EXPECT_EQ(state->assigned_act, resident.act);
    }
    // The tick, the pick-up, the diary and the first diary line.
    EXPECT_EQ(rig.timers->count(), 4u);
    EXPECT_TRUE(rig->ticking());

    // A second start adds no timers and registers nobody again (a re-registration would reset
    // the flea's recent intents).
    rig.advance(5);
    const auto before = rig->agentScheduler().diagnostics();
    rig->start();
    EXPECT_EQ(rig.timers->count(), 4u);
    EXPECT_EQ(rig->agentScheduler().diagnostics(), before);
}

TEST(AgentHostStart, StopEndsTheTicksButNotThePickUpOrTheDiary) {
    HostRig rig;
    rig->start();
    rig.advance(2);
    rig->stop();
    const auto steps = rig->agentScheduler().tickCounter();
    rig.advance(40);
    EXPECT_EQ(rig->agentScheduler().tickCounter(), steps);
    EXPECT_EQ(testsupport::diaryLineCount(*rig), 1);  // the line 30 s after start still came

    const auto late = rig.addFlea({.name = "Late", .discoveredAct = "cannon"});
    rig.advance(3);
    EXPECT_TRUE(rig->stageStateStore().state(late.id.toString()));

    rig->start();  // brings the tick back
    rig.advance(1);
    EXPECT_GT(rig->agentScheduler().tickCounter(), steps);
}

TEST(AgentHostStart, ACustomFleasActKeyAndVoiceHint) {
    const struct {
        const char* act;
        const char* key;
        const char* hint;
    } cases[] = {
        {"strongflea", "strongman", "focused, working"},
        {"StrongFlea", "strongman", "focused, working"},
        {"POWERLIFTER", "strongman", "focused, working"},
        {"Tightrope", "tightrope", "soft and certain"},
        {"cannon", "cannon", "swagger and dry humor"},
        {"kazoo", "kazoo", "warm and steady"},
    };
    for (const auto& c : cases) {
        HostRig rig;
        const auto flea = rig.addFlea({.name = "Ace", .discoveredAct = c.act, .voiceStyleRaw = ""});
        rig->start();
        EXPECT_EQ(rig->stageStateStore().state(flea.id.toString())->assigned_act, c.key) << c.act;
        EXPECT_EQ(rig->voiceCard(flea.id.toString()).voice_style, c.hint) << c.act;
    }
}

TEST(AgentHostStart, ACustomFleasVoiceCard) {
    HostRig rig;
    const auto crowned = rig.addFlea({.name = "Queenie", .hatKind = "crown", .discoveredAct = "tightrope",
                                      .voiceStyleRaw = "", .superstitions = {"never on a Tuesday"}});
    VoiceCard card = rig->customFleaVoiceCard(crowned);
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
    card = rig->customFleaVoiceCard(own);
    EXPECT_EQ(card.traits, std::vector<std::string>{"brave"});
    EXPECT_EQ(card.voice_style, "Deadpan");

    CustomFlea seasoned = crowned;
    seasoned.xp = rig.xpFor(4);
    EXPECT_FALSE(rig->customFleaVoiceCard(seasoned).ambition);
    seasoned.xp = rig.xpFor(5);
    EXPECT_EQ(rig->customFleaVoiceCard(seasoned).ambition, std::optional<std::string>("to be remembered after the show"));
    seasoned.ambition = "  to fly  ";
    EXPECT_EQ(rig->customFleaVoiceCard(seasoned).ambition, std::optional<std::string>("to fly"));

    // A resident's card by name; other names and a removed flea's id are "warm and steady".
    EXPECT_EQ(rig->voiceCard("Rex").voice_style, "swagger and dry humor");
    EXPECT_EQ(rig->voiceCard("rex").voice_style, "warm and steady");
    EXPECT_EQ(rig->voiceCard(Uuid::random().toString()).voice_style, "warm and steady");
}

TEST(AgentHostStart, ThePickUpRegistersAgainOnlyWhatTheAgentLoopSees) {
    HostRig rig;
    const auto flea = rig.addFlea({.name = "Ace", .hatKind = "bowler", .discoveredAct = "trapeze",
                                   .customTraits = {"brave", "shy"}, .voicePitchSemitones = 1.0});
    rig->start();
    const std::string id = flea.id.toString();
    const std::string original = rig->fingerprint(flea);

    const std::vector<std::pair<const char*, std::function<void(CustomFlea&)>>> seen = {
        {"name", [](CustomFlea& f) { f.name = "Ace II"; }},
        {"hat", [](CustomFlea& f) { f.hatKind = "crown"; }},
        {"traits", [](CustomFlea& f) { f.customTraits = {"brave"}; }},
        {"voice style", [](CustomFlea& f) { f.voiceStyleRaw = "lyrical"; }},
        {"ambition", [](CustomFlea& f) { f.ambition = "to juggle suns"; }},
        {"superstitions", [](CustomFlea& f) { f.superstitions = {"left foot first"}; }},
        {"level", [&rig](CustomFlea& f) { f.xp = rig.xpFor(3); }},
        {"pitch", [](CustomFlea& f) { f.voicePitchSemitones = 1.01; }},
    };
    for (const auto& [what, change] : seen) {
        CustomFlea changed = flea;
        change(changed);
        EXPECT_NE(rig->fingerprint(changed), original) << what;
    }
    const std::vector<std::pair<const char*, std::function<void(CustomFlea&)>>> unseen = {
        {"trait order", [](CustomFlea& f) { f.customTraits = {"shy", "brave"}; }},
        {"xp within the level", [](CustomFlea& f) { f.xp = 1; }},
        {"unlocked nodes", [](CustomFlea& f) { f.unlockedNodeIDs = {"n1"}; }},
        {"body colour", [](CustomFlea& f) { f.bodyColorIndex = 3; }},
        {"pitch below two decimals", [](CustomFlea& f) { f.voicePitchSemitones = 1.001; }},
    };
    for (const auto& [what, change] : unseen) {
        CustomFlea changed = flea;
        change(changed);
        EXPECT_EQ(rig->fingerprint(changed), original) << what;
    }

    // A re-registration starts the flea's slot afresh; an unchanged roster leaves it alone.
    rig.advance(20);
    ASSERT_FALSE(rig->agentScheduler().slot(id)->recent_intents.empty() &&
                 rig->agentScheduler().slot("Pip")->recent_intents.empty());
    const auto slotBefore = rig->agentScheduler().slot(id)->recent_intents;
    TinkertentAgentHostProbe::pickUp(*rig);
    EXPECT_EQ(rig->agentScheduler().slot(id)->recent_intents, slotBefore);
    auto renamed = rig.fleas.fleas();
    renamed[0].name = "Ace II";
    rig.fleas.setFleas(renamed);
    TinkertentAgentHostProbe::pickUp(*rig);
    EXPECT_TRUE(rig->agentScheduler().slot(id)->recent_intents.empty());
    EXPECT_EQ(rig->voiceCard(id).name, "Ace II");

    // Removed: unregistered from both; added back: registered afresh.
    rig.fleas.setFleas({});
    rig.advance(3);
    EXPECT_EQ(rig->agentScheduler().slot(id), nullptr);
    EXPECT_FALSE(rig->stageStateStore().state(id));
    rig.fleas.setFleas(renamed);
    rig.advance(3);
    EXPECT_NE(rig->agentScheduler().slot(id), nullptr);
    EXPECT_TRUE(rig->stageStateStore().state(id));
}

TEST(AgentHostStart, TimersDoNothingOnceTheHostIsGone) {
    HostRig rig;
    rig->start();
    rig.advance(1);
    // A posted task outliving the host finds it gone.
    TinkertentAgentHostProbe::diary(*rig);
    ASSERT_FALSE(rig.queue.empty());
    rig.host.reset();
    rig.settle();  // must not touch the destroyed host
    SUCCEED();
}

}  // namespace
}  // namespace tinkertent
