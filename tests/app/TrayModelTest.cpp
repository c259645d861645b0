#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "app/ControlMenuModel.h"
#include "app/MenuShortcuts.h"
#include "app/TrayModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/TempPreferences.h"

namespace tinkertent {
namespace {

using Kind = TrayMenuRow::Kind;

CustomFlea customFlea(const std::string& name, std::uint64_t low) {
    CustomFlea flea;
    flea.id = Uuid::fromHalves(0xABCDEF0123456789ULL, low);
    flea.name = name;
    return flea;
}

std::vector<std::string> titles(const std::vector<TrayMenuRow>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row.kind == Kind::separator ? "---" : row.title);
    return out;
}

std::vector<std::string> checkedTitles(const std::vector<TrayMenuRow>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) {
        if (row.checked) out.push_back(row.title);
    }
    return out;
}

TEST(TrayModeTest, ToggleStoresTheNegationAndPostsTheChangeOnce) {
    testsupport::TempPreferences prefs;
    NotificationCenter center;
    int posts = 0;
    center.addObserver(TRAY_MODE_CHANGED_NOTIFICATION, [&](const Notification& n) {
        ++posts;
        EXPECT_TRUE(n.userInfo.is_null());
    });
    const SettingSources sources{.preferences = &*prefs};
    EXPECT_FALSE(resolvedTrayModeEnabled(sources)) << "a missing key is off";

    toggleTrayMode(*prefs, center);
    EXPECT_TRUE(prefs->isBool("TinkertentMenuBarMode"));
    EXPECT_TRUE(resolvedTrayModeEnabled(sources));
    EXPECT_EQ(posts, 1);
    toggleTrayMode(*prefs, center);
    EXPECT_FALSE(resolvedTrayModeEnabled(sources));
    EXPECT_EQ(posts, 2);

    // The mode has no environment variable.
    const SettingSources withEnv{.environment = [](const char*) -> std::optional<std::string> { return "1"; },
                                 .preferences = &*prefs};
    EXPECT_FALSE(resolvedTrayModeEnabled(withEnv));
}

TEST(TrayModeTest, TheStripHidesOnlyWhenATrayCanHoldTheCircus) {
    EXPECT_TRUE(TrayModel::stripShown(false, true));
    EXPECT_TRUE(TrayModel::stripShown(false, false));
    EXPECT_FALSE(TrayModel::stripShown(true, true));
    EXPECT_TRUE(TrayModel::stripShown(true, false)) << "no tray: the mode is refused and the strip stays";
}

TEST(TrayModelTest, TheCountShowsOnlyWhenLinesWereSpoken) {
    EXPECT_EQ(TrayModel::activityTitle(0), "");
    EXPECT_EQ(TrayModel::activityTitle(3), " 3");
    EXPECT_EQ(TrayModel::toolTip(0), "Tinkertent — open the tiny circus");
    EXPECT_EQ(TrayModel::toolTip(3), "Tinkertent — open the tiny circus (3)");
}

TEST(TrayModelTest, AShownShortcutIsTheHotkeyThatRunsTheSameRowAndAccessLettersAreTheTitlesOwn) {
    const auto rows = TrayModel::contextRows(false, [](const std::string&) { return true; });
    std::set<char> letters;
    for (const auto& row : rows) {
        if (!row.shortcut.empty()) {
            // Only a Super+Shift hotkey, which the global input source runs wherever the user is.
            ASSERT_TRUE(row.shortcut.starts_with("Meta+Shift+")) << row.title << ": " << row.shortcut;
            ASSERT_EQ(row.shortcut.size(), std::string("Meta+Shift+").size() + 1) << row.shortcut;
            EXPECT_EQ(ActionNames::forHotkey(row.shortcut.back()), row.action) << row.title;
        }
        if (row.accessLetter != '\0') {
            EXPECT_NE(row.title.find(row.accessLetter), std::string::npos) << row.title;
            EXPECT_TRUE(letters.insert(static_cast<char>(std::tolower(row.accessLetter))).second)
                << "one row per letter: " << row.title;
        }
    }
    const auto letterOf = [&](const std::string& action) {
        for (const auto& row : rows) {
            if (row.action == action) return row.accessLetter;
        }
        return '?';
    };
    EXPECT_EQ(letterOf(TrayModel::kOpenColony), 'C');
    EXPECT_EQ(letterOf(TrayModel::kQuit), 'Q');
    const auto controlRows = ControlMenuModel::rows({.colonyAvailable = true});
    EXPECT_EQ(controlRows.front().action, ControlMenuModel::kOpenColony);
    EXPECT_EQ(controlRows.front().accessLetter, 'C');
}

TEST(TrayModelTest, RowTextsShowAmpersandsAsThemselvesAndMarkTheAccessLetter) {
    const struct {
        const char* title;
        char letter;
        const char* text;
    } cases[] = {
        {"Quit Tinkertent", 'Q', "&Quit Tinkertent"},
        {"Colony (Create a Flea)…", 'C', "&Colony (Create a Flea)…"},
        {"Rose & Thorn (custom)", '\0', "Rose && Thorn (custom)"},
        {"Rock & roll", 'r', "&Rock && roll"},
        {"Settings…", 'x', "Settings…"},  // a letter the title lacks marks nothing
    };
    for (const auto& c : cases) EXPECT_EQ(MenuShortcuts::rowText(c.title, c.letter).toStdString(), c.text) << c.title;
}

