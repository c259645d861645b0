#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

#include <limits>

#include "flea/CustomFleaStore.h"
#include "platform/foundation/JsonWriter.h"
#include "support/TempPreferences.h"

using namespace tinkertent;

namespace {

constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
constexpr auto kMin = std::numeric_limits<std::int64_t>::min();

ProgressionSpec::TechNode node(std::string id, std::int64_t cost, std::optional<std::string> branch = std::nullopt,
                               std::vector<std::string> prerequisites = {}) {
    ProgressionSpec::TechNode n;
    n.id = std::move(id);
    n.cost = cost;
    n.branch = std::move(branch);
    n.prerequisites = std::move(prerequisites);
    return n;
}

// The cannon tree: a root, two branches after it, a branchless node and a misprinted cost.
ProgressionSpec spec() {
    ProgressionSpec s;
    s.acts["cannon"].techTree = {node("root", 10), node("left", 5, "A", {"root"}), node("right", 5, "B", {"root"}),
                                 node("plain", 0, std::nullopt, {"root"}), node("misprint", -50)};
    s.acts["trapeze"].techTree = {node("swing", 0)};
    return s;
}

std::vector<CustomFleaChange> only(CustomFleaChange change) { return {std::move(change)}; }

class CustomFleaStoreTest : public ::testing::Test {
protected:
    void SetUp() override { dualWrite(true); }

    void dualWrite(bool on) { prefs->set(CustomFleaStore::dualWriteKey, on); }

    CustomFleaStore& open() {
        store_ = std::make_unique<CustomFleaStore>(*prefs, clock, [this](const std::string& l) { lines.push_back(l); });
        store_->setTroupeMirror([this](const CustomFleaChange& c) { changes.push_back(c); });
        store_->addObserver([this] {
            ++told;
            countWhenTold.push_back(store_->fleas().size());
        });
        return *store_;
    }

    CustomFlea flea(std::string name, std::int64_t xp = 0, std::string act = "cannon") {
        return CustomFlea::make({.id = Uuid::random([this] { return ++seed; }),
                                 .name = std::move(name),
                                 .hatKind = "crown",
                                 .discoveredAct = std::move(act),
                                 .createdAt = Date::fromReference(1000),
                                 .xp = xp},
                                *prefs, clock);
    }

    // The stored roster bytes as text; none when nothing is stored.
    std::optional<std::string> stored() const {
        auto bytes = prefs_const().data(CustomFleaStore::key);
        if (!bytes) return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    }
    // Whether `op` saves: the stored value is removed first.
    template <class F>
    bool saves(F&& op) {
        prefs->remove(CustomFleaStore::key);
        op();
        return prefs->contains(CustomFleaStore::key);
    }
    static std::string rosterJson(const std::vector<CustomFlea>& fleas) {
        nlohmann::ordered_json a = nlohmann::ordered_json::array();
        for (const auto& f : fleas) a.push_back(f.toJson());
        return writeJson(a).value();
    }
    const Preferences& prefs_const() const {
        return const_cast<tinkertent::testsupport::TempPreferences&>(prefs).operator*();
    }

    tinkertent::testsupport::TempPreferences prefs;
    ManualClock clock{Date::fromReference(5000)};
    std::uint64_t seed = 0;
    std::unique_ptr<CustomFleaStore> store_;
    std::vector<CustomFleaChange> changes;
    std::vector<std::string> lines;
    int told = 0;
    std::vector<std::size_t> countWhenTold;
};

}  // namespace

TEST_F(CustomFleaStoreTest, LoadsTheStoredRosterInOrder) {
    EXPECT_TRUE(open().fleas().empty());  // nothing stored

    const std::vector<CustomFlea> roster{flea("Pip", 3), flea("Dot"), flea("Pip", 3)};
    const std::string json = rosterJson(roster);
    prefs->set(CustomFleaStore::key, Bytes(json.begin(), json.end()));
    EXPECT_EQ(open().fleas(), roster);
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(prefs->contains(CustomFleaStore::unreadableKey));
}

