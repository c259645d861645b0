// The detail pane of one flea: the live record or its snapshot, level and experience texts,
// Practice, the preview's look, and the inner-life card's writes through the store.
#include <gtest/gtest.h>

#include "ColonyFixture.h"
#include "colony/FleaDetailModel.h"

namespace tinkertent {
namespace {

using testsupport::ColonyFixture;

class FleaDetailModelTest : public ColonyFixture {
protected:
    FleaDetailModel detail(const CustomFlea& flea) { return FleaDetailModel(flea, spec, *store); }
    // Sets one stored field of the first flea without a write.
    template <class Edit>
    void editStored(Edit edit) {
        auto list = store->fleas();
        edit(list[0]);
        store->setFleas(list);
    }
    int writes() const { return static_cast<int>(changes.size()); }
};

TEST_F(FleaDetailModelTest, LevelAndExperienceTexts) {
    struct Case {
        std::int64_t xp;
        int level;
        double fraction;
        double bar;
    };
    const std::vector<Case> cases = {
        {0, 1, 0, 0},
        {20, 2, 0.2, 0.2},
        {2600, 12, 0, 0},  // the last level: span 0, divisor 1
        {2601, 12, 1, 1},
    };
    for (const auto& c : cases) {
        store->setFleas({});
        const FleaDetailModel d = detail(addFlea("Zest", c.xp));
        EXPECT_EQ(d.level(), c.level) << c.xp;
        EXPECT_EQ(d.levelText(), "Level " + std::to_string(c.level));
        EXPECT_EQ(d.xpText(), std::to_string(c.xp) + " XP");
        EXPECT_DOUBLE_EQ(d.levelFraction(), c.fraction) << c.xp;
        EXPECT_DOUBLE_EQ(d.levelBarValue(), c.bar) << c.xp;
    }

    // A table that starts above 0: level 1 and a negative fraction, so the bar is empty.
    spec.levelThresholds = {15, 40, 90};
    spec.hasLevelThresholds = true;
    store->setFleas({});
    const FleaDetailModel low = detail(addFlea("Zest", 0));
    EXPECT_EQ(low.level(), 1);
    EXPECT_DOUBLE_EQ(low.levelFraction(), -15.0 / 25.0);
    EXPECT_EQ(low.levelBarValue(), 0);

    // An empty table: level 1, and the view does not fail.
    spec.levelThresholds = {};
    EXPECT_EQ(low.level(), 1);
    EXPECT_EQ(low.levelBarValue(), 0);
}

TEST_F(FleaDetailModelTest, PracticeAddsTenEachPressAndIsMirrored) {
    FleaDetailModel d = detail(addFlea("Zest", 5));
    EXPECT_EQ(d.practiceLabel(), "Practice with \u2068Zest\u2069  (+10 XP)");
    d.practice();
    EXPECT_EQ(d.xpText(), "15 XP");
    d.practice();
    EXPECT_EQ(d.xpText(), "25 XP");
    EXPECT_EQ(d.levelText(), "Level 2");
    EXPECT_EQ(savedRoster()[0].xp, 25);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(std::get<CustomFleaXPEarned>(changes[1]),
              (CustomFleaXPEarned{d.fleaID(), 10, CustomFleaXPSource::practice}));
}

TEST_F(FleaDetailModelTest, AFleaGoneFromTheRosterShowsItsSnapshotAndChangesNothing) {
    const CustomFlea snapshot = addFlea("Zest", 30);
    FleaDetailModel d = detail(snapshot);
    store->setFleas({});
    EXPECT_EQ(d.currentFlea(), snapshot);
    d.practice();
    d.setPitch(3);
    d.unlock("root");
    EXPECT_TRUE(store->fleas().empty());
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(d.xpText(), "30 XP");
}

TEST_F(FleaDetailModelTest, AnUnknownActHasNoCallingAndNoTree) {
    FleaDetailModel d = detail(addFlea("Jolt", 0, "hoverboard"));
    EXPECT_EQ(d.callingName(), std::nullopt);
    EXPECT_EQ(d.techTree(), std::nullopt);
    d.practice();
    EXPECT_EQ(d.xpText(), "10 XP");
    FleaDetailModel wire = detail(addFlea("Zest"));
    EXPECT_EQ(wire.callingName(), "The Wire Walker");
    EXPECT_TRUE(wire.techTree().has_value());
}

TEST_F(FleaDetailModelTest, ThePreviewLooksAsTheStageDrawsTheFlea) {
    const auto lookWith = [&](std::int64_t index, std::string hat) {
        store->setFleas({});
        addFlea("Zest");
        editStored([&](CustomFlea& f) {
            f.bodyColorIndex = index;
            f.hatKind = hat;
        });
        return detail(store->fleas()[0]).previewLook();
    };
    const FleaLook emerald = lookWith(1, "crown");
    EXPECT_EQ(emerald.body, (Rgba{0.1, 0.48, 0.3, 1}));
    EXPECT_EQ(emerald.head, (Rgba{0.22, 0.68, 0.42, 1}));
    EXPECT_EQ(emerald.hat, FleaHatKind::crown);
    for (const std::int64_t outside : {-1, 3}) {
        const FleaLook look = lookWith(outside, "sombrero");
        EXPECT_EQ(look.body, Colors::flea) << outside;
        EXPECT_EQ(look.head, Colors::fleaLight) << outside;
        EXPECT_EQ(look.hat, std::nullopt);
    }
    // Two body numbers: the default body; the head from the entry.
    const FleaLook shortEntry = lookWith(2, "none");
    EXPECT_EQ(shortEntry.body, Colors::flea);
    EXPECT_EQ(shortEntry.head, (Rgba{0.9, 0.8, 0.7, 1}));
}

TEST_F(FleaDetailModelTest, AMissingVoiceStyleReadsEarnestAndIsWrittenWithTheFirstEdit) {
    addFlea("Zest");
    editStored([](CustomFlea& f) { f.voiceStyleRaw = std::nullopt; });
    FleaDetailModel d = detail(store->fleas()[0]);
    EXPECT_EQ(d.voiceStyle(), FleaVoiceStyle::earnest);
    EXPECT_EQ(d.sampleLine(), "I can do this.");
    d.setPitch(-7);
    EXPECT_EQ(d.currentFlea().voiceStyleRaw, "earnest");
    EXPECT_EQ(d.pitchText(), "-7.0");
    EXPECT_EQ(savedRoster()[0].voicePitchSemitones, -7);
    ASSERT_EQ(writes(), 1);
    EXPECT_EQ(std::get<CustomFleaRecustomized>(changes[0]).flea, d.currentFlea());

    d.setVoiceStyle(FleaVoiceStyle::terse);
    d.setTempo(2);  // clamped by the store
    d.setTexture(0.5);
    EXPECT_EQ(d.currentFlea().voiceStyleRaw, "terse");
    EXPECT_EQ(d.tempoText(), "1.38");
    EXPECT_EQ(d.textureText(), "0.50");
    EXPECT_EQ(writes(), 4);
}

TEST_F(FleaDetailModelTest, TraitButtonsReplaceTheirFamilyAndMoveTheChoiceToTheEnd) {
    using Traits = std::vector<std::string>;
    struct Case {
        Traits stored;
        std::string pressed;
        std::string family;
        Traits written;
    };
    const std::vector<Case> cases = {
        {{"ambition_curious", "superstition_omenist", "social_duet"},
         "superstition_skeptic",
         "Luck",
         {"ambition_curious", "social_duet", "superstition_skeptic"}},
        {{"ambition_curious", "superstition_skeptic", "social_duet"},
         "ambition_curious",
         "Ambition",
         {"superstition_skeptic", "social_duet", "ambition_curious"}},
        {{"ambition_curious", "ambition_mellow", "social_duet"},
         "ambition_mellow",
         "Ambition",
         {"social_duet", "ambition_mellow"}},
        {{"lucky_charm", "night_owl", "ambition_curious"},
         "social_duet",
         "Company",
         {"lucky_charm", "night_owl", "ambition_curious"}},  // four ids, the store keeps three
    };
    for (const auto& c : cases) {
        store->setFleas({});
        addFlea("Zest");
        editStored([&](CustomFlea& f) { f.customTraits = c.stored; });
        changes.clear();
        FleaDetailModel d = detail(store->fleas()[0]);
        d.setTrait(c.pressed, c.family);
        EXPECT_EQ(d.currentFlea().customTraits, c.written) << c.pressed;
        EXPECT_EQ(d.isTraitSelected(c.pressed), c.written != c.stored || c.stored.back() == c.pressed);
        // A write that changes nothing is neither saved nor sent.
        EXPECT_EQ(writes(), c.written == c.stored ? 0 : 1) << c.pressed;
    }
}

TEST_F(FleaDetailModelTest, TextFieldsWriteTheirWholeTextAndTheStoreNormalisesIt) {
    addFlea("Zest");
    editStored([](CustomFlea& f) {
        f.superstitions = {"salt", "mirrors"};
        f.ambition = "fly";
    });
    FleaDetailModel d = detail(store->fleas()[0]);
    EXPECT_EQ(d.superstitionText(), "salt");
    EXPECT_EQ(d.ambitionText(), "fly");

    d.setSuperstition("salts");
    EXPECT_EQ(d.currentFlea().superstitions, std::vector<std::string>{"salts"});
    d.setAmbition("");
    EXPECT_EQ(d.currentFlea().ambition, std::nullopt);
    EXPECT_EQ(d.ambitionText(), "");
    d.setAmbition(std::string(100, 'x'));
    EXPECT_EQ(d.ambitionText(), std::string(80, 'x'));
    const int before = writes();
    d.setAmbition(std::string(81, 'x'));  // past the 80th character: the same record
    d.setSuperstition("salts ");          // a trailing space: the same record
    EXPECT_EQ(writes(), before);
    EXPECT_EQ(savedRoster()[0], d.currentFlea());
}

TEST_F(FleaDetailModelTest, ChatOpensThroughTheSeamTheShellFills) {
    const CustomFlea flea = addFlea("Zest");
    EXPECT_FALSE(detail(flea).canChat());
    detail(flea).openChat();  // nothing to open: no effect
    std::vector<std::string> opened;
    FleaDetailModel d(flea, spec, *store, [&](const CustomFlea& f, const ProgressionSpec& s) {
        opened.push_back(f.name + "/" + s.acts.at("tightrope").callingName);
    });
    EXPECT_EQ(d.chatLabel(), "Chat with \u2068Zest\u2069");
    d.openChat();
    EXPECT_EQ(opened, std::vector<std::string>{"Zest/The Wire Walker"});
}

}  // namespace
}  // namespace tinkertent
