// The roster follows what another computer's events did to the folded troupe: one table of
// changes for the rules, then the follower between a real troupe store and a real roster.
#include <gtest/gtest.h>

#include "flea/CustomFleaStore.h"
#include "support/TempPreferences.h"
#include "troupe/store/CustomFleaTroupeMirror.h"
#include "troupe/store/TroupeRosterFollower.h"

using namespace tinkertent;

namespace {

const Date kFollowNow = *parseISO8601("2025-01-31T09:15:00Z");
const Uuid kPip = *Uuid::parse("0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6");
const Uuid kZing = *Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF");

TroupeFlea folded(Uuid id, std::int64_t xp) {
    return TroupeFlea{.id = id,
                      .name = "Pip",
                      .bodyColorIndex = 5,
                      .hatKind = "crown",
                      .discoveredAct = "firebreather",
                      .createdAt = kFollowNow - 3600,
                      .traits = {"social_crowd"},
                      .voiceStyle = "terse",
                      .voicePitchSemitones = 2,
                      .xp = xp};
}

// This computer's record of the same flea, with experience of its own.
CustomFlea held(Uuid id, std::int64_t xp) {
    return CustomFlea{.id = id,
                      .name = "Pip",
                      .bodyColorIndex = 5,
                      .hatKind = "crown",
                      .discoveredAct = "firebreather",
                      .createdAt = kFollowNow - 3600,
                      .customTraits = {"social_crowd"},
                      .voiceStyleRaw = "terse",
                      .voicePitchSemitones = 2,
                      .xp = xp};
}

template <class Record, class Edit>
Record edited(Record f, Edit edit) {
    edit(f);
    return f;
}

struct FollowCase {
    const char* change;
    std::vector<CustomFlea> roster;
    TroupeRosterFollower::FleaRecords before;
    TroupeRosterFollower::FleaRecords after;
    std::vector<CustomFlea> expected;
    bool changed;
    bool experienceOnly;
    // Whether the roster's own changes go to the log (dual-write on).
    TroupeRosterFollower::Experience experience = TroupeRosterFollower::Experience::troupe;
};

}  // namespace

