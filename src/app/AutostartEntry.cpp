#include "AutostartEntry.h"

#include <fstream>

#include "Configuration.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Text.h"

namespace tinkertent {
namespace {

namespace fs = std::filesystem;

// The value of `key` in the [Desktop Entry] group, when the file has that group.
struct EntryKeys {
    bool isEntry = false;
    std::optional<std::string> hidden;
    std::optional<std::string> sessionEnabled;
};

EntryKeys readKeys(const fs::path& file) {
    EntryKeys keys;
    std::ifstream in(file);
    std::string line;
    bool inEntry = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with('[')) {
            inEntry = line == "[Desktop Entry]";
            keys.isEntry = keys.isEntry || inEntry;
            continue;
        }
        if (!inEntry) continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = text::trimmed(line.substr(0, equals));
        const std::string value = text::trimmed(line.substr(equals + 1));
        if (key == "Hidden") keys.hidden = value;
        if (key == "X-GNOME-Autostart-enabled") keys.sessionEnabled = value;
    }
    return keys;
}

}  // namespace

AutostartEntry::AutostartEntry(fs::path file, fs::path executable)
    : file_(std::move(file)), executable_(std::move(executable)) {}

std::optional<AutostartEntry> AutostartEntry::forThisProgram() {
    auto exe = Paths::executable();
    if (!exe) return std::nullopt;
    return AutostartEntry(Paths::current().autostartDir / (APP_ID + ".desktop"), std::move(*exe));
}

bool AutostartEntry::enabled() const {
    std::error_code ec;
    if (!fs::is_regular_file(file_, ec)) return false;
    const EntryKeys keys = readKeys(file_);
    return keys.isEntry && keys.hidden != "true" && keys.sessionEnabled != "false";
}

Status<> AutostartEntry::setEnabled(bool on) const {
    std::error_code ec;
    if (!on) {
        if (!fs::remove(file_, ec) && ec) return fail(describeErrno("could not remove " + file_.string(), ec.value()));
        return Ok{};
    }
    const auto text = contents(executable_);
    if (!text) return fail("the program's path cannot be written into a login entry: " + executable_.string());
    fs::create_directories(file_.parent_path(), ec);
    if (ec) return fail(describeErrno("could not make " + file_.parent_path().string(), ec.value()));
    return writeFileAtomically(file_, *text, 0644);
}

std::optional<std::string> AutostartEntry::execValue(const fs::path& executable) {
    // A desktop entry is UTF-8 text.
    if (!executable.is_absolute() || !text::isValidUtf8(executable.string())) return std::nullopt;
    // Quoted as one argument: inside the quotes ", `, $ and \ take a backslash; % is doubled so it
    // is no field code. The value is then escaped as every desktop-entry string is, which doubles
    // each backslash again.
    std::string quoted = "\"";
    for (const char c : executable.string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return std::nullopt;
        std::string piece(1, c);
        if (c == '"' || c == '`' || c == '$' || c == '\\') piece.insert(0, 1, '\\');
        else if (c == '%') piece = "%%";
        for (const char p : piece) quoted += p == '\\' ? std::string("\\\\") : std::string(1, p);
    }
    return quoted + "\"";
}

std::optional<std::string> AutostartEntry::contents(const fs::path& executable) {
    const auto exec = execValue(executable);
    if (!exec) return std::nullopt;
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tinkertent\n"
           "Comment=A tiny flea circus along the bottom of the screen\n"
           "Exec=" +
           *exec +
           "\n"
           "Icon=" +
           APP_ID +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

}  // namespace tinkertent
