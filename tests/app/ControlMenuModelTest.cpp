#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ControlMenuModel.h"

namespace tinkertent {
namespace {

std::vector<std::string> checkedTitles(const std::vector<ControlMenuRow>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) {
        if (row.checked) out.push_back(row.title);
        for (const auto& child : row.children)
            if (child.checked) out.push_back(child.title);
    }
    return out;
}

TEST(ControlMenuModelTest, RowsInOrderWithTheirActions) {
    const auto rows = ControlMenuModel::rows({});
    std::vector<std::string> titles;
    for (const auto& row : rows) titles.push_back(row.kind == ControlMenuRow::Kind::separator ? "-" : row.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Colony (Create a Flea)...", "-", "Settings...", "Export diagnostics",
                                                "-", "Display scale", "-", "Deterministic timeline: OFF"}));
    EXPECT_FALSE(rows[0].enabled);  // no Colony window yet
    EXPECT_EQ(ControlMenuModel::rows({.deterministicMode = true, .colonyAvailable = true})[7].title,
              "Deterministic timeline: ON");
    EXPECT_TRUE(ControlMenuModel::rows({.deterministicMode = true, .colonyAvailable = true})[0].enabled);

    std::vector<std::string> scaleTitles;
    for (const auto& row : rows[5].children)
        scaleTitles.push_back(row.kind == ControlMenuRow::Kind::separator ? "-" : row.title);
    EXPECT_EQ(scaleTitles, (std::vector<std::string>{"Scale 100%", "Scale 110%", "Scale 125%", "Scale 140%", "-",
                                                     "Auto (Recommended)"}));
    EXPECT_EQ(rows[5].children[1].scale, 1.1);
}

// One choice is ticked, the one in force; a variable that sets the scale is named, and the choices
// it would win over cannot be made.
TEST(ControlMenuModelTest, TheDisplayScaleTicksTheChoiceInForce) {
    struct Case {
        const char* what;
        ControlMenuModel::State state;
        std::vector<std::string> ticked;
        bool choicesAvailable;
    };
    const Case cases[] = {
        {"nothing stored on a display of factor 2 (this run at 1.25)", {.uiScale = 1.25}, {"Auto (Recommended)"}, true},
        {"nothing stored at 1", {.uiScale = 1.0}, {"Auto (Recommended)"}, true},
        {"1.1 stored", {.uiScale = 1.1, .storedScale = 1.1}, {"Scale 110%"}, true},
        {"a stored scale between the offered ones", {.uiScale = 1.6, .storedScale = 1.6}, {}, true},
        {"1.1 from the environment, 1.4 stored",
         {.uiScale = 1.1, .storedScale = 1.4, .scaleSetBy = "TINKERTENT_UI_SCALE"},
         {"Scale 110%, set by TINKERTENT_UI_SCALE"},
         false},
        {"1.5 from the environment, nothing stored",
         {.uiScale = 1.5, .scaleSetBy = "TINKERTENT_UI_SCALE"},
         {"Scale 150%, set by TINKERTENT_UI_SCALE"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto rows = ControlMenuModel::rows(c.state);
        EXPECT_EQ(checkedTitles(rows), c.ticked);
        for (const auto& row : rows[5].children) {
            if (!row.action.empty()) {
                EXPECT_EQ(row.enabled, c.choicesAvailable) << row.title;
            }
        }
    }
}

}  // namespace
}  // namespace tinkertent
