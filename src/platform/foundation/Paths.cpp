#include "Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "Files.h"

namespace tinkertent {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> processEnv(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr) return std::nullopt;
    return std::string(v);
}

// XDG folders must be absolute; anything else is ignored.
std::optional<fs::path> absoluteDir(const Paths::Environment& env, const char* name) {
    auto v = env(name);
    if (!v || v->empty() || (*v)[0] != '/') return std::nullopt;
    return fs::path(*v);
}

// XDG_DESKTOP_DIR from user-dirs.dirs: a line such as XDG_DESKTOP_DIR="$HOME/Desktop".
std::optional<fs::path> userDesktopDir(const fs::path& configHome, const fs::path& home) {
    // Read at start: a named pipe in its place must not hold it, nor a huge file.
    const auto text = readRegularFile(configHome / "user-dirs.dirs", 1 << 20);
    if (!text) return std::nullopt;
    std::istringstream in(*text);
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_DESKTOP_DIR=\"";
        if (line.rfind(key, 0) != 0) continue;
        const auto end = line.find('"', key.size());
        if (end == std::string::npos) return std::nullopt;
        std::string value = line.substr(key.size(), end - key.size());
        if (value.rfind("$HOME", 0) == 0) return home / fs::path(value.substr(5)).relative_path();
        if (!value.empty() && value[0] == '/') return fs::path(value);
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

Paths Paths::fromEnvironment(const Environment& given) {
    const Environment env = given ? given : Environment(processEnv);
    Paths p;
    if (auto h = absoluteDir(env, "HOME")) {
        p.home = *h;
    } else if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        p.home = pw->pw_dir;
    } else {
        p.home = "/";
    }
    const fs::path configHome = absoluteDir(env, "XDG_CONFIG_HOME").value_or(p.home / ".config");
    const fs::path dataHome = absoluteDir(env, "XDG_DATA_HOME").value_or(p.home / ".local" / "share");
    p.configDir = configHome / "tinkertent";
    p.dataDir = dataHome / "tinkertent";
    p.desktopDir = userDesktopDir(configHome, p.home).value_or(p.home / "Desktop");
    p.homeDataDir = p.home / ".tinkertent";
    p.tempDir = absoluteDir(env, "TMPDIR").value_or("/tmp");
    p.autostartDir = configHome / "autostart";
    return p;
}

const Paths& Paths::current() {
    static const Paths paths = fromEnvironment();
    return paths;
}

std::optional<fs::path> Paths::executable() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || !exe.is_absolute()) return std::nullopt;
    return exe;
}

std::optional<fs::path> Paths::executableDir() {
    auto exe = executable();
    if (!exe) return std::nullopt;
    return exe->parent_path();
}

std::string withHomeAsTilde(const std::string& text, const std::filesystem::path& home) {
    std::string folder = home.lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.size() < 2 || folder.front() != '/') return text;
    const auto inName = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-' || c == '/' ||
               static_cast<unsigned char>(c) >= 0x80;
    };
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at + 1)) {
        const std::size_t end = at + folder.size();
        if ((at > 0 && inName(text[at - 1])) || (end < text.size() && text[end] != '/')) continue;
        out.append(text, from, at - from).append("~");
        from = end;
        at = end - 1;
    }
    return out.append(text, from);
}

}  // namespace tinkertent
