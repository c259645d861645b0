// The rule of every event kind, each through a few small logs: what it changes, what it leaves,
// which time it stamps, and where experience and counters stop.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <string>
#include <vector>

#include "FoldTestSupport.h"

namespace tinkertent {
namespace {

using namespace foldtest;

constexpr std::int64_t kMaxInt = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinInt = std::numeric_limits<std::int64_t>::min();

using Steps = std::vector<std::pair<double, TroupePayload>>;

// A troupe of flea 1 (live, 10 xp) and flea 2 (tombstoned, 10 xp), with the last event at time 1.
TroupeSnapshot ruleTroupe() {
    return applied({}, {{0, created(1, "Live")},
                        {0, created(2, "Gone")},
                        {0, xp(std::nullopt, 10)},
                        {1, TroupePayload::fleaDeleted(fleaId(2))}});
}

TroupeSnapshot withTime(TroupeSnapshot s, double t) {
    s.lastEventTs = at(t);
    return s;
}

std::vector<std::string> bodies(const std::vector<TroupeMessageEntry>& messages) {
    std::vector<std::string> out;
    for (const auto& m : messages) out.push_back(m.body);
    return out;
}

std::vector<std::string> bodies(const std::vector<TroupeLetterEntry>& letters) {
    std::vector<std::string> out;
    for (const auto& l : letters) out.push_back(l.body);
    return out;
}

// ----- fleas -----------------------------------------------------------------------------------------

TEST(TroupeFoldRules, FleaCreatedBuildsTheFleaFromItsBody) {
    TroupeFleaCreated body;  // fields set one by one, so the voice numbers are out of range as if decoded
    body.fleaId = fleaId(5);
    body.name = "Nova";
    body.bodyColorIndex = 4;
    body.hatKind = "top_hat";
    body.discoveredAct = "fire_breather";
    body.currentActName = "Fire!";
    body.createdAt = at(-86400);
    body.traits = {"brave", "vain"};
    body.voiceStyle = "lyrical";
    body.voicePitchSemitones = 12;
    body.voiceTexture = -0.5;

    const auto s = applied({}, {{0, TroupePayload::fleaCreated(body)}});
    TroupeFlea expected(fleaId(5), "Nova", 4, "top_hat", "fire_breather", std::nullopt, "Fire!", std::nullopt,
                        at(-86400), {"brave", "vain"}, "lyrical", 7, std::nullopt, 0);
    EXPECT_EQ(s.fleas.at(fleaId(5)), expected);  // createdAt from the body; no ambition, no xp
}

TEST(TroupeFoldRules, FleaCreatedNeverOverwritesNorRevives) {
    const auto s = applied(ruleTroupe(), {{5, created(1, "Again")}, {5, created(2, "Back")}});
    EXPECT_EQ(s, withTime(ruleTroupe(), 5));
}

TEST(TroupeFoldRules, FleaLevelEventsNeedALiveFlea) {
    for (std::uint64_t target : {2u, 9u}) {  // tombstoned, unknown
        const Uuid f = fleaId(target);
        std::vector<TroupePayload> cases{
            TroupePayload::fleaRenamed(f, "X"),
            TroupePayload::fleaRecustomized({.fleaId = f, .hatKind = "crown"}),
            TroupePayload::nodeUnlocked(f, "high_wire", "n1", 3),
            TroupePayload::actAssigned(f, "cannon"),
            TroupePayload::fleaDeleted(f),  // a tombstone stays as it was
        };
        if (target == 2) cases.push_back(xp(target, 5));  // an unknown flea's award is held (below)
        for (const auto& payload : cases) {
            EXPECT_EQ(applied(ruleTroupe(), {{5, payload}}), withTime(ruleTroupe(), 5))
                << writeJson(payload.toJson()).value();
        }
    }
}

TEST(TroupeFoldRules, AnAwardForAFleaNotCreatedYetIsHeldUntilItsCreation) {
    // Awards that sort before the creation (the same second, a clock behind) count once it comes,
    // in any order the events are folded; an award to all fleas reaches only those live then.
    Log log;
    log.add(4, xp(7, 5));
    log.add(4, xp(7, 2));
    log.add(4, xp(std::nullopt, 100));
    log.add(5, created(7));
    log.add(6, xp(7, 1));
    const TroupeSnapshot folded = log.folded();
    EXPECT_EQ(folded.fleas.at(fleaId(7)).xp, 8);
    EXPECT_TRUE(folded.heldXPByFlea.empty());
    std::vector<TroupeEvent> reversed(log.events.rbegin(), log.events.rend());
    EXPECT_EQ(TroupeFold::fold(reversed), folded);

    // Held, and still held after a deletion of the unknown flea; a flea brought in whole by a
    // legacy snapshot comes with its own total, which counts what was held.
    Log early;
    early.add(1, xp(8, 3));
    early.add(2, TroupePayload::fleaDeleted(fleaId(8)));
    EXPECT_EQ(early.folded().heldXPByFlea, (std::map<Uuid, std::int64_t>{{fleaId(8), 3}}));
    TroupeLegacyStateSnapshot legacy;
    legacy.fleas.push_back({.fleaId = fleaId(8), .name = "Old", .xp = 40});
    early.add(3, TroupePayload::legacyStateSnapshot(legacy));
    EXPECT_EQ(early.folded().fleas.at(fleaId(8)).xp, 40);
    EXPECT_TRUE(early.folded().heldXPByFlea.empty());
}

TEST(TroupeFoldRules, RenameRecustomizeAssignAndDelete) {
    TroupeFleaRecustomized partial(fleaId(1), "crown", std::nullopt, std::vector<std::string>{"shy"});
    partial.voiceTempo = 2.0;  // as decoded: not clamped here
    partial.ambition = "fame";
    partial.superstitions = std::vector<std::string>{"salt"};
    partial.currentActKey = "juggling";

    const auto s = applied(ruleTroupe(), {{2, TroupePayload::fleaRenamed(fleaId(1), "Zing")},
                                          {3, TroupePayload::fleaRecustomized(partial)},
                                          {4, TroupePayload::actAssigned(fleaId(1), "trapeze")},
                                          {5, TroupePayload::fleaDeleted(fleaId(1))}});
    TroupeFlea expected = ruleTroupe().fleas.at(fleaId(1));
    expected.name = "Zing";
    expected.hatKind = "crown";
    expected.traits = {"shy"};
    expected.voiceTempo = 2.0;
    expected.ambition = "fame";
    expected.superstitions = {"salt"};
    expected.currentActKey = "juggling";  // an assignment does not touch it
    expected.discoveredAct = "trapeze";
    expected.tombstoned = true;
    EXPECT_EQ(s.fleas.at(fleaId(1)), expected);
}

// ----- experience ------------------------------------------------------------------------------------

TEST(TroupeFoldRules, ExperienceGoesToLiveFleasAndStopsAtTheMaximum) {
    const struct {
        const char* name;
        Steps steps;
        std::int64_t live;  // flea 1's xp after the steps; the tombstoned flea 2 stays at 10
    } cases[] = {
        {"to one flea", {{2, xp(1, 5)}}, 15},
        {"to every live flea", {{2, xp(std::nullopt, 7)}}, 17},
        {"zero or negative amounts", {{2, xp(1, 0)}, {2, xp(std::nullopt, -4)}, {2, xp(1, kMinInt)}}, 10},
        {"beyond the maximum", {{2, xp(1, kMaxInt)}, {3, xp(std::nullopt, kMaxInt)}}, kMaxInt},
    };
    for (const auto& c : cases) {
        const auto s = applied(ruleTroupe(), c.steps);
        EXPECT_EQ(s.fleas.at(fleaId(1)).xp, c.live) << c.name;
        EXPECT_EQ(s.fleas.at(fleaId(2)).xp, 10) << c.name;
    }
    // Without a flea id and no live flea, nothing changes.
    const auto empty = applied({}, {{1, xp(std::nullopt, 3)}});
    EXPECT_TRUE(empty.fleas.empty());
}

TEST(TroupeFoldRules, NodeUnlockedPaysOnceAndNeverMintsExperience) {
    const struct {
        const char* name;
        std::int64_t startXp;
        std::vector<std::int64_t> costs;  // unlocks of the same node, then of "n2"
        std::int64_t xp;
    } cases[] = {
        {"paid from experience", 10, {4}, 6},
        {"cost above experience leaves 0", 10, {25}, 0},
        {"the same node again is free", 10, {4, 4}, 6},
        {"negative cost counts as free", 10, {-50}, 10},
        {"negative experience from a merge", -5, {0}, 0},
        {"no overflow below the minimum", kMinInt, {kMaxInt}, 0},
    };
    for (const auto& c : cases) {
        auto start = ruleTroupe();
        start.fleas.at(fleaId(1)).xp = c.startXp;
        Steps steps;
        for (auto cost : c.costs) steps.push_back({2, TroupePayload::nodeUnlocked(fleaId(1), "cannon", "n1", cost)});
        const auto s = applied(start, steps);
        EXPECT_EQ(s.fleas.at(fleaId(1)).xp, c.xp) << c.name;
        EXPECT_EQ(s.fleas.at(fleaId(1)).unlockedNodeIds, std::set<std::string>{"n1"}) << c.name;
        EXPECT_EQ(s.fleas.at(fleaId(1)).discoveredAct, "high_wire") << c.name;  // the act key is not used
    }
}

// ----- counters, milestones, settings ------------------------------------------------------------------

TEST(TroupeFoldRules, StatTicksAddNonNegativeDeltasAndStayFinite) {
    const auto s = applied({}, {{1, TroupePayload::cumulativeStatTick(TroupeCumulativeStat::clicks, 3)},
                                {2, TroupePayload::cumulativeStatTick(TroupeCumulativeStat::clicks, -1)},
                                {3, TroupePayload::cumulativeStatTick(TroupeCumulativeStat::hoursSeconds, 2.5)},
                                {4, TroupePayload::cumulativeStatTick(TroupeCumulativeStat::combos, 1e308)},
                                {5, TroupePayload::cumulativeStatTick(TroupeCumulativeStat::combos, 1e308)}});
    EXPECT_EQ(s.stats, (TroupeCumulativeStats{3, 0, 0, 2.5, 0, std::numeric_limits<double>::max()}));
    EXPECT_TRUE(writeJson(s.toJson()).ok());
}

TEST(TroupeFoldRules, MilestonesAndTheirAcknowledgements) {
    const Uuid phone = deviceId(7);
    const auto s = applied({},
                           {{1, TroupePayload::milestoneEarned("week")},
                            {2, TroupePayload::milestoneEarned("week")},
                            {3, TroupePayload::milestoneAcknowledged("week", phone)},
                            {4, TroupePayload::milestoneAcknowledged("week", phone)},
                            {5, TroupePayload::milestoneAcknowledged("never-earned", phone)}},
                           deviceId(1));
    EXPECT_EQ(s.milestonesEarned, std::set<std::string>{"week"});
    const std::map<std::string, std::set<Uuid>> acks{{"week", {phone}}, {"never-earned", {phone}}};
    EXPECT_EQ(s.milestoneAcksByDevice, acks);  // the body's device, not the writer
}

TEST(TroupeFoldRules, SurprisesAreCountedAndStopAtTheMaximum) {
    TroupeSnapshot start;
    start.surpriseEventsFired["comet"] = kMaxInt;
    const auto s = applied(start, {{1, TroupePayload::surpriseEventFired("rain")},
                                   {2, TroupePayload::surpriseEventFired("rain")},
                                   {3, TroupePayload::surpriseEventFired("comet")}});
    const std::map<std::string, std::int64_t> counts{{"comet", kMaxInt}, {"rain", 2}};
    EXPECT_EQ(s.surpriseEventsFired, counts);
}

TEST(TroupeFoldRules, OnlyPortableSettingsAreKept) {
    const auto s = applied({}, {{1, TroupePayload::settingChanged("theme", TroupeSettingValue::string("dusk"))},
                                {2, TroupePayload::settingChanged("theme", TroupeSettingValue::null())},
                                {3, TroupePayload::settingChanged("pinnedAct", TroupeSettingValue::int_(3))},
                                {4, TroupePayload::settingChanged("Theme", TroupeSettingValue::bool_(true))},
                                {5, TroupePayload::settingChanged("volume", TroupeSettingValue::double_(0.5))}});
    const std::map<std::string, TroupeSettingValue> expected{{"theme", TroupeSettingValue::null()},
                                                             {"pinnedAct", TroupeSettingValue::int_(3)}};
    EXPECT_EQ(s.portableSettings, expected);
}

// ----- devices ---------------------------------------------------------------------------------------

TEST(TroupeFoldRules, DeviceSessions) {
    const Uuid d = deviceId(3);
    const auto start = [](std::optional<std::string> name) {
        return TroupePayload::deviceSessionStart(TroupeDeviceKind::linuxScript, std::move(name));
    };
    const struct {
        const char* name;
        Steps steps;
        TroupeDeviceSeen expected;
    } cases[] = {
        {"an end first: a nameless iPhone until a start says more",
         {{10, TroupePayload::deviceSessionEnd(60)}},
         {d, TroupeDeviceKind::iPhone, std::nullopt, at(10)}},
        {"a later start sets kind and name",
         {{10, TroupePayload::deviceSessionEnd(60)}, {20, start("desk")}},
         {d, TroupeDeviceKind::linuxScript, "desk", at(20)}},
        {"a start without a name keeps the stored one",
         {{10, start("desk")}, {30, start(std::nullopt)}},
         {d, TroupeDeviceKind::linuxScript, "desk", at(30)}},
        {"last seen never moves back",
         {{30, start("desk")}, {20, TroupePayload::deviceSessionEnd(1)}, {10, start("old")}},
         {d, TroupeDeviceKind::linuxScript, "old", at(30)}},
    };
    for (const auto& c : cases) {
        const auto s = applied({}, c.steps, d);
        ASSERT_EQ(s.devices.size(), 1u) << c.name;
        EXPECT_EQ(s.devices.at(d), c.expected) << c.name;
    }
}

// ----- conversations and letters ----------------------------------------------------------------------

TEST(TroupeFoldRules, MessagesStayInOrderWithoutRepeats) {
    const auto user = [](std::uint64_t id, const char* text, std::uint64_t flea = 1) {
        return TroupePayload::fleaMessageFromUser(
            TroupeFleaMessageFromUser(fleaId(flea), messageId(id), text, messageId(999)));
    };
    const auto reply = TroupePayload::fleaMessageFromFlea(TroupeFleaMessageFromFlea(
        fleaId(1), messageId(5), "reply", messageId(1), TroupeMessageSource::manual, std::nullopt));
    const auto s = applied({}, {{20, user(1, "hello")},
                                {20, user(1, "hello again")},  // same id: ignored
                                {10, user(3, "earlier")},
                                {20, user(0, "tie, smaller id")},
                                {30, reply},
                                {5, user(1, "other flea", 8)}});  // the repeat check is per flea
    EXPECT_EQ(bodies(s.conversationsByFlea.at(fleaId(1))),
              (std::vector<std::string>{"earlier", "tie, smaller id", "hello", "reply"}));
    const auto& first = s.conversationsByFlea.at(fleaId(1)).front();
    EXPECT_EQ(first, (TroupeMessageEntry{messageId(3), TroupeMessageEntry::Speaker::user, "earlier", at(10),
                                         std::nullopt, messageId(999)}));
    EXPECT_EQ(s.conversationsByFlea.at(fleaId(1)).back(),
              (TroupeMessageEntry{messageId(5), TroupeMessageEntry::Speaker::flea, "reply", at(30),
                                  TroupeMessageSource::manual, std::nullopt}));
    EXPECT_EQ(bodies(s.conversationsByFlea.at(fleaId(8))), std::vector<std::string>{"other flea"});
}

TEST(TroupeFoldRules, ConversationFromACheckpointOutOfOrderIsSortedOnTheNextMessage) {
    TroupeSnapshot start;
    const auto entry = [](std::uint64_t id, double t) {
        return TroupeMessageEntry{
            messageId(id), TroupeMessageEntry::Speaker::user, std::to_string(id), at(t), std::nullopt, std::nullopt};
    };
    start.conversationsByFlea[fleaId(1)] = {entry(1, 30), entry(2, 10)};
    const auto s = applied(start, {{20, TroupePayload::fleaMessageFromUser(
                                            TroupeFleaMessageFromUser(fleaId(1), messageId(3), "3", std::nullopt))}});
    EXPECT_EQ(bodies(s.conversationsByFlea.at(fleaId(1))), (std::vector<std::string>{"2", "3", "1"}));
}

TroupePayload letter(std::uint64_t id, std::uint64_t flea, const char* text) {
    return TroupePayload::letterWritten(
        TroupeLetterWritten(fleaId(flea), letterId(id), text, at(-100), at(-50), TroupeAnniversaryKind::oneYear));
}

TEST(TroupeFoldRules, LettersKeepTheirWritingOrder) {
    const auto s = applied({}, {{20, letter(2, 1, "b")},
                                {20, letter(1, 1, "a")},  // same time: after the one applied first
                                {10, letter(3, 1, "c")},
                                {30, letter(2, 1, "b again")}});  // a repeated id changes nothing
    const auto& letters = s.lettersByFlea.at(fleaId(1));
    EXPECT_EQ(bodies(letters), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(
        letters[1],
        (TroupeLetterEntry{
            letterId(2), fleaId(1), "b", at(-100), at(-50), at(20), TroupeAnniversaryKind::oneYear, {}, std::nullopt}));
}

TEST(TroupeFoldRules, LettersReadAndAcknowledged) {
    const Uuid phone = deviceId(1), laptop = deviceId(2);
    auto s = applied({}, {{1, letter(1, 1, "a")}, {2, letter(2, 2, "b")}});
    s = applied(s, {{3, TroupePayload::letterRead(letterId(2))}, {4, TroupePayload::letterRead(letterId(77))}}, phone);
    s = applied(s,
                {{5, TroupePayload::letterRead(letterId(2))},
                 {6, TroupePayload::letterAcknowledged(letterId(2), messageId(1))},
                 {7, TroupePayload::letterAcknowledged(letterId(2), std::nullopt)},
                 {8, TroupePayload::letterAcknowledged(letterId(77), std::nullopt)}},
                laptop);
    const auto& b = s.lettersByFlea.at(fleaId(2)).front();
    EXPECT_EQ(b.readBy, (std::set<Uuid>{phone, laptop}));
    EXPECT_EQ(b.acknowledgedAt, at(6));  // the first acknowledgement wins
    EXPECT_EQ(s.lettersByFlea.at(fleaId(1)).front().readBy, std::set<Uuid>{});
    EXPECT_EQ(s.lettersByFlea.size(), 2u);

    // One letter id under two fleas: only the first found, in map order, is changed.
    s = applied(s, {{9, letter(1, 2, "same id, other flea")}, {10, TroupePayload::letterRead(letterId(1))}}, phone);
    EXPECT_EQ(s.lettersByFlea.at(fleaId(1)).front().readBy, std::set<Uuid>{phone});
    EXPECT_EQ(s.lettersByFlea.at(fleaId(2)).back().readBy, std::set<Uuid>{});
}

TEST(TroupeFoldRules, ConversationStartedOnlyMovesTheTime) {
    EXPECT_EQ(applied(ruleTroupe(), {{9, TroupePayload::conversationStarted(fleaId(1), messageId(1))}}),
              withTime(ruleTroupe(), 9));
}

TEST(TroupeFoldRules, AnniversariesOncePerFleaAndKind) {
    const auto anniversary = [](std::uint64_t flea, TroupeAnniversaryKind kind) {
        return TroupePayload::anniversaryTriggered(fleaId(flea), kind, at(-1000));
    };
    const auto s = applied({}, {{20, anniversary(2, TroupeAnniversaryKind::oneYear)},
                                {20, anniversary(1, TroupeAnniversaryKind::adoption)},
                                {10, anniversary(3, TroupeAnniversaryKind::oneYear)},
                                {5, anniversary(2, TroupeAnniversaryKind::oneYear)}});
    const std::vector<TroupeAnniversaryEntry> expected{
        {fleaId(3), TroupeAnniversaryKind::oneYear, at(10)},
        {fleaId(1), TroupeAnniversaryKind::adoption, at(20)},  // same time: ascending flea id
        {fleaId(2), TroupeAnniversaryKind::oneYear, at(20)},   // the first time is kept
    };
    EXPECT_EQ(s.anniversariesSeen, expected);
}

// ----- spatial and shared letters -----------------------------------------------------------------------

TEST(TroupeFoldRules, SpatialAnchorsKeepTheLatest) {
    const auto setAnchor = [](std::uint64_t room, float x) {
        return TroupePayload::fleaSpatialAnchorSet(
            {fleaId(1), roomId(room), {x, 0.5f}, TroupeSpatialSurfaceKind::horizontalShelf});
    };
    const auto clear = [](std::uint64_t room) {
        return TroupePayload::fleaSpatialAnchorCleared({fleaId(1), roomId(room)});
    };
    const TroupeSpatialAnchorEntry at20{
        fleaId(1), roomId(1), {1, 0.5f}, TroupeSpatialSurfaceKind::horizontalShelf, at(20)};
    const struct {
        const char* name;
        Steps steps;
        std::optional<TroupeSpatialAnchorEntry> anchor;
    } cases[] = {
        {"set", {{20, setAnchor(1, 1)}}, at20},
        {"an older set changes nothing", {{20, setAnchor(1, 1)}, {10, setAnchor(2, 2)}}, at20},
        {"an equal time replaces, in another room too",
         {{20, setAnchor(1, 1)}, {20, setAnchor(2, 2)}},
         TroupeSpatialAnchorEntry{fleaId(1), roomId(2), {2, 0.5f}, TroupeSpatialSurfaceKind::horizontalShelf, at(20)}},
        {"cleared in its room", {{20, setAnchor(1, 1)}, {20, clear(1)}}, std::nullopt},
        {"a clear for another room keeps it", {{20, setAnchor(1, 1)}, {30, clear(2)}}, at20},
        {"an older clear keeps it", {{20, setAnchor(1, 1)}, {10, clear(1)}}, at20},
    };
    for (const auto& c : cases) {
        const auto s = applied({}, c.steps);
        const auto it = s.spatialAnchorsByFlea.find(fleaId(1));
        EXPECT_EQ(it == s.spatialAnchorsByFlea.end() ? std::nullopt : std::optional(it->second), c.anchor) << c.name;
    }
}

TEST(TroupeFoldRules, RoomsKeepTheLatestRegistration) {
    const auto room = [](const char* name) {
        return TroupePayload::spatialRoomRegistered({roomId(1), name, {"cannon"}, at(-5)});
    };
    const auto s = applied({}, {{20, room("Den")}, {10, room("Older")}, {20, room("Study")}});
    EXPECT_EQ(s.spatialRooms.at(roomId(1)), (TroupeSpatialRoomEntry{roomId(1), "Study", {"cannon"}, at(-5), at(20)}));
    EXPECT_EQ(s.spatialRooms.size(), 1u);
}

TEST(TroupeFoldRules, FirstShareUnderACodeWins) {
    const auto s = applied({}, {{10, TroupePayload::letterShared({letterId(1), fleaId(1), "ABC", "Dear troupe"})},
                                {5, TroupePayload::letterShared({letterId(2), fleaId(2), "ABC", "Other"})}});
    EXPECT_EQ(s.sharedLetters.at("ABC"),
              (TroupeSharedLetterEntry{"ABC", letterId(1), fleaId(1), "Dear troupe", at(10)}));
}

}  // namespace
}  // namespace tinkertent