TEST(TrayModelTest, TheContextMenuRowsInOrderWithTheirKeys) {
    std::set<std::string> registered = {TrayModel::kOpenRecentThoughts, TrayModel::kOpenTroupeSettings};
    const auto rows = TrayModel::contextRows(false, [&](const std::string& n) { return registered.count(n) > 0; });
    EXPECT_EQ(titles(rows),
              (std::vector<std::string>{"Show Tinkertent", "---", "Recent thoughts…", "Export today's chapter…",
                                        "Save share card…", "Watch the Troupe…", "Drag-down log", "Dialogue inspector…",
                                        "Agent settings…", "Spotlight", "Inner Life", "---", "Cross-device troupe…",
                                        "Colony (Create a Flea)…", "Settings…", "---", "Turn on Menu Bar Mode", "---",
                                        "Quit Tinkertent"}));
    std::vector<std::string> keys;
    for (const auto& row : rows) keys.push_back(row.shortcut);
    EXPECT_EQ(keys, (std::vector<std::string>{"", "", "Meta+Shift+T", "Meta+Shift+D", "Meta+Shift+S", "Meta+Shift+F",
                                              "Meta+Shift+L", "Meta+Shift+I", "Meta+Shift+,", "", "", "", "", "", "",
                                              "", "", "", ""}));
    // The Colony and the settings are the strip's; the tray menu shows them while the strip is hidden.
    std::vector<std::string> stripRows;
    for (const auto& row : rows) {
        if (row.whileStripHidden) stripRows.push_back(row.title);
    }
    EXPECT_EQ(stripRows, (std::vector<std::string>{"Colony (Create a Flea)…", "Settings…"}));
    EXPECT_EQ(rows[9].kind, Kind::submenu);
    EXPECT_EQ(rows[10].kind, Kind::submenu);

    // A panel nobody registered cannot be chosen; the controller's own rows always can.
    std::vector<std::string> enabled;
    for (const auto& row : rows) {
        if (row.kind == Kind::item && row.enabled) enabled.push_back(row.title);
    }
    EXPECT_EQ(enabled, (std::vector<std::string>{"Show Tinkertent", "Recent thoughts…", "Cross-device troupe…",
                                                 "Turn on Menu Bar Mode", "Quit Tinkertent"}));

    EXPECT_EQ(TrayModel::contextRows(true, {})[16].title, "Turn off Menu Bar Mode");
}

TEST(TrayModelTest, SpotlightListsNoneTheResidentsThenTheCustomFleasWithOneTick) {
    EXPECT_EQ(
        titles(TrayModel::spotlightRows(std::nullopt, {})),
        (std::vector<std::string>{"(none)", "---", "Nova", "Pip", "Rex", "Zing", "Dot", "Fizz", "Blaze", "Bugg"}));
    EXPECT_EQ(checkedTitles(TrayModel::spotlightRows(std::nullopt, {})), std::vector<std::string>{"(none)"});
    EXPECT_EQ(checkedTitles(TrayModel::spotlightRows("Rex", {})), std::vector<std::string>{"Rex"});

    // A custom flea named like a resident is its own row, addressed by its UUID.
    const std::vector<CustomFlea> customs = {customFlea("Pip", 1), customFlea("Marge & Co", 2)};
    const std::string pipID = customs[0].id.toString();
    const auto rows = TrayModel::spotlightRows(pipID, customs);
    EXPECT_EQ(titles(rows), (std::vector<std::string>{"(none)", "---", "Nova", "Pip", "Rex", "Zing", "Dot", "Fizz",
                                                      "Blaze", "Bugg", "---", "Pip (custom)", "Marge & Co (custom)"}));
    EXPECT_EQ(checkedTitles(rows), std::vector<std::string>{"Pip (custom)"});
    EXPECT_EQ(rows[11].fleaID, pipID);
    EXPECT_EQ(pipID, "ABCDEF01-2345-6789-0000-000000000001");

    EXPECT_EQ(TrayModel::spotlightTarget(pipID, "Pip (custom)"), pipID) << "never the resident Pip";
    EXPECT_EQ(TrayModel::spotlightTarget(std::nullopt, "Pip"), "Pip");
    EXPECT_EQ(TrayModel::spotlightTarget(std::nullopt, "(none)"), std::nullopt);
}

TEST(TrayModelTest, InnerLifeListsTheResidentsThenTheCustomFleasAndNamesDeletedOnesFlea) {
    EXPECT_EQ(titles(TrayModel::innerLifeRows({})),
              (std::vector<std::string>{"Nova", "Pip", "Rex", "Zing", "Dot", "Fizz", "Blaze", "Bugg"}));
    const std::vector<CustomFlea> customs = {customFlea("Marge", 2), customFlea("Otto", 3)};
    const auto rows = TrayModel::innerLifeRows(customs);
    EXPECT_EQ(titles(rows), (std::vector<std::string>{"Nova", "Pip", "Rex", "Zing", "Dot", "Fizz", "Blaze", "Bugg",
                                                      "---", "Marge (custom)", "Otto (custom)"}));
    EXPECT_TRUE(checkedTitles(rows).empty());

    const std::string otto = customs[1].id.toString();
    EXPECT_EQ(TrayModel::innerLifeTarget(otto, "Otto (custom)", customs), std::make_pair(otto, std::string("Otto")));
    EXPECT_EQ(TrayModel::innerLifeTarget(otto, "Otto (custom)", {customs[0]}),
              std::make_pair(otto, std::string("Flea")));
    EXPECT_EQ(TrayModel::innerLifeTarget(std::nullopt, "Dot", customs),
              std::make_pair(std::string("Dot"), std::string("Dot")));
}

}  // namespace
}  // namespace tinkertent