TEST(TroupeRosterFollowerRules, TheRosterTakesWhatTheChangeDidToTheFoldedTroupe) {
    const TroupeFlea pip = folded(kPip, 40);
    // The roster holds 100 where the troupe holds 40: whatever else changes, the roster ends with
    // the troupe's count.
    CustomFlea renamed = held(kPip, 40);
    renamed.name = "Pippa";
    CustomFlea unlocked = held(kPip, 25);
    unlocked.unlockedNodeIDs = {"b.hotBreath"};
    CustomFlea retrained = held(kPip, 40);
    retrained.customTraits = {"ambition_mellow", "social_duet"};
    retrained.voiceTempo = 1.2;
    retrained.ambition = "to breathe a dragon";
    retrained.superstitions = {"never on a Tuesday"};
    CustomFlea arrived = held(kPip, 40);
    arrived.voiceTempo = 1;  // absent in the folded record: the neutral voice
    arrived.voiceTexture = 1;

    const FollowCase cases[] = {
        {"made elsewhere: it joins the roster with its folded experience",
         {},
         {},
         {{kPip, pip}},
         {arrived},
         true,
         false},
        {"made elsewhere, but this roster holds it already: this computer's record stays, with the troupe's "
         "experience",
         {held(kPip, 7)},
         {},
         {{kPip, pip}},
         {held(kPip, 40)},
         true,
         true},
        {"renamed elsewhere",
         {held(kPip, 100)},
         {{kPip, pip}},
         {{kPip, edited(pip, [](TroupeFlea& f) { f.name = "Pippa"; })}},
         {renamed},
         true,
         false},
        {"experience earned elsewhere: the troupe's count, which holds this computer's awards too",
         {held(kPip, 100)},
         {{kPip, pip}},
         {{kPip, folded(kPip, 55)}},
         {held(kPip, 55)},
         true,
         true},
        {"a log replaced by a small bundle, then the whole troupe pulled again: counted once, not twice",
         {held(kPip, 118'577)},
         {{kPip, folded(kPip, 15)}},
         {{kPip, folded(kPip, 118'562)}},
         {held(kPip, 118'562)},
         true,
         true},
        {"nothing changed in the troupe, but the roster was off: it takes the troupe's count",
         {held(kPip, 100)},
         {{kPip, pip}},
         {{kPip, pip}},
         {held(kPip, 40)},
         true,
         true},
        {"a node unlocked elsewhere: the node, and its cost off the experience",
         {held(kPip, 100)},
         {{kPip, pip}},
         {{kPip, edited(folded(kPip, 25), [](TroupeFlea& f) { f.unlockedNodeIds = {"b.hotBreath"}; })}},
         {unlocked},
         true,
         false},
        {"retrained elsewhere",
         {held(kPip, 100)},
         {{kPip, pip}},
         {{kPip, edited(pip,
                        [](TroupeFlea& f) {
                            f.traits = {"ambition_mellow", "social_duet"};
                            f.voiceTempo = 1.2;
                            f.ambition = "to breathe a dragon";
                            f.superstitions = {"never on a Tuesday"};
                        })}},
         {retrained},
         true,
         false},
        {"deleted elsewhere",
         {held(kPip, 100), held(kZing, 3)},
         {{kPip, pip}},
         {{kPip, edited(pip, [](TroupeFlea& f) { f.tombstoned = true; })}},
         {held(kZing, 3)},
         true,
         false},
        {"a change to a flea this computer removed does not bring it back",
         {held(kZing, 3)},
         {{kPip, pip}},
         {{kPip, edited(pip, [](TroupeFlea& f) { f.name = "Pippa"; })}},
         {held(kZing, 3)},
         false,
         true},
        {"a flea this computer deleted stays deleted whatever comes for it",
         {},
         {{kPip, edited(pip, [](TroupeFlea& f) { f.tombstoned = true; })}},
         {{kPip, edited(pip, [](TroupeFlea& f) { f.tombstoned = true; })}},
         {},
         false,
         true},
        {"a flea the troupe no longer has (a replaced log) stays untouched",
         {held(kPip, 100)},
         {{kPip, pip}},
         {},
         {held(kPip, 100)},
         false,
         true},
        // Dual-write off: the roster holds what it earned meanwhile beyond the troupe.
        {"dual-write off, experience earned elsewhere: added to this computer's own",
         {held(kPip, 100)},
         {{kPip, pip}},
         {{kPip, folded(kPip, 55)}},
         {held(kPip, 115)},
         true,
         true,
         TroupeRosterFollower::Experience::moved},
        {"dual-write off, a log replaced by a small bundle: what was earned here stays on top of it",
         {held(kPip, 100)},
         {{kPip, pip}},
         {{kPip, folded(kPip, 15)}},
         {held(kPip, 75)},
         true,
         true,
         TroupeRosterFollower::Experience::moved},
        {"dual-write off, a node unlocked elsewhere: its cost, never below nothing",
         {held(kPip, 10)},
         {{kPip, pip}},
         {{kPip, edited(folded(kPip, 0), [](TroupeFlea& f) { f.unlockedNodeIds = {"b.hotBreath"}; })}},
         {edited(held(kPip, 0), [](CustomFlea& f) { f.unlockedNodeIDs = {"b.hotBreath"}; })},
         true,
         false,
         TroupeRosterFollower::Experience::moved},
        {"dual-write off, made elsewhere while this roster holds it: this computer's record stays whole",
         {held(kPip, 7)},
         {},
         {{kPip, pip}},
         {held(kPip, 7)},
         false,
         true,
         TroupeRosterFollower::Experience::moved},
    };
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(c.change);
        const auto out = TroupeRosterFollower::followed(c.roster, c.before, c.after, c.experience);
        EXPECT_EQ(out.roster, c.expected);
        EXPECT_EQ(out.changed, c.changed);
        if (c.changed) {
            EXPECT_EQ(out.experienceOnly, c.experienceOnly);
        }
    }
}

TEST(TroupeRosterFollowerRules, AtTheStartRosterAndTroupeMeetAndWhatOnlyTheRosterHeldGoesToTheLog) {
    const TroupeRosterFollower::FleaRecords troupe = {
        {kPip, folded(kPip, 50)}, {kZing, edited(folded(kZing, 90), [](TroupeFlea& f) { f.tombstoned = true; })}};
    struct Case {
        const char* what;
        std::vector<CustomFlea> roster;
        std::vector<CustomFlea> expected;  // empty: unchanged
        std::map<Uuid, std::int64_t> unlogged;
    };
    const Case cases[] = {
        {"the log is ahead (a kill came before the roster's save)", {held(kPip, 46)}, {held(kPip, 50)}, {}},
        {"the roster is ahead (earned while nothing wrote the log): the difference is to be logged",
         {held(kPip, 70)},
         {},
         {{kPip, 20}}},
        {"a flea the troupe deleted, or does not know", {held(kZing, 1), held(Uuid::random(), 2)}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto out = TroupeRosterFollower::caughtUp(c.roster, troupe);
        EXPECT_EQ(out.followed.roster, c.expected.empty() ? c.roster : c.expected);
        EXPECT_EQ(out.followed.changed, !c.expected.empty());
        EXPECT_EQ(out.unlogged, c.unlogged);
    }
}

namespace {

// A real troupe store and roster of this computer, the mirror on, and a follower between them.
class TroupeRosterFollowerTest : public ::testing::Test {
protected:
    TroupeRosterFollowerTest()
        : clock_(kFollowNow),
          troupe_(TroupeStore::Services{*prefs_, clock_, centre_, [](const std::string&) {}},
                  TroupeStore::Options{prefs_.dir() / "Troupe", std::nullopt, std::nullopt}),
          fleas_(*prefs_, clock_),
          follower_(fleas_, troupe_) {
        CustomFleaTroupeMirror::connect(fleas_, [this]() -> TroupeStore& { return troupe_; });
        prefs_->set(CustomFleaStore::dualWriteKey, true);
    }

    // An event another computer wrote a second later, taken in as a pull takes it; this
    // computer's next step comes a second after it.
    void fromElsewhere(TroupePayload payload) {
        clock_.advance(1);
        follower_.around([&] {
            EXPECT_TRUE(troupe_.appendIfNew(TroupeEvent::make(
                {.id = Uuid::random(), .payload = std::move(payload), .ts = clock_.now(), .deviceId = other_})));
        });
        clock_.advance(1);
    }
    std::size_t eventsOfThisComputer() {
        std::size_t n = 0;
        for (const auto& e : troupe_.allLoggedEvents()) n += e.deviceId == troupe_.deviceId() ? 1 : 0;
        return n;
    }
    const CustomFlea* find(const Uuid& id) const {
        for (const auto& f : fleas_.fleas()) {
            if (f.id == id) return &f;
        }
        return nullptr;
    }

    testsupport::TempPreferences prefs_;
    ManualClock clock_;
    NotificationCenter centre_;
    TroupeStore troupe_;
    CustomFleaStore fleas_;
    TroupeRosterFollower follower_;
    Uuid other_ = Uuid::random();
};

}  // namespace

TEST_F(TroupeRosterFollowerTest, ChangesFromElsewhereReachTheRosterAndNothingGoesBackToTheLog) {
    fromElsewhere(TroupeFleaCreated{
        .fleaId = kPip, .name = "Pip", .hatKind = "crown", .discoveredAct = "cannon", .createdAt = kFollowNow});
    ASSERT_NE(find(kPip), nullptr);
    // Awards on both computers add up: this computer's two keys (each mirrored) and 10 from elsewhere.
    fleas_.addXPToAll(1);
    fleas_.addXPToAll(1);
    fromElsewhere(TroupePayload::xpEarned(kPip, 10, TroupeXPSource::practice));
    EXPECT_EQ(find(kPip)->xp, 12);
    EXPECT_EQ(troupe_.snapshot().fleas.at(kPip).xp, 12);
    fromElsewhere(TroupePayload::fleaRenamed(kPip, "Pippa"));
    EXPECT_EQ(find(kPip)->name, "Pippa");
    // Only the two awards made here were written as this computer's events.
    EXPECT_EQ(eventsOfThisComputer(), 2u);
    // And the roster was saved: a roster read back from the preferences has the change.
    fleas_.flush();
    CustomFleaStore reread(*prefs_, clock_);
    ASSERT_EQ(reread.fleas().size(), 1u);
    EXPECT_EQ(reread.fleas()[0].name, "Pippa");
    EXPECT_EQ(reread.fleas()[0].xp, 12);

    fromElsewhere(TroupePayload::fleaDeleted(kPip));
    EXPECT_EQ(find(kPip), nullptr);
    EXPECT_EQ(eventsOfThisComputer(), 2u);
}

TEST_F(TroupeRosterFollowerTest, EventsForAFleaNeverSeenOrDeletedHereChangeNothing) {
    // Experience for a flea this computer never saw: the fold holds it for the flea's creation.
    fromElsewhere(TroupePayload::xpEarned(kZing, 50, TroupeXPSource::practice));
    EXPECT_TRUE(fleas_.fleas().empty());
    EXPECT_FALSE(troupe_.snapshot().fleas.contains(kZing));

    // A flea deleted here (the deletion mirrored), then renamed and awarded elsewhere by a computer
    // that had not heard of the deletion yet: it stays deleted.
    fleas_.add(held(kPip, 5));
    clock_.advance(1);
    fleas_.remove(held(kPip, 5));
    fromElsewhere(TroupePayload::fleaRenamed(kPip, "Pippa"));
    fromElsewhere(TroupePayload::xpEarned(kPip, 9, TroupeXPSource::practice));
    EXPECT_TRUE(fleas_.fleas().empty());
    EXPECT_TRUE(troupe_.snapshot().fleas.at(kPip).tombstoned);
}

TEST_F(TroupeRosterFollowerTest, AJoinBringsFleasTheTroupeDoesNotKnowWithTheirVoiceAndExperience) {
    // Made while dual-write was off: the troupe has not heard of them.
    prefs_->set(CustomFleaStore::dualWriteKey, false);
    CustomFlea pip = held(kPip, 120);
    pip.unlockedNodeIDs = {"b.hotBreath"};
    pip.ambition = "to fly";
    fleas_.add(pip);
    fleas_.add(held(kZing, 3));
    prefs_->set(CustomFleaStore::dualWriteKey, true);
    fleas_.addXP(4, kZing);  // known to the troupe from here on only by this award, which it cannot place
    clock_.advance(1);

    EXPECT_EQ(CustomFleaTroupeMirror::join(fleas_.fleas(), troupe_, false), 2u);
    const TroupeFlea& joined = troupe_.snapshot().fleas.at(kPip);
    EXPECT_EQ(joined.xp, 120);
    EXPECT_EQ(joined.unlockedNodeIds, std::set<std::string>{"b.hotBreath"});
    EXPECT_EQ(joined.voiceStyle, "terse");
    EXPECT_EQ(joined.voicePitchSemitones, 2);
    EXPECT_EQ(joined.ambition, "to fly");
    EXPECT_EQ(troupe_.snapshot().fleas.at(kZing).xp, 7);
    // The same after a fresh fold of the log: the voice comes after the flea in the fold's order.
    troupe_.load();
    EXPECT_EQ(troupe_.snapshot().fleas.at(kPip).voiceStyle, "terse");
    EXPECT_EQ(troupe_.snapshot().fleas.at(kZing).xp, 7);

    // Known now: a second join carries nothing, a join of all carries both and changes nothing here.
    EXPECT_EQ(CustomFleaTroupeMirror::join(fleas_.fleas(), troupe_, false), 0u);
    EXPECT_EQ(CustomFleaTroupeMirror::join(fleas_.fleas(), troupe_, true), 2u);
    EXPECT_EQ(troupe_.snapshot().fleas.at(kPip).xp, 120);
}
