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
    const auto rows = ControlMenuModel::rows(1.0, 0, false, false);
    std::vector<std::string> titles;
    for (const auto& row : rows) titles.push_back(row.kind == ControlMenuRow::Kind::separator ? "-" : row.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Colony (Create a Flea)...", "-", "Settings...", "Export diagnostics",
                                                "-", "Display scale", "-", "Deterministic timeline: OFF"}));
    EXPECT_FALSE(rows[0].enabled);  // no Colony window yet
    EXPECT_EQ(ControlMenuModel::rows(1.0, 0, true, true)[7].title, "Deterministic timeline: ON");
    EXPECT_TRUE(ControlMenuModel::rows(1.0, 0, true, true)[0].enabled);

    std::vector<std::string> scaleTitles;
    for (const auto& row : rows[5].children)
        scaleTitles.push_back(row.kind == ControlMenuRow::Kind::separator ? "-" : row.title);
    EXPECT_EQ(scaleTitles, (std::vector<std::string>{"Scale 100%", "Scale 110%", "Scale 125%", "Scale 140%", "-",
                                                     "Auto (Recommended)"}));
    EXPECT_EQ(rows[5].children[1].scale, 1.1);
}

TEST(ControlMenuModelTest, ScaleRowsFollowThisRunAndAutoFollowsTheStoredPreference) {
    // No stored scale on a display of factor 2: this run is at 1.25, and Auto is ticked too.
    EXPECT_EQ(checkedTitles(ControlMenuModel::rows(1.25, 0, false, true)),
              (std::vector<std::string>{"Scale 125%", "Auto (Recommended)"}));
    // 1.1 from the environment with 1.4 stored.
    EXPECT_EQ(checkedTitles(ControlMenuModel::rows(1.1, 1.4, false, true)), (std::vector<std::string>{"Scale 110%"}));
    // A scale between the offered ones ticks none of them.
    EXPECT_EQ(checkedTitles(ControlMenuModel::rows(1.6, 1.6, false, true)), (std::vector<std::string>{}));
}

}  // namespace
}  // namespace tinkertent
