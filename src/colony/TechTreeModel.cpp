#include "TechTreeModel.h"

#include <algorithm>

#include "flea/CustomFleaStore.h"

namespace tinkertent {

std::optional<std::string> TechNodeCard::costText() const {
    if (isUnlocked) return std::nullopt;
    return std::to_string(node.cost) + " XP";
}

namespace TechTreeModel {
namespace {

bool hasBranch(const ProgressionSpec::TechNode& node, const std::string& key) { return node.branch == key; }
bool isBranchTier(const ProgressionSpec::TechNode& node) { return node.tier == 2 || node.tier == 3; }

// "alpha" and "beta" when the tree names either; else its first two branch keys of tiers 2 and 3.
std::pair<std::string, std::string> branchKeys(const std::vector<ProgressionSpec::TechNode>& tree) {
    const bool named = std::any_of(tree.begin(), tree.end(), [](const auto& n) {
        return isBranchTier(n) && (hasBranch(n, "alpha") || hasBranch(n, "beta"));
    });
    if (named) return {"alpha", "beta"};
    std::vector<std::string> keys;
    for (const auto& node : tree) {
        if (!isBranchTier(node) || !node.branch) continue;
        if (std::find(keys.begin(), keys.end(), *node.branch) == keys.end()) keys.push_back(*node.branch);
        if (keys.size() == 2) break;
    }
    // A tree without branches keeps the usual keys: its columns stay empty.
    return {keys.size() > 0 ? keys[0] : "alpha", keys.size() > 1 ? keys[1] : "beta"};
}

}  // namespace

TechNodeCard nodeCard(const ProgressionSpec::TechNode& node, const std::set<std::string>& unlocked,
                      const std::optional<std::string>& committed, std::int64_t xp) {
    TechNodeCard card{.node = node};
    card.isUnlocked = unlocked.count(node.id) > 0;
    card.prerequisitesMet = std::all_of(node.prerequisites.begin(), node.prerequisites.end(),
                                        [&](const std::string& id) { return unlocked.count(id) > 0; });
    card.blockedByBranch = node.branch && committed && *node.branch != *committed;
    card.canAfford = xp >= std::max<std::int64_t>(node.cost, 0);  // the store takes a negative cost as free
    card.isAvailable = card.prerequisitesMet && !card.isUnlocked && !card.blockedByBranch;
    if (card.isUnlocked) card.state = TechNodeState::unlocked;
    else if (card.blockedByBranch) card.state = TechNodeState::blockedByBranch;
    else if (!card.prerequisitesMet) card.state = TechNodeState::missingPrerequisite;
    else if (!card.canAfford) card.state = TechNodeState::tooExpensive;
    else card.state = TechNodeState::ready;
    return card;
}

TechTreeLayout layout(const ProgressionSpec::ActSpec& act, const CustomFlea& flea) {
    const auto& tree = act.techTree;
    TechTreeLayout out;
    std::tie(out.branchAKey, out.branchBKey) = branchKeys(tree);
    out.committedBranch = CustomFleaStore::committedBranch(flea, tree);
    const std::set<std::string> unlocked(flea.unlockedNodeIDs.begin(), flea.unlockedNodeIDs.end());
    const auto card = [&](const auto& node) { return nodeCard(node, unlocked, out.committedBranch, flea.xp); };

    for (const auto& node : tree) {
        if (node.tier == 1) out.tierOne.push_back(card(node));
    }
    for (const std::int64_t tier : {2, 3}) {
        for (const auto& node : tree) {
            if (node.tier != tier) continue;
            if (hasBranch(node, out.branchAKey)) out.branchA.push_back(card(node));
            else if (hasBranch(node, out.branchBKey)) out.branchB.push_back(card(node));
        }
    }
    return out;
}

}  // namespace TechTreeModel

}  // namespace tinkertent
