// The tech tree: nodes placed by tier and branch, each card's state, and unlocking through the
// store's rules (experience spent once, the branch committed).
#include <gtest/gtest.h>

#include <algorithm>

#include "ColonyFixture.h"
#include "colony/FleaDetailModel.h"
#include "colony/TechTreeModel.h"

namespace tinkertent {
namespace {

using testsupport::ColonyFixture;
using testsupport::techNode;

std::vector<std::string> ids(const std::vector<TechNodeCard>& cards) {
    std::vector<std::string> out;
    for (const auto& c : cards) out.push_back(c.node.id);
    return out;
}

const TechNodeCard& card(const TechTreeLayout& tree, std::string_view id) {
    for (const auto* list : {&tree.tierOne, &tree.branchA, &tree.branchB}) {
        for (const auto& c : *list)
            if (c.node.id == id) return c;
    }
    throw std::runtime_error("no card " + std::string(id));
}

class TechTreeModelTest : public ColonyFixture {
protected:
    FleaDetailModel detail(std::int64_t xp, std::vector<std::string> unlocked = {}) {
        return FleaDetailModel(addFlea("Zest", xp, "tightrope", std::move(unlocked)), spec, *store);
    }
};

TEST_F(TechTreeModelTest, NodesArePlacedByTierAndBranchTierTwoFirst) {
    const TechTreeLayout tree = *detail(0).techTree();
    EXPECT_EQ(ids(tree.tierOne), (std::vector<std::string>{"root", "pole"}));
    // "swan" comes first in the tree but is tier 3; "stray", "loose" and "deep" are shown nowhere.
    EXPECT_EQ(ids(tree.branchA), (std::vector<std::string>{"feather", "swan"}));
    EXPECT_EQ(ids(tree.branchB), (std::vector<std::string>{"blind", "dare"}));
    EXPECT_FALSE(tree.branchAHighlighted());
    EXPECT_FALSE(tree.branchBHighlighted());
    EXPECT_EQ(std::string(TechTreeLayout::tierOneHeading), "Tier 1 — Foundation");
}

TEST_F(TechTreeModelTest, ATreeWithoutAlphaAndBetaShowsItsOwnTwoBranches) {
    auto& tree = spec.acts["tightrope"].techTree;
    tree = {techNode("steady", 15, 1), techNode("swan", 180, 3, "grace", {"feather"}),
            techNode("feather", 80, 2, "grace", {"steady"}), techNode("blind", 80, 2, "daring", {"steady"}),
            techNode("devil", 180, 3, "daring", {"blind"})};
    const TechTreeLayout layout = *detail(0).techTree();
    EXPECT_EQ(layout.branchAKey, "grace");
    EXPECT_EQ(layout.branchBKey, "daring");
    EXPECT_EQ(ids(layout.branchA), (std::vector<std::string>{"feather", "swan"}));
    EXPECT_EQ(ids(layout.branchB), (std::vector<std::string>{"blind", "devil"}));
}

TEST_F(TechTreeModelTest, CardStatesFollowTheFirstRuleThatApplies) {
    struct Case {
        std::int64_t xp;
        std::vector<std::string> unlocked;
        std::string node;
        TechNodeState state;
    };
    const std::vector<Case> cases = {
        {39, {"root"}, "pole", TechNodeState::tooExpensive},
        {40, {"root"}, "pole", TechNodeState::ready},
        {500, {}, "pole", TechNodeState::missingPrerequisite},
        {500, {"root"}, "root", TechNodeState::unlocked},
        {500, {"root"}, "feather", TechNodeState::ready},  // no branch committed: both ready
        {500, {"root"}, "blind", TechNodeState::ready},
        {500, {"root", "feather"}, "blind", TechNodeState::blockedByBranch},
        {0, {"root", "feather"}, "dare", TechNodeState::blockedByBranch},  // whatever cost and prerequisites
        {500, {"root", "feather"}, "swan", TechNodeState::ready},
    };
    for (const auto& c : cases) {
        store->setFleas({});
        const TechTreeLayout tree = *detail(c.xp, c.unlocked).techTree();
        const TechNodeCard& got = card(tree, c.node);
        EXPECT_EQ(got.state, c.state) << c.node << " at " << c.xp;
        EXPECT_EQ(got.responds(), c.state == TechNodeState::ready) << c.node;
    }
}

TEST_F(TechTreeModelTest, CostTextShowsUntilTheNodeIsUnlocked) {
    const TechTreeLayout tree = *detail(20, {"root"}).techTree();
    EXPECT_EQ(card(tree, "root").costText(), std::nullopt);
    EXPECT_EQ(card(tree, "pole").costText(), "40 XP");
}

TEST_F(TechTreeModelTest, PracticeMakesATooExpensiveNodeReady) {
    FleaDetailModel d = detail(39, {"root"});
    EXPECT_EQ(card(*d.techTree(), "pole").state, TechNodeState::tooExpensive);
    d.practice();
    EXPECT_EQ(card(*d.techTree(), "pole").state, TechNodeState::ready);
}

TEST_F(TechTreeModelTest, UnlockingSpendsExperienceOnceAndCommitsTheBranch) {
    FleaDetailModel d = detail(20);
    d.unlock("root");
    EXPECT_EQ(d.xpText(), "5 XP");
    EXPECT_EQ(card(*d.techTree(), "root").state, TechNodeState::unlocked);
    d.unlock("root");  // already unlocked: refused
    EXPECT_EQ(d.xpText(), "5 XP");
    EXPECT_EQ(savedRoster()[0].xp, 5);
    const auto unlocks = std::count_if(changes.begin(), changes.end(),
                                       [](const auto& c) { return std::holds_alternative<CustomFleaNodeUnlocked>(c); });
    EXPECT_EQ(unlocks, 1);
    EXPECT_EQ(std::get<CustomFleaNodeUnlocked>(changes.back()),
              (CustomFleaNodeUnlocked{d.fleaID(), "tightrope", "root", 15}));

    for (int i = 0; i < 3; ++i) d.practice();  // 35 XP
    d.unlock("feather");
    const TechTreeLayout tree = *d.techTree();
    EXPECT_EQ(tree.committedBranch, "alpha");
    EXPECT_TRUE(tree.branchAHighlighted());
    EXPECT_FALSE(tree.branchBHighlighted());
    EXPECT_EQ(card(tree, "blind").state, TechNodeState::blockedByBranch);
    d.unlock("blind");  // the store refuses the other branch too
    EXPECT_EQ(d.currentFlea().unlockedNodeIDs, (std::vector<std::string>{"root", "feather"}));
    EXPECT_EQ(d.xpText(), "5 XP");
}

TEST_F(TechTreeModelTest, ATierOneNodeWithABranchCommitsIt) {
    spec.acts["tightrope"].techTree.push_back(techNode("gift", 0, 1, "beta"));
    FleaDetailModel d = detail(0, {"root"});
    EXPECT_EQ(ids(d.techTree()->tierOne), (std::vector<std::string>{"root", "pole", "gift"}));
    d.unlock("gift");
    const TechTreeLayout tree = *d.techTree();
    EXPECT_EQ(tree.committedBranch, "beta");
    EXPECT_TRUE(tree.branchBHighlighted());
    EXPECT_EQ(card(tree, "feather").state, TechNodeState::blockedByBranch);
}

TEST_F(TechTreeModelTest, AnActWithoutNodesHasEmptyLists) {
    spec.acts["tightrope"].techTree.clear();
    const TechTreeLayout tree = *detail(100).techTree();
    EXPECT_TRUE(tree.tierOne.empty());
    EXPECT_TRUE(tree.branchA.empty());
    EXPECT_TRUE(tree.branchB.empty());
}

}  // namespace
}  // namespace tinkertent
