#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "platform/foundation/Paths.h"
#include "support/NamedPipe.h"
#include "support/TempDir.h"

using namespace tinkertent;
namespace fs = std::filesystem;

namespace {
Paths::Environment envOf(std::map<std::string, std::string> values) {
    return [values](const char* name) -> std::optional<std::string> {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}
}  // namespace

TEST(Paths, FollowTheXdgFolders) {
    const Paths p = Paths::fromEnvironment(envOf({{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/data"}}));
    EXPECT_EQ(p.configDir, fs::path("/home/ann/.config/tinkertent"));
    EXPECT_EQ(p.dataDir, fs::path("/data/tinkertent"));
    EXPECT_EQ(p.homeDataDir, fs::path("/home/ann/.tinkertent"));
    EXPECT_EQ(p.desktopDir, fs::path("/home/ann/Desktop"));
    EXPECT_EQ(p.tempDir, fs::path("/tmp"));
    EXPECT_EQ(p.autostartDir, fs::path("/home/ann/.config/autostart"));
    // Relative XDG values are ignored.
    EXPECT_EQ(Paths::fromEnvironment(envOf({{"HOME", "/h"}, {"XDG_CONFIG_HOME", "rel"}})).configDir,
              fs::path("/h/.config/tinkertent"));
}

TEST(Paths, DesktopComesFromUserDirs) {
    const fs::path config = fs::temp_directory_path() / ("tt-paths-" + std::to_string(::getpid()));
    fs::create_directories(config);
    std::ofstream(config / "user-dirs.dirs") << "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
    const Paths p = Paths::fromEnvironment(envOf({{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", config.string()}}));
    EXPECT_EQ(p.desktopDir, fs::path("/home/ann/Schreibtisch"));
    EXPECT_EQ(p.configDir, config / "tinkertent");
    fs::remove_all(config);
}

// A named pipe in place of user-dirs.dirs, read as the program starts, is not waited on: the
// Desktop is the default one.
TEST(Paths, ANamedPipeInPlaceOfUserDirsIsNotWaitedOn) {
    testsupport::TempDir config;
    testsupport::NamedPipe pipe(config / "user-dirs.dirs");
    ASSERT_TRUE(pipe.ok());
    std::optional<Paths> p;
    EXPECT_TRUE(pipe.endsWithoutWaiting([&] {
        p = Paths::fromEnvironment(envOf({{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", config.path().string()}}));
    }));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->desktopDir, fs::path("/home/ann/Desktop"));
}
