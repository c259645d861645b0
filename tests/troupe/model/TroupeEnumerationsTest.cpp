// Wire strings of every troupe enumeration, in declaration order, and the exact matching rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "troupe/model/TroupeAnniversaryKind.h"
#include "troupe/model/TroupeCumulativeStat.h"
#include "troupe/model/TroupeDeviceKind.h"
#include "troupe/model/TroupeEventKind.h"
#include "troupe/model/TroupeMessageSource.h"
#include "troupe/model/TroupeSpatialSurfaceKind.h"
#include "troupe/model/TroupeXPSource.h"

namespace tinkertent {
namespace {

template <class E>
std::vector<std::string> wireStrings() {
    std::vector<std::string> out;
    for (E e : enumAllCases<E>()) out.emplace_back(enumName(e));
    return out;
}

TEST(TroupeEnumerationsTest, WireStringsInDeclarationOrder) {
    EXPECT_EQ(wireStrings<TroupeEventKind>(), (std::vector<std::string>{"flea_created",
                                                                        "flea_renamed",
                                                                        "flea_recustomized",
                                                                        "flea_deleted",
                                                                        "xp_earned",
                                                                        "node_unlocked",
                                                                        "act_assigned",
                                                                        "cumulative_stat_tick",
                                                                        "milestone_earned",
                                                                        "milestone_acknowledged",
                                                                        "surprise_event_fired",
                                                                        "setting_changed",
                                                                        "device_session_start",
                                                                        "device_session_end",
                                                                        "legacy_state_snapshot",
                                                                        "checkpoint",
                                                                        "flea_message_from_user",
                                                                        "flea_message_from_flea",
                                                                        "letter_written",
                                                                        "letter_read",
                                                                        "letter_acknowledged",
                                                                        "conversation_started",
                                                                        "anniversary_triggered",
                                                                        "flea_spatial_anchor_set",
                                                                        "flea_spatial_anchor_cleared",
                                                                        "spatial_room_registered",
                                                                        "letter_shared"}));
    EXPECT_EQ(wireStrings<TroupeDeviceKind>(),
              (std::vector<std::string>{"iPhone", "iPad", "AppleTV", "AppleWatch", "macNative", "macScript",
                                        "windowsScript", "linuxScript"}));
    EXPECT_EQ(wireStrings<TroupeXPSource>(),
              (std::vector<std::string>{"click", "keystroke", "practice", "milestone", "manual"}));
    EXPECT_EQ(
        wireStrings<TroupeCumulativeStat>(),
        (std::vector<std::string>{"clicks", "keystrokes", "sessions", "hoursSeconds", "mouseDistance", "combos"}));
    EXPECT_EQ(wireStrings<TroupeMessageSource>(), (std::vector<std::string>{"foundation", "template", "manual"}));
    EXPECT_EQ(wireStrings<TroupeAnniversaryKind>(), (std::vector<std::string>{"1y", "2y", "5y", "adoption"}));
    EXPECT_EQ(wireStrings<TroupeSpatialSurfaceKind>(),
              (std::vector<std::string>{"horizontal_table", "horizontal_floor", "horizontal_shelf", "overhang",
                                        "edge_pair", "concavity", "other"}));
    EXPECT_EQ(troupeDefaultDeviceKind, TroupeDeviceKind::linuxScript);
}

TEST(TroupeEnumerationsTest, RawValuesMatchExactly) {
    EXPECT_EQ(enumFromName<TroupeEventKind>("xp_earned"), TroupeEventKind::xpEarned);
    for (const char* near : {"Xp_earned", "xp_earned ", "xp-earned", "xpEarned", ""}) {
        EXPECT_FALSE(enumFromName<TroupeEventKind>(near)) << near;
    }
    EXPECT_EQ(enumFromName<TroupeDeviceKind>("AppleTV"), TroupeDeviceKind::appleTV);
    EXPECT_FALSE(enumFromName<TroupeDeviceKind>("appleTV"));
    EXPECT_FALSE(enumFromName<TroupeAnniversaryKind>("oneYear"));
    EXPECT_FALSE(enumFromName<TroupeSpatialSurfaceKind>("edge-pair"));
    EXPECT_FALSE(enumFromName<TroupeMessageSource>("Template"));
}

}  // namespace
}  // namespace tinkertent
