// The Colony list: a row per flea in roster order with its calling (or raw act key) and level
// badge, and a selection kept by value.
#include <gtest/gtest.h>

#include "ColonyFixture.h"
#include "colony/ColonyModel.h"

namespace tinkertent {
namespace {

using testsupport::ColonyFixture;

class ColonyModelTest : public ColonyFixture {};

TEST_F(ColonyModelTest, RowsFollowTheRosterWithCallingAndLevel) {
    ColonyModel model(*store, spec);
    EXPECT_TRUE(model.rows().empty());
    EXPECT_FALSE(model.selectedFlea());
    EXPECT_FALSE(model.showWizard());

    addFlea("Zest", 0, "tightrope");
    addFlea("Jolt", 20, "hoverboard");  // an act the data does not know
    addFlea("Bean", 2600, "trapeze");
    const auto rows = model.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "Zest");
    EXPECT_EQ(rows[0].calling, "The Wire Walker");
    EXPECT_EQ(rows[0].levelBadge, "Lv 1");
    EXPECT_EQ(rows[1].calling, "hoverboard");
    EXPECT_EQ(rows[1].levelBadge, "Lv 2");
    EXPECT_EQ(rows[2].calling, "The Flying Flea");
    EXPECT_EQ(rows[2].levelBadge, "Lv 12");
}

TEST_F(ColonyModelTest, TheSelectionStaysWhenAFleaIsAddedAndGoesWithItsFlea) {
    ColonyModel model(*store, spec);
    const Uuid zest = addFlea("Zest").id;
    model.select(zest);
    ASSERT_TRUE(model.selectedFlea());
    EXPECT_EQ(model.selectedFlea()->name, "Zest");
    store->add(CustomFlea::make({.name = "Glim", .discoveredAct = "cannon"}, *prefs, clock));
    EXPECT_EQ(model.rows().back().name, "Glim");
    EXPECT_EQ(model.selectedFlea()->id, zest);
    model.select(Uuid::random());  // not in the roster
    EXPECT_EQ(model.selectedFlea()->id, zest);

    // Gone from the roster (deleted on another computer): no longer selected.
    EXPECT_FALSE(model.forgetGoneSelection());
    store->remove(*model.selectedFlea());
    EXPECT_TRUE(model.forgetGoneSelection());
    EXPECT_FALSE(model.selectedFlea());
}

}  // namespace
}  // namespace tinkertent
