// The program on a Wayland desktop whose compositor offers the layer shell: a private headless
// sway with XWayland. The strip is a layer surface at the bottom of the output (no tiled window of
// its own), drawn there with the sky see-through; a click on the sky reaches the window beneath, a
// click on a flea is the strip's, a click-through panel takes no focus, and the close button quits.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DesktopProgram.h"
#include "support/Sway.h"
#include "support/TempDir.h"
#include "support/VirtualPointer.h"

namespace tinkertent {
namespace {

using testsupport::Program;
using testsupport::readFile;
using testsupport::Sway;
using testsupport::waitFor;
using testsupport::XServer;
namespace fs = std::filesystem;

// The output as the compositor shows it.
QImage screen(const fs::path& file) {
    if (XServer::run({"grim", file.string()}) != 0) return {};
    return QImage(QString::fromStdString(file.string()));
}

TEST(SwayDesktopTest, TheStripIsALayerSurfaceThatLetsTheSkysClicksThroughAndTakesNoFocus) {
    Sway sway;
    ASSERT_TRUE(sway.ok()) << sway.log();
    // The seat's pointer, made before anything is shown: clicks from a pointer the compositor has
    // only just taken on can go astray.
    testsupport::VirtualPointer pointer(Sway::kWidth, Sway::kHeight);
    ASSERT_TRUE(pointer.ok());
    ASSERT_TRUE(pointer.moveTo(Sway::kWidth / 2, Sway::kHeight / 2));
    testsupport::TempDir home;
    const fs::path log = home / "out.txt";
    Program program(home, log, {.variables = {std::string("WAYLAND_DISPLAY=") + std::getenv("WAYLAND_DISPLAY")}});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(waitFor([&] { return readFile(log).find("layer surface") != std::string::npos; })) << readFile(log);

    // 150 points high, 80 above the bottom edge, across the whole output.
    constexpr int top = Sway::kHeight - 80 - 150;
    const QColor background(Sway::kBackground);
    QImage shot;
    // The ground, drawn along the strip's bottom.
    ASSERT_TRUE(waitFor([&] {
        shot = screen(home / "sway.png");
        return !shot.isNull() && shot.pixelColor(Sway::kWidth / 2, top + 145) != background;
    })) << readFile(log);
    shot.save(QString::fromStdString((fs::temp_directory_path() / "tinkertent-sway.png").string()));
    int clearSky = 0, clearTop = 0;
    for (const int x : {150, 380, 900, 1000, 1100}) {
        clearSky += shot.pixelColor(x, top + 30) == background;
        clearTop += shot.pixelColor(x, 20) == background && shot.pixelColor(x, 140) == background;
    }
    EXPECT_GE(clearSky, 4) << "the sky shows the desktop through it";
    EXPECT_EQ(clearTop, 5) << "nothing of the stage at the top of the output";
    EXPECT_FALSE(Sway::windows().has("Tinkertent")) << "no window of the strip's own:\n" << Sway::tree();

    // Beneath the strip: an X11 window that sway tiles over the whole output and focuses.
    const pid_t beneath = [&] {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (home / "xev.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> args = {"xev", "-event", "mouse"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        posix_spawnp(&pid, "xev", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }();
    ASSERT_GT(beneath, 0);
    ASSERT_TRUE(waitFor([&] { return Sway::windows().focused == "Event Tester"; })) << Sway::tree();

    const auto count = [&](const std::string& event) {
        const std::string events = readFile(home / "xev.txt");
        std::size_t n = 0;
        for (std::size_t at = 0; (at = events.find(event, at)) != std::string::npos; ++at) ++n;
        return n;
    };
    const auto presses = [&] { return count("ButtonPress"); };

    // The sky: the pointer there is over the window beneath (sway is done placing it once that
    // window hears the pointer move), and that window gets the click.
    ASSERT_TRUE(waitFor([&] {
        const std::size_t before = count("MotionNotify");
        return pointer.moveTo(380, top + 30 + static_cast<int>(before % 2)) &&
               waitFor([&] { return count("MotionNotify") > before; }, std::chrono::seconds(1));
    })) << readFile(home / "xev.txt");
    ASSERT_TRUE(pointer.click(380, top + 30));
    EXPECT_TRUE(waitFor([&] { return presses() == 1; })) << readFile(home / "xev.txt");

    // Pip the strongman (42 % across, 12 points above the ground): the strip's own click; the
    // window beneath sees the pointer leave for the strip.
    const std::size_t left = count("LeaveNotify");
    ASSERT_TRUE(pointer.moveTo(Sway::kWidth * 42 / 100, top + 135 - 12));
    ASSERT_TRUE(waitFor([&] { return count("LeaveNotify") > left; })) << readFile(home / "xev.txt");
    // The pointer over the strip spotlights the flea beneath it (the X server cannot see it there).
    EXPECT_TRUE(waitFor([&] { return readFile(log).find("🪄 Agent · ✨ Pip") != std::string::npos; }))
        << readFile(log);
    ASSERT_TRUE(pointer.click(Sway::kWidth * 42 / 100, top + 135 - 12));
    EXPECT_TRUE(waitFor([&] { return readFile(log).find("🖱️ Local click detected") != std::string::npos; }))
        << readFile(log);
    EXPECT_EQ(presses(), 1u);

    // A click-through panel (the drag-down log, Super+Shift+L) shows without taking the focus.
    ASSERT_EQ(XServer::run({"xdotool", "key", "super+shift+l"}), 0);
    ASSERT_TRUE(waitFor([] {
        return XServer::run({"xdotool", "search", "--name", "^Latest thoughts$"}) == 0;
    })) << readFile(log);
    EXPECT_EQ(Sway::windows().focused, "Event Tester") << Sway::tree();
    EXPECT_FALSE(Sway::windows().has("Latest thoughts")) << "not a window sway manages";

    // The close button, in the strip's top-right corner, quits.
    ASSERT_TRUE(pointer.click(Sway::kWidth - 10 - 11, top + 6 + 11));
    EXPECT_EQ(program.waitForExit(), 0) << readFile(log);
    ::kill(beneath, SIGTERM);
    ::waitpid(beneath, nullptr, 0);
}

}  // namespace
}  // namespace tinkertent
