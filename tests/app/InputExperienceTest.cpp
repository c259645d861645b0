// The experience that key presses and clicks earn the custom fleas: one award per stage view that
// exists, made once per event, each award its own troupe event.
#include <gtest/gtest.h>

#include <vector>

#include "app/InputExperience.h"
#include "flea/CustomFleaStore.h"
#include "platform/input/InputMonitor.h"
#include "support/TempPreferences.h"

namespace tinkertent {
namespace {

TEST(InputExperience, EachStageViewAwardsOneAKeyPressAndTwoAClick) {
    struct Case {
        const char* event;
        int views;
        std::int64_t xpEach;               // what each flea gains
        std::vector<std::int64_t> awards;  // the troupe events' amounts, one per award
    };
    const Case cases[] = {
        {"key", 2, 2, {1, 1}},  // the strip's view and the tray popup's view
        {"click", 2, 4, {2, 2}}, {"key", 1, 1, {1}},
        {"click", 1, 2, {2}},    {"super", 2, 0, {}},  // a Super key itself earns nothing
        {"key", 0, 0, {}},                             // no stage view, no winding
        {"click", 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " with " + std::to_string(c.views) + " views");
        testsupport::TempPreferences prefs;
        prefs->set(CustomFleaStore::dualWriteKey, true);
        ManualClock clock;
        CustomFleaStore store(*prefs, clock);
        std::vector<CustomFleaChange> changes;
        store.setTroupeMirror([&](const CustomFleaChange& change) { changes.push_back(change); });
        store.setFleas({CustomFlea::make({.name = "Pip", .discoveredAct = "cannon", .xp = 10}, *prefs, clock),
                        CustomFlea::make({.name = "Dot", .discoveredAct = "trapeze"}, *prefs, clock)});

        if (std::string(c.event) == "click") {
            InputExperience::clicked(store, c.views);
        } else {
            InputExperience::keyPressed(store, InputKey{.superKey = std::string(c.event) == "super"}, c.views);
        }
        EXPECT_EQ(store.fleas()[0].xp, 10 + c.xpEach);
        EXPECT_EQ(store.fleas()[1].xp, c.xpEach);
        std::vector<CustomFleaChange> expected;
        for (const auto amount : c.awards)
            expected.emplace_back(CustomFleaXPEarned{std::nullopt, amount, CustomFleaXPSource::click});
        EXPECT_EQ(changes, expected);
    }
}

}  // namespace
}  // namespace tinkertent
