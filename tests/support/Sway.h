#pragma once
// A private headless sway (wlroots' headless backend, the pixman renderer, no input devices) with
// XWayland, for tests of the program on a Wayland desktop. sway refuses to run as root: when the
// tests do, it runs as `nobody` in a runtime folder of its own, and root is let onto its XWayland
// (xhost). Its one output is kWidth × kHeight points at `scale` pixels a point (a `grim` shot has
// that many pixels a point); or it has the outputs asked for, HEADLESS-1, HEADLESS-2 … side by
// side from the left, one of them focused at start; or it runs nested in another such sway, its
// outputs that one's windows. While the object lives, WAYLAND_DISPLAY (a full path), DISPLAY and
// SWAYSOCK point at it; `ok()` says whether it came up within the deadline. `windows()` reads what
// sway manages.
// Meanwhile the toolkit's Wayland clients (the test's own, and the programs it starts) draw only in
// shared memory, as sway's pixman renderer does: left to itself the toolkit loads whatever EGL
// driver is installed (Mesa's software one on a desktop machine), whose leaks and timing would be a
// test's. It says once at start that it has no buffer integration called "none".

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"  // writeFile
#include "support/XServer.h"

extern char** environ;

namespace tinkertent::testsupport {

class Sway {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;
    static constexpr const char* kBackground = "#204060";

    // An output of `width` × `height` pixels at `scale` pixels a point.
    struct Output {
        int width = kWidth;
        int height = kHeight;
        int scale = 1;
    };

    explicit Sway(int scale = 1) : Sway({Output{.width = kWidth * scale, .height = kHeight * scale, .scale = scale}}) {}

    Sway(const std::vector<Output>& outputs, std::size_t focused = 0) {
        std::string lines;
        int x = 0;
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            const Output& o = outputs[i];
            lines += "output " + outputName(i) + " resolution " + std::to_string(o.width) + "x" +
                     std::to_string(o.height) + " position " + std::to_string(x) + " 0 scale " +
                     std::to_string(o.scale) + " bg " + kBackground + " solid_color\n";
            x += o.width / o.scale;
        }
        lines += "focus output " + outputName(focused) + "\n";
        start(lines, {"WLR_BACKENDS=headless", "WLR_HEADLESS_OUTPUTS=" + std::to_string(outputs.size())});
    }

    // A sway nested in `parent` (its Wayland backend): each of its `outputs`, WL-1, WL-2 …, is a
    // window of the parent's, as large as the parent tiles it (side by side across the parent's
    // output); closing that window destroys the output, as unplugging a screen does. The first
    // has the focus at start.
    struct Nested {
        std::size_t outputs = 2;
    };
    Sway(const Sway& parent, Nested nested) {
        if (!parent.ok()) return;
        start(std::string("output * bg ") + kBackground + " solid_color\n",
              {"WLR_BACKENDS=wayland", "WLR_WL_OUTPUTS=" + std::to_string(nested.outputs),
               "WAYLAND_DISPLAY=" + parent.wayland_.string()});
    }

