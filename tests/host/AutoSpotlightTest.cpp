// The spotlight: the user's choice, the pointer's rest, and auto-spotlight's idle wait, its
// 8-second rhythm, its choice and its preference.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "agent/Residents.h"
#include "host/AutoSpotlight.h"
#include "host/SpokenLineRing.h"
#include "platform/foundation/Uuid.h"
#include "support/TempPreferences.h"

namespace tinkertent {
namespace {

using Name = std::optional<std::string>;

struct SpotlightRig {
    ManualClock clock{Date::fromReference(800000000)};
    testsupport::TempPreferences prefs;
    SpokenLineRing lines;
    AutoSpotlight made{clock, *prefs};  // the last interaction: the clock's start

    AutoSpotlight& spotlight() { return made; }
    // Moves the clock (wall and monotonic alike) to `at` and updates there, as the tick would.
    void updateAt(Date at) {
        clock.set(at);
        spotlight().update(at, lines);
    }
    void updateAfter(double seconds) {
        clock.advance(seconds);
        spotlight().update(clock.now(), lines);
    }
    void speak(const std::string& who, int times) {
        for (int i = 0; i < times; ++i)
            lines.record({.fleaID = who, .action = AgentAction::applaud, .line = "hup", .at = clock.now()});
    }
};

TEST(AutoSpotlight, WaitsForThirtyIdleSecondsThenChoosesAgainEveryEight) {
    SpotlightRig rig;
    const Date t0 = rig.clock.now();
    AutoSpotlight& s = rig.spotlight();
    rig.updateAt(t0 + 29.9);
    EXPECT_FALSE(s.attendedFleaID());
    EXPECT_FALSE(s.active());

    // Rex spoke most, then Dot: Rex first, and Dot at the next choice, 8 seconds later.
    rig.clock.set(t0 + 30);
    rig.speak("Rex", 2);
    rig.speak("Dot", 1);
    rig.updateAt(t0 + 30);
    EXPECT_EQ(s.attendedFleaID(), Name("Rex"));
    EXPECT_TRUE(s.active());
    rig.updateAt(t0 + 37.9);
    EXPECT_EQ(s.attendedFleaID(), Name("Rex"));
    rig.updateAt(t0 + 38);
    EXPECT_EQ(s.attendedFleaID(), Name("Dot"));

    // The user's own spotlight ends it; auto-spotlight leaves it alone for 30 s.
    rig.clock.set(t0 + 50);
    s.attend("Nova");
    EXPECT_FALSE(s.active());
    EXPECT_EQ(s.lastUserInteractionAt(), t0 + 50);
    rig.updateAt(t0 + 79.9);
    EXPECT_EQ(s.attendedFleaID(), Name("Nova"));
    rig.updateAt(t0 + 80);
    EXPECT_TRUE(s.active());

    // Switched off, an auto-spotlit flea is released; a flea the user spotlit stays.
    s.setEnabled(false);
    EXPECT_FALSE(s.attendedFleaID());
    rig.updateAt(t0 + 300);
    EXPECT_FALSE(s.attendedFleaID());
    s.attend("Fizz");
    s.setEnabled(false);
    EXPECT_EQ(s.attendedFleaID(), Name("Fizz"));
    // Clearing the spotlight is an interaction too.
    rig.clock.set(t0 + 310);
    s.attend(std::nullopt);
    EXPECT_FALSE(s.attendedFleaID());
    EXPECT_EQ(s.lastUserInteractionAt(), t0 + 310);
}

TEST(AutoSpotlight, HoveringIsNoInteractionButAutoSpotlightLeavesTheHoveredFleaAlone) {
    SpotlightRig rig;
    AutoSpotlight& s = rig.spotlight();
    const Date t0 = rig.clock.now();
    rig.clock.set(t0 + 40);
    s.hover("Dot");
    EXPECT_EQ(s.attendedFleaID(), Name("Dot"));
    EXPECT_EQ(s.lastUserInteractionAt(), t0) << "the idle time keeps running";
    for (double at : {40.5, 60.0, 300.0}) {
        rig.updateAt(t0 + at);
        EXPECT_EQ(s.attendedFleaID(), Name("Dot")) << at;
        EXPECT_FALSE(s.active());
    }
    // Off the flea: the spotlight clears, and the idle user gets auto-spotlight at the next update.
    s.hover(std::nullopt);
    EXPECT_FALSE(s.attendedFleaID());
    rig.updateAt(t0 + 300.5);
    EXPECT_TRUE(s.active());
    EXPECT_TRUE(s.attendedFleaID());

    // A flea spotlit from the menu while the pointer rests elsewhere is auto-spotlit away in time.
    s.hover("Pip");
    rig.clock.set(t0 + 310);
    s.attend("Rex");
    rig.updateAt(t0 + 339.9);
    EXPECT_EQ(s.attendedFleaID(), Name("Rex"));
    rig.updateAt(t0 + 340);
    EXPECT_TRUE(s.active());
    s.noteUserInteraction();
    EXPECT_EQ(s.lastUserInteractionAt(), rig.clock.now());
    EXPECT_FALSE(s.active());
    EXPECT_TRUE(s.attendedFleaID()) << "an interaction keeps the attended flea";
}

// The user sets the system clock an hour back or forth while the monotonic clock runs on: the
// idle time and the wait between choices keep their length.
TEST(AutoSpotlight, SettingTheWallClockChangesNoGap) {
    for (const double jump : {-3600.0, 3600.0}) {
        SCOPED_TRACE(jump);
        const auto setWallBy = [](SpotlightRig& rig, double seconds) { rig.clock.setWall(rig.clock.now() + seconds); };

        // Idle time: 30 s after the last interaction, not 30 s plus or minus the jump.
        SpotlightRig idle;
        idle.spotlight().noteUserInteraction();
        setWallBy(idle, jump);
        idle.updateAfter(29.5);
        EXPECT_FALSE(idle.spotlight().active());
        idle.updateAfter(0.5);
        EXPECT_TRUE(idle.spotlight().active());

        // The next choice 8 s after the last one.
        SpotlightRig rotation;
        rotation.clock.advance(30);
        rotation.speak("Rex", 2);
        rotation.speak("Dot", 1);
        rotation.updateAfter(0);
        ASSERT_EQ(rotation.spotlight().attendedFleaID(), Name("Rex"));
        setWallBy(rotation, jump);
        rotation.speak("Rex", 2);  // lines at the new wall time, so both still count
        rotation.speak("Dot", 1);
        rotation.updateAfter(7.5);
        EXPECT_EQ(rotation.spotlight().attendedFleaID(), Name("Rex"));
        rotation.updateAfter(0.5);
        EXPECT_EQ(rotation.spotlight().attendedFleaID(), Name("Dot"));
    }
}

TEST(AutoSpotlight, TheChoiceFavoursTheResidentThatSpokeMost) {
    SpotlightRig rig;
    const Date now = rig.clock.now();
    const auto line = [&](const std::string& who, double age) {
        rig.lines.record({.fleaID = who, .action = AgentAction::applaud, .line = "hup", .at = now - age});
    };
    const std::string custom = Uuid::random().toString();
    for (int i = 0; i < 5; ++i) line(custom, 1);  // custom fleas are never chosen
    line("Rex", 10), line("Dot", 20), line("Rex", 30), line("Rex", 59), line("Dot", 61);
    AutoSpotlight& s = rig.spotlight();
    EXPECT_EQ(s.choose(now, rig.lines), "Rex");
    s.attend("Rex");
    EXPECT_EQ(s.choose(now, rig.lines), "Dot");

    SpotlightRig onlyRex;
    onlyRex.lines.record({.fleaID = "Rex", .action = AgentAction::applaud, .line = "hup", .at = now});
    onlyRex.spotlight().attend("Rex");
    EXPECT_EQ(onlyRex.spotlight().choose(now, onlyRex.lines), "Rex");

    // Without a resident's line, the residents in rotation order by the clock, one every 8 s.
    SpotlightRig customOnly;
    customOnly.lines.record({.fleaID = custom, .action = AgentAction::applaud, .line = "hup", .at = now});
    const Date clockTime = Date::fromReference(8.0 * 1000 + 8 * 2);  // rotation index 2
    EXPECT_EQ(customOnly.spotlight().choose(clockTime, customOnly.lines), "Nova");
    EXPECT_EQ(customOnly.spotlight().choose(clockTime + 7.9, customOnly.lines), "Nova");
    EXPECT_EQ(customOnly.spotlight().choose(clockTime + 8, customOnly.lines), "Dot");
    EXPECT_EQ(customOnly.spotlight().choose(Date::fromReference(-8.0 * 1001), customOnly.lines), "Zing");
}

TEST(AutoSpotlight, ThePreferenceIsReadOnce) {
    SpotlightRig absent;
    EXPECT_TRUE(absent.spotlight().enabled());

    SpotlightRig off;
    off.prefs->set(AutoSpotlight::preferenceKey, PrefValue(false));
    EXPECT_FALSE(off.spotlight().enabled());
    off.prefs->set(AutoSpotlight::preferenceKey, PrefValue(true));
    EXPECT_FALSE(off.spotlight().enabled());  // later changes are not seen
    off.spotlight().setEnabled(true);
    EXPECT_TRUE(off.spotlight().enabled());
    EXPECT_EQ(off.prefs->boolValue(AutoSpotlight::preferenceKey), true);

    SpotlightRig text;
    text.prefs->set(AutoSpotlight::preferenceKey, PrefValue(std::string("no")));
    EXPECT_TRUE(text.spotlight().enabled());

    // Off before the user has been idle long enough: no flea is ever chosen.
    SpotlightRig never;
    never.prefs->set(AutoSpotlight::preferenceKey, PrefValue(false));
    never.updateAfter(3600);
    EXPECT_FALSE(never.spotlight().attendedFleaID());
}

}  // namespace
}  // namespace tinkertent