TEST_F(CustomFleaStoreTest, AnUnreadableRosterStartsEmptyButIsKeptAsideBeforeTheNextSave) {
    const std::string good = rosterJson({flea("Pip")});
    const std::string oneBad = good.substr(0, good.size() - 1) + R"(,{"name":"Dot"}])";
    const Bytes kept(oneBad.begin(), oneBad.end());
    prefs->set(CustomFleaStore::key, kept);

    auto& store = open();
    EXPECT_TRUE(store.fleas().empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("⚠️ ")) << lines[0];
    EXPECT_NE(lines[0].find(CustomFleaStore::unreadableKey), std::string::npos) << lines[0];
    EXPECT_EQ(prefs->data(CustomFleaStore::unreadableKey), kept);

    store.add(flea("Rex"));  // the save replaces the roster, not the copy
    EXPECT_EQ(store.fleas().size(), 1u);
    EXPECT_EQ(prefs->data(CustomFleaStore::unreadableKey), kept);

    // The same bytes found again reuse their copy; other unreadable values never overwrite one.
    prefs->set(CustomFleaStore::key, kept);
    open();
    EXPECT_FALSE(prefs->contains(std::string(CustomFleaStore::unreadableKey) + ".2"));
    const std::vector<std::pair<PrefValue, std::string>> others = {
        {Bytes{'n', 'o', 't', ' ', 'j', 's', 'o', 'n'}, ".2"},
        {Bytes{'{', '}'}, ".3"},  // not an array
        {PrefValue("[]"), ".4"},  // text, not a data value
    };
    for (const auto& [value, suffix] : others) {
        prefs->set(CustomFleaStore::key, value);
        EXPECT_TRUE(open().fleas().empty());
        EXPECT_EQ(prefs->object(std::string(CustomFleaStore::unreadableKey) + suffix), value) << suffix;
    }
    EXPECT_EQ(prefs->data(CustomFleaStore::unreadableKey), kept);
    EXPECT_EQ(lines.size(), 5u);  // one line per unreadable load
}

TEST_F(CustomFleaStoreTest, AddAppendsSavesAndReportsTheCreatedFlea) {
    auto& store = open();
    const auto pip = flea("Pip");
    const auto dot = flea("Dot");
    store.add(pip);
    store.add(dot);
    store.add(pip);  // a repeated id is kept
    EXPECT_EQ(store.fleas(), (std::vector<CustomFlea>{pip, dot, pip}));
    EXPECT_EQ(stored(), rosterJson({pip, dot, pip}));
    EXPECT_EQ(countWhenTold, (std::vector<std::size_t>{0, 1, 2}));  // told before each change
    EXPECT_EQ(changes,
              (std::vector<CustomFleaChange>{CustomFleaCreated{pip}, CustomFleaCreated{dot}, CustomFleaCreated{pip}}));

    // A flea of the roster itself, while the list grows.
    for (int i = 0; i < 20; ++i) store.add(store.fleas()[1]);
    EXPECT_EQ(store.fleas().back(), dot);
    EXPECT_EQ(changes.back(), CustomFleaChange{CustomFleaCreated{dot}});
}

TEST_F(CustomFleaStoreTest, RemoveDropsEveryFleaWithTheIdAndIgnoresAnUnknownOne) {
    auto& store = open();
    const auto pip = flea("Pip"), dot = flea("Dot");
    store.setFleas({pip, dot, pip});
    told = 0;
    EXPECT_TRUE(saves([&] { store.remove(store.fleas()[0]); }));  // an element of the roster itself
    EXPECT_EQ(store.fleas(), std::vector<CustomFlea>{dot});
    EXPECT_EQ(stored(), rosterJson({dot}));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(changes, only(CustomFleaDeleted{pip.id}));

    changes.clear();
    EXPECT_FALSE(saves([&] { store.remove(pip); }));
    EXPECT_EQ(store.fleas(), std::vector<CustomFlea>{dot});
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(changes.empty());
}

TEST_F(CustomFleaStoreTest, AddXPChangesTheFirstMatchAndReportsOnlyPositiveAmounts) {
    auto& store = open();
    const auto pip = flea("Pip", 5), dot = flea("Dot", 1);
    store.setFleas({pip, dot, pip});
    struct Case {
        std::int64_t amount;
        std::int64_t xpAfter;
        bool reported;
    };
    const Case cases[] = {{10, 15, true}, {0, 15, false}, {-3, 12, false}, {-20, -8, false}};
    for (const auto& c : cases) {
        changes.clear();
        EXPECT_TRUE(saves([&] { store.addXP(c.amount, pip.id); })) << c.amount;
        EXPECT_EQ(store.fleas()[0].xp, c.xpAfter) << c.amount;
        EXPECT_EQ(store.fleas()[2].xp, 5);  // only the first match
        EXPECT_EQ(store.fleas()[1].xp, 1);
        const std::vector<CustomFleaChange> expected{
            CustomFleaXPEarned{pip.id, c.amount, CustomFleaXPSource::practice}};
        EXPECT_EQ(changes, c.reported ? expected : std::vector<CustomFleaChange>{}) << c.amount;
    }
    EXPECT_EQ(stored(), rosterJson(store.fleas()));

    changes.clear();
    const int toldBefore = told;
    EXPECT_FALSE(saves([&] { store.addXP(10, flea("Stranger").id); }));
    EXPECT_EQ(told, toldBefore);
    EXPECT_TRUE(changes.empty());
}

