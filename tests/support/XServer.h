#pragma once
// A private X server (Xvfb) for tests of desktop behaviour: started on a free display number,
// DISPLAY pointed at it while the fixture lives, stopped at the end. `run` starts a helper
// program (xdotool, xprop, a window manager) against it and waits for its exit. Where a test
// switches the screen between modes through RandR, it is Xorg with the dummy video driver instead
// (Xvfb's screen has its one mode unless a test adds others).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tinkertent::testsupport {

class XServer {
public:
    XServer(int width = 1440, int height = 900) {
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        start({"Xvfb", "-displayfd", "9", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
    }

    struct Mode {
        int width;
        int height;
        // As RandR names it: "1920x1080".
        std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
    };
    // Xorg with the dummy video driver, its one output (DUMMY0) in the first of `modes` and
    // offering the others, on a configuration of its own in a temporary folder. It runs as root.
    explicit XServer(const std::vector<Mode>& modes) {
        char folder[] = "/tmp/tt-xorg-XXXXXX";
        if (::mkdtemp(folder) == nullptr || modes.empty()) return;
        folder_ = folder;
        int widest = 0;
        int tallest = 0;
        std::string lines;
        std::string names;
        for (const Mode& m : modes) {
            // Timings the monitor's ranges below take, at 60 Hz, with a blanking as wide as the
            // server asks of a monitor that says nothing of reduced blanking.
            const int across = m.width + 280;
            const int down = m.height + 45;
            const std::string name = "\"" + m.name() + "\"";
            lines += "    Modeline " + name + " " + std::to_string(across * down * 60 / 1000000.0) + " " +
                     std::to_string(m.width) + " " + std::to_string(m.width + 88) + " " +
                     std::to_string(m.width + 132) + " " + std::to_string(across) + " " + std::to_string(m.height) +
                     " " + std::to_string(m.height + 4) + " " + std::to_string(m.height + 9) + " " +
                     std::to_string(down) + " +hsync +vsync\n";
            names += " " + name;
            widest = std::max(widest, m.width);
            tallest = std::max(tallest, m.height);
        }
        std::ofstream(folder_ / "xorg.conf")
            << "Section \"ServerFlags\"\n    Option \"AutoAddDevices\" \"false\"\n"
            << "    Option \"AutoEnableDevices\" \"false\"\n    Option \"DontVTSwitch\" \"true\"\nEndSection\n"
            << "Section \"Device\"\n    Identifier \"card\"\n    Driver \"dummy\"\n    VideoRam "
            << (widest * tallest * 4 / 1024 + 4096) << "\nEndSection\n"
            << "Section \"Monitor\"\n    Identifier \"monitor\"\n    HorizSync 5.0-1000.0\n"
            << "    VertRefresh 5.0-200.0\n"
            << lines << "EndSection\n"
            << "Section \"Screen\"\n    Identifier \"screen\"\n    Device \"card\"\n    Monitor \"monitor\"\n"
            << "    DefaultDepth 24\n    SubSection \"Display\"\n        Depth 24\n        Modes" << names
            << "\n        Virtual " << widest << " " << tallest << "\n    EndSubSection\nEndSection\n";
        start({"Xorg", "-displayfd", "9", "-config", (folder_ / "xorg.conf").string(), "-logfile",
               (folder_ / "Xorg.log").string(), "-nolisten", "tcp", "-noreset", "-novtswitch", "-sharevts"});
    }

    ~XServer() {
        for (auto it = helpers_.rbegin(); it != helpers_.rend(); ++it) stop(*it);
        if (pid_ > 0) stop(pid_);
        if (previous_) ::setenv("DISPLAY", previous_->c_str(), 1);
        else ::unsetenv("DISPLAY");
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }

    bool ok() const { return !display_.empty(); }

    // Xvfb's one output ("screen") offers `modes` besides the one it started in, as a display's
    // settings list them; then `setMode` switches it, as they do.
    static bool addModes(const std::vector<Mode>& modes) {
        for (const Mode& m : modes) {
            const std::string w = std::to_string(m.width), h = std::to_string(m.height);
            if (run({"xrandr", "--newmode", m.name(), "60", w, std::to_string(m.width + 20),
                     std::to_string(m.width + 40), std::to_string(m.width + 60), h, std::to_string(m.height + 2),
                     std::to_string(m.height + 4), std::to_string(m.height + 6)}) != 0 ||
                run({"xrandr", "--addmode", "screen", m.name()}) != 0)
                return false;
        }
        return true;
    }
    static bool setMode(const Mode& m) { return run({"xrandr", "--output", "screen", "--mode", m.name()}) == 0; }
    const std::string& display() const { return display_; }

    // Runs a program to its end; its exit status, or -1.
    static int run(std::vector<std::string> args, std::string* output = nullptr) {
        int fds[2] = {-1, -1};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (output != nullptr && ::pipe2(fds, O_CLOEXEC) == 0) {
            posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        }
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (fds[1] >= 0) ::close(fds[1]);
        if (output != nullptr && fds[0] >= 0) {
            char buffer[4096];
            ssize_t n;
            while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) output->append(buffer, static_cast<size_t>(n));
            ::close(fds[0]);
        }
        if (spawned != 0) return -1;
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Starts a program that runs beside the server (a window manager), stopped with it or by
    // `stopHelper`; its process id, or -1.
    // Its output goes to `output` (by default nowhere).
    pid_t startHelper(std::vector<std::string> args, const std::string& output = "/dev/null") {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_APPEND, 0);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) helpers_.push_back(pid);
        else pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    // Starts a window manager (openbox unless another command is given) and waits (up to a minute)
    // until it manages windows: it has announced itself on the root window (before that, a new
    // window gets no focus and no window-manager states) and taken a window of the server's own
    // in hand. A window mapped in the moment after the announcement can go unmanaged for good
    // (openbox drops it while it finishes starting), so the probe is mapped again until the
    // manager takes it, then closed. True once it manages; otherwise what it wrote goes to
    // standard error, to say why.
    bool startWindowManager(std::vector<std::string> command = {"openbox"}) {
        char log[] = "/tmp/tt-openbox-XXXXXX";
        const int fd = ::mkstemp(log);
        if (fd < 0) return false;
        ::close(fd);
        const std::string logPath = log;
        const std::string name = command.front();
        const bool running = startHelper(std::move(command), logPath) >= 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        const auto before = [&] { return std::chrono::steady_clock::now() < deadline; };
        const auto says = [](std::vector<std::string> args, const char* part) {
            std::string out;
            run(std::move(args), &out);
            return out.find(part) != std::string::npos;
        };
        bool announced = false;
        while (running && !announced && before()) {
            announced = says({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, "window id");
            if (!announced) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        bool manages = false;
        if (announced) {
            const char* title = "tt-window-manager-probe";
            const pid_t probe = startHelper({"xmessage", "-title", title, "probe"});
            const auto probeWindow = [&] {
                std::string out;
                run({"xdotool", "search", "--name", std::string("^") + title + "$"}, &out);
                return out.substr(0, out.find('\n'));
            };
            for (int look = 0; probe > 0 && !manages && before(); ++look) {
                const std::string id = probeWindow();
                manages = !id.empty() && says({"xprop", "-id", id, "WM_STATE"}, "Normal");
                // Asked again now and then, as its first map may have gone unheard.
                if (!manages && !id.empty() && look % 20 == 19) run({"xdotool", "windowmap", id});
                if (!manages) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (probe > 0) stopHelper(probe);
            while (manages && !probeWindow().empty() && before()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        if (manages) {
            ::unlink(logPath.c_str());
            return true;
        }
        std::ifstream said(logPath);
        const std::string text((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
        std::fprintf(stderr, "%s did not %s within a minute; it wrote:\n%s\n", name.c_str(),
                     announced ? "manage a window" : "announce itself", text.empty() ? "(nothing)" : text.c_str());
        ::unlink(logPath.c_str());
        return false;
    }

    // Stops a helper this server started before the server itself ends.
    void stopHelper(pid_t pid) {
        for (auto it = helpers_.begin(); it != helpers_.end(); ++it) {
            if (*it != pid) continue;
            helpers_.erase(it);
            stop(pid);
            return;
        }
    }

private:
    // Starts the server; it writes its display number to descriptor 9 once it accepts clients.
    // Without -noreset it starts over each time its last client leaves, and a test that connects
    // again in that moment finds no server (or one without its extensions yet).
    void start(std::vector<std::string> args) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 9);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        std::string number;
        char c;
        while (pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty()) return;
        display_ = ":" + number;
        const char* old = std::getenv("DISPLAY");
        if (old != nullptr) previous_ = old;
        ::setenv("DISPLAY", display_.c_str(), 1);
    }

    static void stop(pid_t pid) {
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }

    pid_t pid_ = -1;
    std::string display_;
    std::optional<std::string> previous_;
    std::vector<pid_t> helpers_;
    std::filesystem::path folder_;  // Xorg's configuration and log
};

}  // namespace tinkertent::testsupport
