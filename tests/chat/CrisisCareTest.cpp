#include <gtest/gtest.h>

#include "chat/CrisisCare.h"
#include "platform/foundation/Clock.h"
#include "support/TempPreferences.h"

namespace tinkertent {
namespace {

// What an earlier run kept is read with care: a time ahead of now (the clock was set back since)
// counts as now, so the care lasts half an hour from here and no longer; an entry that is no
// flea and time is dropped; an ended care is forgotten in what is kept.
TEST(CrisisCare, AKeptTimeAheadOfNowCountsAsNowAndWhatIsNotACareIsDropped) {
    testsupport::TempPreferences prefs;
    ManualClock clock(Date::fromReference(800'000'000));
    const Uuid pip = Uuid::random();
    const Uuid dot = Uuid::random();
    prefs->set(CrisisCare::preferenceKey, PrefValue(PrefMap{
                                              {pip.toString(), PrefValue(clock.now() + 7 * 24 * 3600.0)},
                                              {dot.toString(), PrefValue("I have the pills")},
                                              {"not a flea", PrefValue(clock.now())},
                                          }));
    CrisisCare care(*prefs, clock);
    EXPECT_EQ(care.secondsLeft(pip), CrisisCare::quietSeconds);
    EXPECT_EQ(care.secondsLeft(dot), std::nullopt);
    EXPECT_EQ(prefs->map(CrisisCare::preferenceKey)->size(), 1u);

    clock.advance(CrisisCare::quietSeconds - 1);
    EXPECT_EQ(care.secondsLeft(pip), 1.0);
    care.end(pip);
    EXPECT_EQ(care.secondsLeft(pip), std::nullopt);
    EXPECT_FALSE(prefs->contains(CrisisCare::preferenceKey));
}

}  // namespace
}  // namespace tinkertent