// A save encodes again only the fleas that changed since the last one; whatever happened to the
// list in between, what is stored is the whole roster encoded at once.
TEST_F(CustomFleaStoreTest, EverySaveStoresTheWholeRosterAsItIsNow) {
    auto& store = open();
    const auto pip = flea("Pip", 5), dot = flea("Dot", 1), zed = flea("Zed", 2);
    const std::vector<std::function<void()>> steps = {
        [&] { store.add(pip); },
        [&] { store.add(dot); },
        [&] { store.add(zed); },
        [&] { store.addXP(7, dot.id); },
        [&] { store.remove(pip); },  // everything after it moves up
        [&] { store.addXP(1, zed.id); },
        [&] {
            store.setFleas({zed, pip, dot});
            store.addXP(2, pip.id);
        },  // replaced unsaved, then saved
        [&] { store.addXPToAll(3); },
        [&] {
            store.setFleas({});
            store.add(dot);
        },
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i]();
        EXPECT_EQ(stored(), rosterJson(store.fleas())) << i;
    }
}

TEST_F(CustomFleaStoreTest, AddXPToAllChangesEachFleaSavesAlwaysAndReportsOneClickEvent) {
    auto& store = open();
    EXPECT_TRUE(saves([&] { store.addXPToAll(2); }));  // an empty roster is saved too
    EXPECT_EQ(stored(), "[]");
    EXPECT_EQ(changes, only(CustomFleaXPEarned{std::nullopt, 2, CustomFleaXPSource::click}));

    store.setFleas({flea("Pip", 1), flea("Dot", 7)});
    changes.clear();
    told = 0;
    store.addXPToAll(1);
    EXPECT_EQ(told, 2);  // one change per flea
    EXPECT_EQ(store.fleas()[0].xp, 2);
    EXPECT_EQ(store.fleas()[1].xp, 8);
    EXPECT_EQ(changes.size(), 1u);

    changes.clear();
    EXPECT_TRUE(saves([&] { store.addXPToAll(0); }));
    EXPECT_TRUE(saves([&] { store.addXPToAll(-4); }));
    EXPECT_EQ(store.fleas()[0].xp, -2);
    EXPECT_TRUE(changes.empty());
}

TEST_F(CustomFleaStoreTest, ExperienceSaturatesAtTheSixtyFourBitBounds) {
    auto& store = open();
    const auto high = flea("High", kMax - 5), low = flea("Low", kMin + 5);
    store.setFleas({high, low});
    store.addXP(10, high.id);
    store.addXP(-10, low.id);
    EXPECT_EQ(store.fleas()[0].xp, kMax);
    EXPECT_EQ(store.fleas()[1].xp, kMin);
    store.addXPToAll(kMax);
    store.addXPToAll(kMin);
    EXPECT_EQ(store.fleas()[0].xp, -1);  // kMax + kMin
    EXPECT_EQ(store.fleas()[1].xp, kMin);
    store.addXP(kMin, high.id);
    EXPECT_EQ(store.fleas()[0].xp, kMin);
    EXPECT_EQ(stored(), rosterJson(store.fleas()));
}

TEST_F(CustomFleaStoreTest, UnlockSpendsTheCostAndRecordsTheNode) {
    auto& store = open();
    const auto pip = flea("Pip", 10);
    store.setFleas({pip});
    told = 0;
    EXPECT_TRUE(store.unlock("root", pip.id, spec()));  // xp equal to the cost is enough
    EXPECT_EQ(store.fleas()[0].xp, 0);
    EXPECT_EQ(store.fleas()[0].unlockedNodeIDs, std::vector<std::string>{"root"});
    EXPECT_EQ(told, 1);
    EXPECT_EQ(stored(), rosterJson(store.fleas()));
    EXPECT_EQ(changes, only(CustomFleaNodeUnlocked{pip.id, "cannon", "root", 10}));
}