    ~Sway() {
        for (const auto& [name, value] : previous_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            for (int i = 0; i < 200 && ::waitpid(pid_, nullptr, WNOHANG) != pid_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        if (!runtime_.empty()) std::filesystem::remove_all(runtime_, ec);
    }

    bool ok() const { return up_; }
    // Whether it still runs (it may have crashed).
    bool running() {
        if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
        return pid_ > 0;
    }
    // Its IPC socket, for `swaymsg -s` (SWAYSOCK names the innermost sway's).
    const std::filesystem::path& ipc() const { return ipc_; }

    // The name sway gives the output made `index`th (from 0).
    static std::string outputName(std::size_t index) { return "HEADLESS-" + std::to_string(index + 1); }
    // The name a nested sway gives its output made `index`th, and the title of the parent's window
    // that shows it.
    static std::string nestedOutputName(std::size_t index) { return "WL-" + std::to_string(index + 1); }
    static std::string nestedOutputTitle(std::size_t index) { return "wlroots - " + nestedOutputName(index); }

    // The window tree as sway gives it.
    static std::string tree() {
        std::string out;
        XServer::run({"swaymsg", "-t", "get_tree"}, &out);
        return out;
    }
    // The names of the windows sway manages (tiled or floating), and which one has the focus.
    struct Windows {
        std::vector<std::string> names;
        std::string focused;

        bool has(const std::string& name) const { return std::find(names.begin(), names.end(), name) != names.end(); }
    };
    static Windows windows() {
        Windows found;
        const std::function<void(const QJsonObject&)> walk = [&](const QJsonObject& node) {
            const std::string type = node["type"].toString().toStdString();
            const std::string name = node["name"].toString().toStdString();
            if (type == "con" || type == "floating_con") {
                found.names.push_back(name);
                if (node["focused"].toBool()) found.focused = name;
            }
            for (const char* children : {"nodes", "floating_nodes"})
                for (const auto& child : node[children].toArray()) walk(child.toObject());
        };
        walk(QJsonDocument::fromJson(QByteArray::fromStdString(tree())).object());
        return found;
    }

    // What sway said, for a failure's message.
    std::string log() const {
        std::ifstream in(runtime_ / "sway.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    // Starts sway with `outputLines` of configuration and the backend's `backend` variables; up
    // once its sockets and its XWayland are there.
    void start(const std::string& outputLines, const std::vector<std::string>& backend) {
        namespace fs = std::filesystem;
        const bool root = ::geteuid() == 0;
        // Short: a socket's path has room for about a hundred characters.
        char folder[] = "/tmp/sway-XXXXXX";
        if (::mkdtemp(folder) == nullptr) return;
        runtime_ = folder;
        if (root && ::chown(runtime_.c_str(), 65534, 65534) != 0) return;
        const fs::path config = runtime_ / "config";
        TempDir::writeFile(config, "xwayland force\n" + outputLines + "default_border none\n" +
                                       "exec sh -c 'echo \"$DISPLAY\" > \"$XDG_RUNTIME_DIR/display.tmp\" && mv "
                                       "\"$XDG_RUNTIME_DIR/display.tmp\" \"$XDG_RUNTIME_DIR/display\"'\n");
        std::vector<std::string> args;
        if (root) args = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        for (const char* a : {"sway", "-c"}) args.emplace_back(a);
        args.push_back(config.string());
        std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + runtime_.string(), "HOME=" + runtime_.string(),
                                        "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman", "PATH=/usr/bin:/bin"};
        env.insert(env.end(), backend.begin(), backend.end());
        pid_ = spawn(args, env, runtime_ / "sway.log");
        if (pid_ <= 0) return;

        // Up once its sockets are there and its XWayland has a display.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::string display;
        while (std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            for (const auto& entry : fs::directory_iterator(runtime_)) {
                const std::string name = entry.path().filename().string();
                if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos) wayland_ = entry.path();
                if (name.rfind("sway-ipc", 0) == 0) ipc_ = entry.path();
            }
            std::ifstream in(runtime_ / "display");
            if (in) std::getline(in, display);
            if (!wayland_.empty() && !ipc_.empty() && !display.empty()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (wayland_.empty() || ipc_.empty() || display.empty()) return;
        display_ = display;
        for (const auto& [name, value] : {std::pair{"WAYLAND_DISPLAY", wayland_.string()},
                                          std::pair{"DISPLAY", display_}, std::pair{"SWAYSOCK", ipc_.string()},
                                          std::pair{"QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", std::string("none")}}) {
            if (const char* old = std::getenv(name)) previous_.emplace_back(name, old);
            else previous_.emplace_back(name, std::nullopt);
            ::setenv(name, value.c_str(), 1);
        }
        // XWayland accepts its own user; root is let on too.
        while (std::chrono::steady_clock::now() < deadline) {
            int status = -1;
            if (root) {
                const pid_t xhost = spawn(
                    {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "xhost", "+si:localuser:root"},
                    {"DISPLAY=" + display_, "PATH=/usr/bin:/bin"}, runtime_ / "xhost.log");
                if (xhost > 0) ::waitpid(xhost, &status, 0);
            } else {
                status = 0;
            }
            if (status == 0 && XServer::run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}) == 0) {
                up_ = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    static pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                       const std::filesystem::path& output) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<std::string> a = args, e = env;
        std::vector<char*> argv, envp;
        for (auto& s : a) argv.push_back(s.data());
        argv.push_back(nullptr);
        for (auto& s : e) envp.push_back(s.data());
        envp.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    std::filesystem::path runtime_;
    pid_t pid_ = -1;
    std::filesystem::path wayland_;
    std::filesystem::path ipc_;
    std::string display_;
    bool up_ = false;
    std::vector<std::pair<std::string, std::optional<std::string>>> previous_;
};

}  // namespace tinkertent::testsupport
