#include <gtest/gtest.h>

#include "flea/CustomFleaStore.h"
#include "support/TempPreferences.h"
#include "troupe/store/CustomFleaTroupeMirror.h"

using namespace tinkertent;

namespace {

const Date kNow = *parseISO8601("2025-01-31T09:15:00Z");

class CustomFleaTroupeMirrorTest : public ::testing::Test {
protected:
    CustomFleaTroupeMirrorTest()
        : clock_(kNow),
          troupe_(TroupeStore::Services{*prefs_, clock_, centre_, [](const std::string&) {}},
                  TroupeStore::Options{prefs_.dir() / "Troupe", std::nullopt, std::nullopt}),
          fleas_(*prefs_, clock_) {
        CustomFleaTroupeMirror::connect(fleas_, [this]() -> TroupeStore& { return troupe_; });
        prefs_->set(CustomFleaStore::dualWriteKey, true);
    }

    CustomFlea flea(std::string name, std::int64_t xp = 0) {
        return CustomFlea::make({.name = std::move(name),
                                 .hatKind = "crown",
                                 .discoveredAct = "cannon",
                                 .createdAt = kNow - 60,
                                 .customTraits = {"social_duet"},
                                 .voiceStyleRaw = "terse",
                                 .voicePitchSemitones = 2,
                                 .xp = xp},
                                *prefs_, clock_);
    }
    // The events written since the last call.
    std::vector<TroupeEvent> newEvents() {
        auto all = troupe_.allLoggedEvents();
        std::vector<TroupeEvent> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
        seen_ = all.size();
        return fresh;
    }

    testsupport::TempPreferences prefs_;
    ManualClock clock_;
    NotificationCenter centre_;
    TroupeStore troupe_;
    CustomFleaStore fleas_;
    std::size_t seen_ = 0;
};

}  // namespace

TEST_F(CustomFleaTroupeMirrorTest, EachRosterChangeWritesItsEvent) {
    const CustomFlea zing = flea("Zing", 30);
    fleas_.add(zing);
    auto events = newEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, TroupeEventKind::fleaCreated);
    EXPECT_EQ(events[0].deviceId, troupe_.deviceId());
    EXPECT_EQ(events[0].ts, kNow);
    const auto* c = events[0].payload.get<TroupeFleaCreated>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(*c, (TroupeFleaCreated{.fleaId = zing.id,
                                     .name = "Zing",
                                     .hatKind = "crown",
                                     .discoveredAct = "cannon",
                                     .createdAt = kNow - 60,
                                     .traits = {"social_duet"},
                                     .voiceStyle = "terse",
                                     .voicePitchSemitones = 2.0,
                                     .voiceTempo = 1.0,
                                     .voiceTexture = 1.0}));

    // Each step a second after the one before, so the troupe folds them in the order made.
    clock_.advance(1);
    fleas_.addXP(5, zing.id);
    fleas_.addXP(0, zing.id);   // saved, not mirrored
    fleas_.addXP(-3, zing.id);  // saved, not mirrored
    fleas_.addXPToAll(2);
    fleas_.addXPToAll(0);
    events = newEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(*events[0].payload.get<TroupeXPEarned>(), (TroupeXPEarned{zing.id, 5, TroupeXPSource::practice}));
    EXPECT_EQ(*events[1].payload.get<TroupeXPEarned>(), (TroupeXPEarned{std::nullopt, 2, TroupeXPSource::click}));

    clock_.advance(1);
    ProgressionSpec spec;
    ProgressionSpec::TechNode node;
    node.id = "barrel";
    node.cost = 10;
    spec.acts["cannon"].techTree = {node};
    ASSERT_TRUE(fleas_.unlock("barrel", zing.id, spec));
    EXPECT_FALSE(fleas_.unlock("barrel", zing.id, spec));
    events = newEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(*events[0].payload.get<TroupeNodeUnlocked>(), (TroupeNodeUnlocked{zing.id, "cannon", "barrel", 10}));

    clock_.advance(1);
    fleas_.updateInnerLife(zing.id, {"ambition_curious", "social_loner"}, "lyrical", 9, 1.2, 0.5,
                           std::string("  fly over the big top  "), {" salt ", ""});
    fleas_.updateInnerLife(zing.id, {"ambition_curious", "social_loner"}, "lyrical", 7, 1.2, 0.5,
                           std::string("fly over the big top"), {"salt"});  // the same after normalising
    events = newEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(*events[0].payload.get<TroupeFleaRecustomized>(),
              (TroupeFleaRecustomized{.fleaId = zing.id,
                                      .traits = std::vector<std::string>{"ambition_curious", "social_loner"},
                                      .voiceStyle = "lyrical",
                                      .voicePitchSemitones = 7.0,
                                      .voiceTempo = 1.2,
                                      .voiceTexture = 0.5,
                                      .ambition = "fly over the big top",
                                      .superstitions = std::vector<std::string>{"salt"}}));

    clock_.advance(1);
    fleas_.remove(flea("Stranger"));  // no such flea: nothing
    fleas_.remove(zing);
    events = newEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(*events[0].payload.get<TroupeFleaDeleted>(), TroupeFleaDeleted{zing.id});

    // The troupe followed along.
    const TroupeFlea& mirrored = troupe_.snapshot().fleas.at(zing.id);
    EXPECT_TRUE(mirrored.tombstoned);
    // The created event carries no experience: the troupe counts 5 + 2, then pays 10 down to 0.
    EXPECT_EQ(mirrored.xp, 0);
    EXPECT_EQ(mirrored.voiceStyle, "lyrical");
}

TEST_F(CustomFleaTroupeMirrorTest, NothingIsMirroredWhileDualWriteIsOff) {
    prefs_->set(CustomFleaStore::dualWriteKey, false);
    const CustomFlea pip = flea("Pip");
    fleas_.add(pip);
    fleas_.addXP(4, pip.id);
    fleas_.addXPToAll(1);
    fleas_.remove(pip);
    EXPECT_TRUE(newEvents().empty());
    prefs_->remove(CustomFleaStore::dualWriteKey);  // absent reads as off
    fleas_.add(pip);
    EXPECT_TRUE(newEvents().empty());
}