TEST_F(CustomFleaStoreTest, UnlockRefusalsChangeSaveAndReportNothing) {
    auto& store = open();
    const auto pip = flea("Pip", 100);
    auto rooted = flea("Rooted", 100);
    rooted.unlockedNodeIDs = {"root", "left"};
    const auto poor = flea("Poor", 9), lost = flea("Lost", 100, "nowhere");
    store.setFleas({pip, rooted, poor, lost});
    const auto before = store.fleas();
    struct Case {
        const char* node;
        Uuid flea;
        const char* why;
    };
    const Case cases[] = {
        {"root", flea("Stranger").id, "no such flea"}, {"swing", pip.id, "node of another act"},
        {"nothing", pip.id, "no such node"},           {"root", lost.id, "act missing from the progression data"},
        {"left", pip.id, "prerequisite missing"},      {"root", poor.id, "too little experience"},
        {"left", rooted.id, "already unlocked"},       {"right", rooted.id, "committed to another branch"},
    };
    told = 0;
    for (const auto& c : cases) {
        EXPECT_FALSE(saves([&] { EXPECT_FALSE(store.unlock(c.node, c.flea, spec())) << c.why; })) << c.why;
    }
    EXPECT_EQ(store.fleas(), before);
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(changes.empty());

    // A node without a branch is not held back by the committed branch.
    EXPECT_TRUE(store.unlock("plain", rooted.id, spec()));
    EXPECT_EQ(store.fleas()[1].unlockedNodeIDs, (std::vector<std::string>{"root", "left", "plain"}));
}

TEST_F(CustomFleaStoreTest, ANegativeCostNeverAddsExperience) {
    auto& store = open();
    const auto pip = flea("Pip", 0), owing = flea("Owing", -5);
    store.setFleas({pip, owing});
    EXPECT_TRUE(store.unlock("misprint", pip.id, spec()));
    EXPECT_EQ(store.fleas()[0].xp, 0);
    EXPECT_EQ(changes, only(CustomFleaNodeUnlocked{pip.id, "cannon", "misprint", 0}));
    EXPECT_FALSE(store.unlock("misprint", owing.id, spec()));  // counts as cost 0: -5 cannot pay it
    EXPECT_EQ(store.fleas()[1].xp, -5);
}

TEST_F(CustomFleaStoreTest, CommittedBranchFollowsTreeOrder) {
    const auto tree = spec().acts["cannon"].techTree;
    auto f = flea("Pip");
    EXPECT_EQ(CustomFleaStore::committedBranch(f, tree), std::nullopt);
    f.unlockedNodeIDs = {"root", "plain"};
    EXPECT_EQ(CustomFleaStore::committedBranch(f, tree), std::nullopt);
    f.unlockedNodeIDs = {"right", "left"};  // both branches, as only stored data can hold
    EXPECT_EQ(CustomFleaStore::committedBranch(f, tree), "A");
    f.unlockedNodeIDs = {"right"};
    EXPECT_EQ(CustomFleaStore::committedBranch(f, tree), "B");
    EXPECT_EQ(CustomFleaStore::committedBranch(f, {}), std::nullopt);
}

