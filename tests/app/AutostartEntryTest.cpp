// The login entry: what the file says is what the switch shows, and the entry it writes starts the
// very program it names, whatever characters that program's path holds.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/AutostartEntry.h"
#include "app/Configuration.h"
#include "support/TempDir.h"
#include "support/Wait.h"
#include "support/XServer.h"

namespace tinkertent {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

TEST(AutostartEntryTest, TheSwitchShowsWhatTheFileSays) {
    TempDir dir;
    const AutostartEntry entry(dir / "autostart" / "tt.desktop", "/usr/bin/tinkertent");
    EXPECT_FALSE(entry.enabled());  // no file

    ASSERT_TRUE(entry.setEnabled(true));
    EXPECT_TRUE(entry.enabled());
    EXPECT_EQ(TempDir::readFile(entry.file()), *AutostartEntry::contents("/usr/bin/tinkertent"));

    const std::pair<const char*, bool> files[] = {
        {"[Desktop Entry]\nType=Application\nExec=/opt/other\n", true},  // written by hand: still on
        {"[Desktop Entry]\nExec=x\nHidden=true\n", false},
        {"[Desktop Entry]\r\nExec=x\r\nX-GNOME-Autostart-enabled=false\r\n", false},
        {"[Desktop Entry]\nExec=x\n[Other Group]\nHidden=true\n", true},  // another group's key
        {"not a desktop entry\n", false},
    };
    for (const auto& [text, on] : files) {
        TempDir::writeFile(entry.file(), text);
        EXPECT_EQ(entry.enabled(), on) << text;
    }

    // Off removes the file, and only that file; removing an absent one is no failure.
    TempDir::writeFile(dir / "autostart" / "other.desktop", "[Desktop Entry]\n");
    ASSERT_TRUE(entry.setEnabled(false));
    EXPECT_FALSE(fs::exists(entry.file()));
    EXPECT_TRUE(fs::exists(dir / "autostart" / "other.desktop"));
    EXPECT_TRUE(entry.setEnabled(false));
}

TEST(AutostartEntryTest, ThePathIsQuotedAsOneArgument) {
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/tinkertent", R"("/usr/bin/tinkertent")"},
        {"/opt/my apps/tinkertent", R"("/opt/my apps/tinkertent")"},
        {"/x/100%/t", R"("/x/100%%/t")"},
        {"/x/$HOME/t", R"("/x/\\$HOME/t")"},
        {"/x/a\"b/t", R"("/x/a\\"b/t")"},
        {"/x/a`b/t", R"("/x/a\\`b/t")"},
        {"/x/a\\b/t", R"("/x/a\\\\b/t")"},
    };
    for (const auto& [path, exec] : cases) EXPECT_EQ(AutostartEntry::execValue(path), exec) << path;

    for (const char* refused : {"tinkertent", "/x/a\nExec=evil/t", "/x/a\tb", "/x/\xff/t"}) {
        EXPECT_EQ(AutostartEntry::execValue(refused), std::nullopt) << refused;
        TempDir dir;
        EXPECT_FALSE(AutostartEntry(dir / "t.desktop", refused).setEnabled(true));
        EXPECT_FALSE(fs::exists(dir / "t.desktop"));
    }
}

// A launcher that reads desktop entries runs exactly the named program from the written entry,
// and the entry passes the desktop-entry checker.
TEST(AutostartEntryTest, ALauncherStartsTheNamedProgram) {
    TempDir dir;
    // (Not a "%": GLib looks the program up before it undoes the "%%", so no entry can name such a
    // path for its launchers; the table above holds the form the desktop-entry rules give.)
    const fs::path folder = dir / "odd $HOME `x` \"q\" 'a' \\b ;&|";
    fs::create_directories(folder);
    const fs::path program = folder / "tinkertent";
    const fs::path mark = dir / "started";
    TempDir::writeFile(program, "#!/bin/sh\nprintf '%s\\n' \"$0\" > '" + mark.string() + "'\n");
    ::chmod(program.c_str(), 0755);

    const AutostartEntry entry(dir / "autostart" / (APP_ID + ".desktop"), program);
    ASSERT_TRUE(entry.setEnabled(true));
    std::string report;
    EXPECT_EQ(testsupport::XServer::run({"desktop-file-validate", entry.file().string()}, &report), 0) << report;
    ASSERT_EQ(testsupport::XServer::run({"gio", "launch", entry.file().string()}), 0);

    (void)testsupport::waitUntil([&] { return !TempDir::readFile(mark).empty(); }, std::chrono::seconds(30),
                                 testsupport::Meanwhile::sleep);
    EXPECT_EQ(TempDir::readFile(mark), program.string() + "\n");
}

}  // namespace
}  // namespace tinkertent
