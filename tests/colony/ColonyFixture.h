#pragma once
// A roster in a temporary preferences suite with dual-write on and a recording mirror, a manual
// clock, and a small progression: two acts with palettes, hats and a branched tree.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flea/CustomFleaStore.h"
#include "flea/ProgressionSpec.h"
#include "support/TempPreferences.h"

namespace tinkertent::testsupport {

inline ProgressionSpec::TechNode techNode(std::string id, std::int64_t cost, std::int64_t tier,
                                          std::optional<std::string> branch = std::nullopt,
                                          std::vector<std::string> prerequisites = {}) {
    ProgressionSpec::TechNode n;
    n.id = std::move(id);
    n.title = n.id;
    n.cost = cost;
    n.tier = tier;
    n.branch = std::move(branch);
    n.prerequisites = std::move(prerequisites);
    return n;
}

// "tightrope": root (15) and pole (40) in tier 1; alpha and beta branches of tiers 2 and 3.
inline ProgressionSpec colonySpec() {
    ProgressionSpec s;
    s.bodyPalette = {{"Classic", {0.18, 0.09, 0.06}, {0.29, 0.19, 0.13}},
                     {"Emerald", {0.1, 0.48, 0.3}, {0.22, 0.68, 0.42}},
                     {"Short", {0.5, 0.5}, {0.9, 0.8, 0.7}}};
    s.hatKinds = {{"none", "No hat"}, {"crown", "Crown"}};
    auto& wire = s.acts["tightrope"];
    wire.callingName = "The Wire Walker";
    wire.emoji = "🎪";
    wire.techTree = {techNode("root", 15, 1),
                     techNode("pole", 40, 1, std::nullopt, {"root"}),
                     techNode("swan", 180, 3, "alpha", {"feather"}),
                     techNode("feather", 30, 2, "alpha", {"root"}),
                     techNode("blind", 30, 2, "beta", {"root"}),
                     techNode("dare", 180, 3, "beta", {"blind"}),
                     techNode("stray", 10, 2, "gamma"),
                     techNode("loose", 10, 2),
                     techNode("deep", 10, 4, "alpha")};
    s.acts["trapeze"].callingName = "The Flying Flea";
    s.acts["trapeze"].emoji = "🤸";
    return s;
}

class ColonyFixture : public ::testing::Test {
protected:
    ColonyFixture() {
        prefs->set(CustomFleaStore::dualWriteKey, true);
        store = std::make_unique<CustomFleaStore>(*prefs, clock, [](const std::string&) {});
        store->setTroupeMirror([this](const CustomFleaChange& c) { changes.push_back(c); });
    }

    CustomFlea& addFlea(std::string name, std::int64_t xp = 0, std::string act = "tightrope",
                        std::vector<std::string> unlocked = {}) {
        store->setFleas([&] {
            auto list = store->fleas();
            list.push_back(
                CustomFlea::make({.name = std::move(name),
                                  .hatKind = "none",
                                  .discoveredAct = std::move(act),
                                  .createdAt = Date::fromReference(1000),
                                  .customTraits = {"ambition_curious", "superstition_skeptic", "social_duet"},
                                  .xp = xp,
                                  .unlockedNodeIDs = std::move(unlocked)},
                                 *prefs, clock));
            return list;
        }());
        return const_cast<CustomFlea&>(store->fleas().back());
    }

    // The roster as saved, read back by a second store.
    std::vector<CustomFlea> savedRoster() {
        return CustomFleaStore(*prefs, clock, [](const std::string&) {}).fleas();
    }

    TempPreferences prefs;
    ManualClock clock{Date::fromReference(5000)};
    ProgressionSpec spec = colonySpec();
    std::unique_ptr<CustomFleaStore> store;
    std::vector<CustomFleaChange> changes;
};

}  // namespace tinkertent::testsupport