TEST_F(CustomFleaStoreTest, UpdateInnerLifeRebuildsTheFleaThroughTheInitializer) {
    auto& store = open();
    auto pip = flea("Pip", 42);
    pip.unlockedNodeIDs = {"root"};
    const auto dot = flea("Dot");
    store.setFleas({pip, dot});
    told = 0;
    store.updateInnerLife(pip.id, {"ambition_curious", "social_duet", "superstition_omenist", "social_loner"},
                          "Whisper", 9, 0.1, 0.5, "  " + std::string(90, 'a') + " ", {"", " salt ", "ladders"});
    const CustomFlea& now = store.fleas()[0];
    EXPECT_EQ(now.id, pip.id);
    EXPECT_EQ(now.name, "Pip");
    EXPECT_EQ(now.createdAt, pip.createdAt);
    EXPECT_EQ(now.xp, 42);
    EXPECT_EQ(now.unlockedNodeIDs, pip.unlockedNodeIDs);
    EXPECT_EQ(now.customTraits, (std::vector<std::string>{"ambition_curious", "social_duet", "superstition_omenist"}));
    EXPECT_EQ(now.voiceStyleRaw, "Whisper");
    EXPECT_EQ(now.voicePitchSemitones, 7);
    EXPECT_EQ(now.voiceTempo, 0.72);
    EXPECT_EQ(now.voiceTexture, 0.5);
    EXPECT_EQ(now.ambition, std::string(80, 'a'));
    EXPECT_EQ(now.superstitions, (std::vector<std::string>{"salt", "ladders"}));
    EXPECT_EQ(store.fleas()[1], dot);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(stored(), rosterJson(store.fleas()));
    EXPECT_EQ(changes, only(CustomFleaRecustomized{now, std::string(80, 'a')}));

    // Values that normalise to the stored ones change nothing.
    changes.clear();
    EXPECT_FALSE(saves([&] {
        store.updateInnerLife(pip.id, {"ambition_curious", "social_duet", "superstition_omenist"}, "Whisper", 12, 0.5,
                              0.5, std::string(80, 'a'), {"salt", "  ", "ladders"});
    }));
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(changes.empty());

    // An empty ambition means none; an unknown flea is left alone.
    store.updateInnerLife(pip.id, {}, "terse", 0, 1, 1, "", {});
    EXPECT_EQ(store.fleas()[0].ambition, std::nullopt);
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(std::get<CustomFleaRecustomized>(changes[0]).ambition, std::nullopt);
    EXPECT_FALSE(saves([&] { store.updateInnerLife(flea("Stranger").id, {}, "terse", 0, 1, 1, "x", {}); }));
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(CustomFleaStoreTest, NothingIsMirroredWhileDualWriteIsOff) {
    auto& store = open();
    const auto pip = flea("Pip", 50);
    for (const PrefValue& off : {PrefValue(false), PrefValue("no"), PrefValue(std::int64_t{0})}) {
        prefs->set(CustomFleaStore::dualWriteKey, off);
        store.add(pip);
        store.addXP(5, pip.id);
        store.addXPToAll(3);
        EXPECT_TRUE(store.unlock("root", pip.id, spec()));
        store.updateInnerLife(pip.id, {"social_duet"}, "terse", 1, 1, 1, "Fly", {});
        store.remove(pip);
    }
    prefs->remove(CustomFleaStore::dualWriteKey);
    store.add(pip);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(stored().has_value());  // the roster is still saved

    // The switch is read afresh at each change.
    dualWrite(true);
    store.addXP(5, pip.id);
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(CustomFleaStoreTest, ADirectWriteTellsObserversButDoesNotSave) {
    auto& store = open();
    std::vector<std::size_t> other;
    const auto token = store.addObserver([&] { other.push_back(store.fleas().size()); });
    EXPECT_FALSE(saves([&] { store.setFleas({flea("Pip")}); }));
    store.removeObserver(token);
    store.setFleas({});
    EXPECT_EQ(other, std::vector<std::size_t>{0});
    EXPECT_EQ(told, 2);
    EXPECT_TRUE(changes.empty());
}

// Saves of experience batched by one-second windows; the windows close when the test says so.
TEST_F(CustomFleaStoreTest, ExperienceAwardsWithinASecondAreSavedOnceAndEveryAwardIsMirrored) {
    auto& store = open();
    std::vector<std::pair<double, std::function<void()>>> windows;
    store.batchExperienceSaves(
        [&](double seconds, std::function<void()> close) { windows.emplace_back(seconds, std::move(close)); });
    const auto pip = flea("Pip"), dot = flea("Dot");
    store.add(pip);
    changes.clear();
    const auto closeWindow = [&] {
        auto close = std::move(windows.front().second);
        windows.erase(windows.begin());
        close();
    };

    // The first award after a quiet spell saves at once and opens a one-second window.
    EXPECT_TRUE(saves([&] { store.addXPToAll(1); }));
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].first, 1);
    // Awards inside it wait; each is mirrored when it is made.
    EXPECT_FALSE(saves([&] {
        store.addXPToAll(1);
        store.addXP(2, pip.id);
        store.addXPToAll(2);
    }));
    EXPECT_EQ(changes.size(), 4u);
    EXPECT_EQ(windows.size(), 1u);
    // One save for all of them when the window closes, which opens the next window.
    EXPECT_TRUE(saves(closeWindow));
    EXPECT_EQ(stored(), rosterJson(store.fleas()));
    EXPECT_EQ(store.fleas()[0].xp, 6);
    ASSERT_EQ(windows.size(), 1u);
    // A window with nothing waiting closes without a save.
    EXPECT_FALSE(saves(closeWindow));
    EXPECT_TRUE(windows.empty());

    // A change of the roster itself saves at once, with the experience that waited.
    store.addXPToAll(1);
    store.addXPToAll(1);
    EXPECT_TRUE(saves([&] { store.add(dot); }));
    EXPECT_EQ(stored(), rosterJson(store.fleas()));
    EXPECT_FALSE(saves(closeWindow));

    // At quit, and when the store goes, what waits is saved.
    store.addXPToAll(1);
    store.addXPToAll(1);
    EXPECT_TRUE(saves([&] { store.flush(); }));
    EXPECT_EQ(stored(), rosterJson(store.fleas()));
    closeWindow();
    store.addXPToAll(1);
    store.addXPToAll(1);
    const auto expected = rosterJson(store.fleas());
    EXPECT_TRUE(saves([&] { store_.reset(); }));
    EXPECT_EQ(stored(), expected);
    windows.front().second();  // a window that closes after the store is gone does nothing
}
