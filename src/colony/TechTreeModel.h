#pragma once
// The tech tree section of the flea detail pane, recomputed from the store's record at each
// render: the act's nodes split by tier and branch, and each node's card state. Whether an unlock
// succeeds is the store's rule; a card responds only when that rule would let it through.
//
// Layout: tier 1 (any branch or none) in a grid; then two columns, Branch A and Branch B, each
// with its tier-2 nodes above its tier-3 nodes, in tree order. Branch A is "alpha" and Branch B
// "beta". A tree that names neither (the shipped trees name their branches after the act, e.g.
// "grace" and "daring") takes its first two branch keys of tiers 2 and 3, in tree order, as A and
// B, so no tree hides its branches. Other nodes of tiers 2 and 3, and nodes of other tiers, are
// shown nowhere.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "flea/CustomFlea.h"
#include "flea/ProgressionSpec.h"

namespace tinkertent {

// The first state that applies, in this order.
enum class TechNodeState { unlocked, blockedByBranch, missingPrerequisite, tooExpensive, ready };

struct TechNodeCard {
    ProgressionSpec::TechNode node;
    bool isUnlocked = false;
    bool prerequisitesMet = false;
    bool blockedByBranch = false;
    bool canAfford = false;
    bool isAvailable = false;
    TechNodeState state = TechNodeState::ready;

    bool responds() const { return state == TechNodeState::ready; }
    // "40 XP"; none once unlocked.
    std::optional<std::string> costText() const;
    bool operator==(const TechNodeCard&) const = default;
};

struct TechTreeLayout {
    static constexpr const char* heading = "TECH TREE";
    static constexpr const char* tierOneHeading = "Tier 1 — Foundation";
    static constexpr const char* branchATitle = "Branch A";
    static constexpr const char* branchBTitle = "Branch B";

    std::string branchAKey = "alpha";
    std::string branchBKey = "beta";
    std::optional<std::string> committedBranch;
    std::vector<TechNodeCard> tierOne;
    std::vector<TechNodeCard> branchA;  // tier 2, then tier 3
    std::vector<TechNodeCard> branchB;

    // The branch headers turn yellow for the committed branch.
    bool branchAHighlighted() const { return committedBranch == branchAKey; }
    bool branchBHighlighted() const { return committedBranch == branchBKey; }
};

namespace TechTreeModel {

TechNodeCard nodeCard(const ProgressionSpec::TechNode& node, const std::set<std::string>& unlocked,
                      const std::optional<std::string>& committed, std::int64_t xp);

TechTreeLayout layout(const ProgressionSpec::ActSpec& act, const CustomFlea& flea);

}  // namespace TechTreeModel

}  // namespace tinkertent
