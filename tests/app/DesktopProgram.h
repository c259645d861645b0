#pragma once
// The real program run by a desktop test: its own XDG folders, the X11 platform plugin, its output
// in a file; and the small helpers such tests share (reading a file, a helper's output).

#include <QRect>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/Wait.h"
#include "support/XServer.h"

extern char** environ;

namespace tinkertent::testsupport {

using namespace std::chrono_literals;

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string output(std::vector<std::string> args) {
    std::string out;
    XServer::run(std::move(args), &out);
    return out;
}

// Where a window is on the screen, the window manager's frame included, as xwininfo and the
// frame's extents say.
inline QRect framedRect(const std::string& id) {
    const std::string info = output({"xwininfo", "-id", id});
    const auto value = [&](const std::string& label) {
        const auto at = info.find(label + ":");
        return at == std::string::npos ? -99999 : std::stoi(info.substr(at + label.size() + 1));
    };
    QRect rect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"));
    // _NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom
    const std::string extents = output({"xprop", "-id", id, "_NET_FRAME_EXTENTS"});
    int left = 0, right = 0, top = 0, bottom = 0;
    if (const auto at = extents.find(" = "); at != std::string::npos)
        std::sscanf(extents.c_str() + at + 3, "%d, %d, %d, %d", &left, &right, &top, &bottom);
    return rect.adjusted(-left, -top, right, bottom);
}

// The first visible window whose name matches the pattern ("" when none).
inline std::string windowNamed(const std::string& namePattern) {
    const std::string ids = output({"xdotool", "search", "--onlyvisible", "--name", namePattern});
    return ids.substr(0, ids.find('\n'));
}

// The whole X screen kept as tinkertent-<name>.png in the temporary folder, to look at.
inline void keepScreenshot(const std::string& name) {
    XServer::run({"import", "-window", "root",
                  (std::filesystem::temp_directory_path() / ("tinkertent-" + name + ".png")).string()});
}

// A rectangle as X11 geometry reads: 800x600+10+20.
inline std::string describe(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
           std::to_string(r.y());
}

// How the program is started: which executable, with what arguments, and which variables of the
// test's environment it does not get (DISPLAY, to start it without a display; QT_QPA_PLATFORM,
// otherwise set to the X11 plugin, to leave the choice to the program).
struct Launch {
    std::string binary = TT_APP_BINARY;
    std::vector<std::string> arguments{};
    std::vector<std::string> withoutVariables{};
    std::vector<std::string> variables{};  // "NAME=value", added after those left out
    std::string errors{};                  // a file for standard error; empty: with standard output
};

// The program with its own folders; its output goes to a file (standard error too, unless the
// launch gives it one of its own).
class Program {
public:
    // A Wayland session's WAYLAND_DISPLAY is never inherited (a test gives one as a variable).
    Program(const testsupport::TempDir& home, const std::filesystem::path& output, Launch launch = {}) {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("HOME=", 0) == 0 || entry.rfind("XDG_", 0) == 0 ||
                entry.rfind("QT_QPA_PLATFORM=", 0) == 0 || entry.rfind("TINKERTENT_", 0) == 0 ||
                entry.rfind("ASAN_OPTIONS=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0)
                continue;
            bool dropped = false;
            for (const auto& name : launch.withoutVariables) dropped = dropped || entry.rfind(name + "=", 0) == 0;
            if (!dropped) env.push_back(entry);
        }
        std::filesystem::create_directories(home / "run");
        std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
        // A home of its own: the chapter saved on quit goes to its Desktop, never the user's, and
        // a chapter left there on an earlier day cannot raise yesterday's banner over the test.
        env.push_back("HOME=" + home.path().string());
        env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
        env.push_back("XDG_DATA_HOME=" + (home / "data").string());
        env.push_back("XDG_RUNTIME_DIR=" + (home / "run").string());
        const auto& without = launch.withoutVariables;
        if (std::find(without.begin(), without.end(), "QT_QPA_PLATFORM") == without.end()) {
            env.push_back("QT_QPA_PLATFORM=xcb");
        }
        env.push_back("ASAN_OPTIONS=detect_leaks=0");  // the toolkit's own caches outlive main
        env.insert(env.end(), launch.variables.begin(), launch.variables.end());
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (launch.errors.empty()) {
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        } else {
            posix_spawn_file_actions_addopen(&actions, 2, launch.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        }
        std::vector<char*> argv = {launch.binary.data()};
        for (auto& a : launch.arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, launch.binary.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Program() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Kills it at once, as a crash would, and waits for it.
    void kill() {
        if (pid_ <= 0 || exited_) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        exited_ = true;
    }
    // The exit status once the program has ended within the deadline; -1 otherwise, or when a
    // signal ended it.
    int waitForExit(std::chrono::seconds limit = 60s) {
        int status = 0;
        const bool done = waitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, limit, Meanwhile::sleep);
        if (!done) return -1;
        exited_ = true;
        signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The signal that ended the program (an abort, a crash), or 0.
    int signal() const { return signal_; }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int signal_ = 0;
};

// The menus of the program's that show: its visible windows that are transient for another and
// no notice (a toast can come up meanwhile).
inline std::set<std::string> shownMenus() {
    std::istringstream ids(output({"xdotool", "search", "--onlyvisible", "--class", "tinkertent"}));
    std::set<std::string> menus;
    for (std::string id; ids >> id;) {
        const std::string kind = output({"xprop", "-id", id, "WM_TRANSIENT_FOR", "_NET_WM_WINDOW_TYPE"});
        if (kind.find("window id") != std::string::npos && kind.find("NOTIFICATION") == std::string::npos)
            menus.insert(id);
    }
    return menus;
}

// Clicks at (`x`, `y`) with `button` until a menu or popup of the program's comes up (a click the
// program missed is made again); its window, or "" when none came.
inline std::string openByClick(int x, int y, int button) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto before = shownMenus();
        XServer::run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", std::to_string(button)});
        std::string menu;
        const auto opened = [&] {
            for (const auto& id : shownMenus())
                if (!before.contains(id)) menu = id;
            return !menu.empty();
        };
        if (waitUntil(opened, std::chrono::seconds(20), Meanwhile::sleep)) return menu;
    }
    return "";
}

// Right-clicks the strip's close button at (`x`, `y`) until its control menu is up; the menu's
// window, or "" when it never came.
inline std::string openControlMenu(int x, int y) { return openByClick(x, y, 3); }

// Opens the strip's control menu from its close button at (`x`, `y`) and types `keys` into the
// menu's own window: keys typed at the keyboard before the menu has taken it would go by on a busy
// machine, and one lost arrow chooses another row. True when `done` follows.
inline bool chooseFromControlMenu(int x, int y, const std::vector<std::string>& keys,
                                  const std::function<bool()>& done) {
    const std::string menu = openControlMenu(x, y);
    if (menu.empty()) return false;
    std::vector<std::string> typing = {"xdotool", "key", "--window", menu, "--delay", "80"};
    typing.insert(typing.end(), keys.begin(), keys.end());
    // The last key's release can find the menu gone: what counts is what the choice did.
    XServer::run(typing);
    return waitUntil(done, std::chrono::seconds(30), Meanwhile::sleep);
}

// The strip window: the one named "Tinkertent" that is marked as a dock.
inline std::string stripWindowId() {
    std::istringstream ids(output({"xdotool", "search", "--name", "^Tinkertent$"}));
    std::string id;
    while (ids >> id) {
        if (output({"xprop", "-id", id, "_NET_WM_WINDOW_TYPE"}).find("_NET_WM_WINDOW_TYPE_DOCK") != std::string::npos)
            return id;
    }
    return "";
}

}  // namespace tinkertent::testsupport
