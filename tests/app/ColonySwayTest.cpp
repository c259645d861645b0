// The Colony on a tiling Wayland compositor (a private headless sway), the program a native client
// of it or on its XWayland: opened beside two tiled windows, it floats whole, at least its least
// size, where a tile a third of the output wide would cut its contents; and natively it can still
// be resized.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "DesktopProgram.h"
#include "support/Sway.h"
#include "support/TempDir.h"

namespace tinkertent {
namespace {

using testsupport::Meanwhile;
using testsupport::Program;
using testsupport::readFile;
using testsupport::Sway;
using testsupport::waitUntil;
using namespace std::chrono_literals;

// The node of sway's tree named so, or none.
std::optional<QJsonObject> swayNode(const std::string& name) {
    std::optional<QJsonObject> found;
    const std::function<void(const QJsonObject&)> walk = [&](const QJsonObject& node) {
        if (node["name"].toString().toStdString() == name) found = node;
        for (const char* children : {"nodes", "floating_nodes"})
            for (const auto& child : node[children].toArray()) walk(child.toObject());
    };
    walk(QJsonDocument::fromJson(QByteArray::fromStdString(Sway::tree())).object());
    return found;
}

class ColonySwayTest : public ::testing::TestWithParam<bool> {};

TEST_P(ColonySwayTest, BesideTwoTiledWindowsTheColonyFloatsWhole) {
    const bool native = GetParam();
    Sway sway;
    ASSERT_TRUE(sway.ok()) << sway.log();
    for (int i = 0; i < 2; ++i) ASSERT_EQ(testsupport::XServer::run({"swaymsg", "exec", "xev"}), 0);
    ASSERT_TRUE(waitUntil(
        [] {
            const auto names = Sway::windows().names;
            return std::count(names.begin(), names.end(), "Event Tester") == 2;
        },
        60s, Meanwhile::sleep))
        << Sway::tree();

    testsupport::TempDir home;
    testsupport::Launch launch{.variables = {std::string("WAYLAND_DISPLAY=") + std::getenv("WAYLAND_DISPLAY")}};
    if (native) {
        launch.withoutVariables = {"QT_QPA_PLATFORM"};
        launch.variables.push_back("QT_QPA_PLATFORM=wayland");
    }
    Program program(home, home / "out.txt", launch);
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(waitUntil([&] { return readFile(home / "out.txt").find("layer surface") != std::string::npos; }, 60s,
                          Meanwhile::sleep))
        << readFile(home / "out.txt");
    // A second start opens the running copy's Colony.
    Program second(home, home / "second.txt", launch);
    EXPECT_EQ(second.waitForExit(), 0) << readFile(home / "second.txt");

    std::optional<QJsonObject> colony;
    ASSERT_TRUE(waitUntil([&] { return (colony = swayNode("Tinkertent Colony")).has_value(); }, 60s, Meanwhile::sleep))
        << readFile(home / "out.txt") << Sway::tree();
    EXPECT_EQ((*colony)["type"].toString().toStdString(), "floating_con") << Sway::tree();
    // The window's least size: a third of the output's 1280 points would be less.
    const QJsonObject rect = (*colony)["rect"].toObject();
    EXPECT_GE(rect["width"].toInt(), 640) << Sway::tree();
    EXPECT_GE(rect["height"].toInt(), 360) << Sway::tree();
    // Kept for a person to look at.
    testsupport::XServer::run(
        {"grim", (std::filesystem::temp_directory_path() /
                  (std::string("tinkertent-colony-sway-") + (native ? "native" : "xwayland") + ".png"))
                     .string()});

    // Natively, where it maps at a fixed size, it has its limits back: made wider than it opened,
    // as the user may make it, the window draws its face across the new width (a window held to
    // its old size leaves the new part empty, and sway takes it back to that size).
    if (!native) return;
    const int wider = rect["width"].toInt() + 150;
    ASSERT_EQ(testsupport::XServer::run({"swaymsg", "[title=\"^Tinkertent Colony$\"]", "resize", "set", "width",
                                         std::to_string(wider), "px"}),
              0);
    const auto shot = std::filesystem::temp_directory_path() / "tinkertent-colony-sway-wider.png";
    EXPECT_TRUE(waitUntil(
        [&] {
            colony = swayNode("Tinkertent Colony");
            if (!colony || testsupport::XServer::run({"grim", shot.string()}) != 0) return false;
            const QJsonObject now = (*colony)["rect"].toObject();
            const QImage image(QString::fromStdString(shot.string()));
            // Beside the title, at the middle and near the right end of the new width.
            const int y = now["y"].toInt() + 20;
            const QColor face = image.pixelColor(now["x"].toInt() + now["width"].toInt() / 2, y);
            return now["width"].toInt() >= wider - 10 &&
                   image.pixelColor(now["x"].toInt() + now["width"].toInt() - 20, y) == face;
        },
        60s, Meanwhile::sleep))
        << Sway::tree();
}

INSTANTIATE_TEST_SUITE_P(NativelyAndOnXWayland, ColonySwayTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Native" : "XWayland"; });

}  // namespace
}  // namespace tinkertent
