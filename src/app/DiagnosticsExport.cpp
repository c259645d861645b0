#include "DiagnosticsExport.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

#include "Configuration.h"
#include "platform/foundation/ConsoleReporter.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/Text.h"
#include "troupe/surfaces/TroupeDiagnostics.h"
#include "troupe/surfaces/TroupeErrorCopy.h"

namespace tinkertent::DiagnosticsExport {
namespace {

namespace fs = std::filesystem;

// Stored values JSON cannot hold as they are: a date as its ISO text, bytes as their length,
// a non-finite number as null.
nlohmann::json jsonOf(const PrefValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, double>) {
                return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr);
            } else if constexpr (std::is_same_v<T, Date>) {
                return formatISO8601(v).value_or("");
            } else if constexpr (std::is_same_v<T, Bytes>) {
                return std::to_string(v.size()) + " bytes";
            } else if constexpr (std::is_same_v<T, PrefList>) {
                nlohmann::json list = nlohmann::json::array();
                for (const auto& item : v) list.push_back(jsonOf(item));
                return list;
            } else if constexpr (std::is_same_v<T, PrefMap>) {
                nlohmann::json map = nlohmann::json::object();
                for (const auto& [key, item] : v) map[key] = jsonOf(item);
                return map;
            } else {
                return v;
            }
        },
        value.v);
}

std::string hostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return "";
    return name;
}

void homeAsTildeIn(nlohmann::json& value, const std::filesystem::path& home) {
    if (value.is_string()) {
        value = withHomeAsTilde(value.get<std::string>(), home);
    } else if (value.is_structured()) {
        for (auto& item : value) homeAsTildeIn(item, home);
    }
}

struct utsname systemName() {
    struct utsname u {};
    ::uname(&u);
    return u;
}

}  // namespace

std::string document(const DiagnosticsRuntime& runtime, Date now, const fs::path& dataDir,
                     const SettingSources& sources) {
    nlohmann::json env = nlohmann::json::object();
    for (const char* name : {"TINKERTENT_UI_SCALE", "TINKERTENT_DETERMINISTIC_MODE", "TINKERTENT_TIMELINE_SEED"}) {
        const auto value = settings::envText(sources, name);
        if (value && !value->empty()) env[name] = *value;
    }
    const auto u = systemName();
    const auto arch = settings::envText(sources, "HOSTTYPE");
    // The home folder's path is the user's name: written as "~", here and in every text below.
    const auto homeText = settings::envText(sources, "HOME");
    const std::filesystem::path home =
        homeText && !homeText->empty() ? std::filesystem::path(*homeText) : Paths::current().home;
    std::string dir = dataDir.string();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();

    nlohmann::json settingsObject = nlohmann::json::object();
    for (const char* key : {"TinkertentDeterministicMode", "TinkertentDeterministicSeed", "TinkertentUIScale"}) {
        const auto stored = sources.preferences ? sources.preferences->object(key) : std::nullopt;
        settingsObject[key] = stored ? jsonOf(*stored) : nlohmann::json(nullptr);
    }

    nlohmann::json doc = {
        {"env", env},
        {"files", {{"dataDir", dir}}},
        {"generatedAtUtc", formatISO8601(now).value_or("")},
        {"platform",
         {
             // The shell's HOSTTYPE when exported, else the kernel's machine name.
             {"arch", arch && !arch->empty() ? *arch : std::string(u.machine[0] ? u.machine : "unknown")},
             {"host", hostName()},
             {"systemVersion", std::string(u.sysname) + " " + u.release + " (" + u.version + ")"},
         }},
        {"runtime",
         {
             {"deterministicMode", runtime.deterministicMode},
             {"deterministicSeed", runtime.deterministicSeed},
             {"uiScale", runtime.uiScale},
             {"viewHeight", runtime.viewHeight},
             {"viewWidth", runtime.viewWidth},
         }},
        {"settings", settingsObject},
        {"version", APP_VERSION},
    };
    if (runtime.troupeLastError) doc["runtime"]["troupeLastError"] = text::cleaned(*runtime.troupeLastError, 1000);
    // The code only: the database's own text (hosts, names, paths) stays on the console.
    if (runtime.troupeSyncProblem)
        doc["runtime"]["troupeSyncProblem"] =
            text::cleaned(TroupeErrorCopy::normalize(*runtime.troupeSyncProblem), 100);
    homeAsTildeIn(doc, home);
    // Text that is not valid UTF-8 (a host name, a stored value) is replaced, never fatal.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

Result<fs::path> write(const DiagnosticsRuntime& runtime, const Clock& clock, const fs::path& dataDir,
                       const SettingSources& sources, const ConsoleReporter& report) {
    std::error_code ec;
    const fs::path folder = fs::absolute(dataDir, ec) / "diagnostics";
    if (!ec) fs::create_directories(folder, ec);
    if (ec) {
        reportLine(report, ConsoleCategory::app, ConsoleLevel::warning,
                   "⚠️ Failed to create diagnostics directory: " + ec.message());
        return fail(ec.message());
    }
    const Date now = clock.now();
    const std::string stamp = formatDate(now, "yyyyMMdd-HHmmss", TimeZone::utc);
    fs::path file = folder / ("tktent-diagnostics-" + stamp + ".json");
    for (int n = 2; fs::exists(file, ec); ++n)
        file = folder / ("tktent-diagnostics-" + stamp + "-" + std::to_string(n) + ".json");

    const std::string text = document(runtime, now, dataDir, sources);
    const auto written = writeFileAtomically(file, text, 0600);
    if (!written) {
        reportLine(report, ConsoleCategory::app, ConsoleLevel::warning,
                   "⚠️ Failed to export diagnostics: " + written.error().message);
        return fail(written.error().message);
    }
    reportLine(report, ConsoleCategory::app, ConsoleLevel::info, "ℹ️ Diagnostics exported: " + file.string());
    return file;
}

}  // namespace tinkertent::DiagnosticsExport
