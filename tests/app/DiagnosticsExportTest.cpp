#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/DiagnosticsExport.h"
#include "platform/foundation/Clock.h"
#include "support/TempDir.h"
#include "support/TempPreferences.h"

namespace tinkertent {
namespace {

struct Fixture {
    std::map<std::string, std::string> env{{"HOME", "/home/nobody-in-these-tests"}};
    testsupport::TempPreferences prefs;
    testsupport::TempDir data;
    ManualClock clock{*parseISO8601("2026-12-13T09:45:07Z")};

    SettingSources sources() {
        return {.environment = [this](const char* name) -> std::optional<std::string> {
                    auto it = env.find(name);
                    return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
                },
                .preferences = &*prefs};
    }
};

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

nlohmann::json readJson(const std::filesystem::path& file) { return nlohmann::json::parse(readFile(file)); }

TEST(DiagnosticsExportTest, FreshInstallGivesNullSettingsAndAnEmptyEnvironment) {
    Fixture f;
    const auto file = DiagnosticsExport::write({.uiScale = 1.25}, f.clock, f.data.path() / ".tinkertent", f.sources());
    ASSERT_TRUE(file) << file.error().message;
    EXPECT_EQ(file->filename(), "tktent-diagnostics-20261213-094507.json");
    EXPECT_EQ(file->parent_path(), f.data.path() / ".tinkertent" / "diagnostics");
    const auto doc = readJson(*file);
    EXPECT_EQ(doc["env"], nlohmann::json::object());
    EXPECT_EQ(doc["settings"], (nlohmann::json{{"TinkertentDeterministicMode", nullptr},
                                               {"TinkertentDeterministicSeed", nullptr},
                                               {"TinkertentUIScale", nullptr}}));
    EXPECT_EQ(doc["generatedAtUtc"], "2026-12-13T09:45:07Z");
    EXPECT_EQ(doc["version"], "1.4.0");
    EXPECT_EQ(doc["runtime"]["viewWidth"], 0);
    EXPECT_EQ(doc["runtime"]["uiScale"], 1.25);
    EXPECT_EQ(doc["files"]["dataDir"], (f.data.path() / ".tinkertent").string());
    EXPECT_FALSE(doc["platform"]["arch"].get<std::string>().empty());
}

TEST(DiagnosticsExportTest, RawValuesAsStoredAndOnlyNonEmptyVariables) {
    Fixture f;
    f.env["TINKERTENT_UI_SCALE"] = "";
    f.env["TINKERTENT_DETERMINISTIC_MODE"] = "bananas";
    f.env["HOSTTYPE"] = "x86_64";
    f.prefs->set("TinkertentDeterministicMode", true);
    f.prefs->set("TinkertentDeterministicSeed", std::int64_t{77});
    const auto text = DiagnosticsExport::document({}, f.clock.now(), f.data.path(), f.sources());
    const auto doc = nlohmann::json::parse(text);
    EXPECT_EQ(doc["env"], (nlohmann::json{{"TINKERTENT_DETERMINISTIC_MODE", "bananas"}}));
    EXPECT_EQ(doc["settings"]["TinkertentDeterministicMode"], true);
    EXPECT_EQ(doc["settings"]["TinkertentDeterministicSeed"], 77);
    EXPECT_EQ(doc["platform"]["arch"], "x86_64");
    // Indented, one member per line, keys sorted.
    EXPECT_LT(text.find("\"env\""), text.find("\"files\""));
    EXPECT_NE(text.find("\n  \"version\": \"1.4.0\"\n"), std::string::npos);
}

TEST(DiagnosticsExportTest, TheTroupeWindowsFailureIsThereWithItsDetailAndSyncsProblemByItsCodeOnly) {
    Fixture f;
    const auto none = nlohmann::json::parse(DiagnosticsExport::document({}, f.clock.now(), f.data.path(), f.sources()));
    EXPECT_FALSE(none["runtime"].contains("troupeLastError"));
    EXPECT_FALSE(none["runtime"].contains("troupeSyncProblem"));
    const auto doc = nlohmann::json::parse(DiagnosticsExport::document(
        {.troupeLastError = "network_error: transport: the exchange with 127.0.0.1:1 failed (ConnectionRefusedError)",
         .troupeSyncProblem = "database_unreachable: connection to server at \"127.0.0.1\", port 1 failed"},
        f.clock.now(), f.data.path(), f.sources()));
    EXPECT_EQ(doc["runtime"]["troupeLastError"],
              "network_error: transport: the exchange with 127.0.0.1:1 failed (ConnectionRefusedError)");
    // The database's own text may name hosts, users and files: it stays on the console.
    EXPECT_EQ(doc["runtime"]["troupeSyncProblem"], "database_unreachable");
}

TEST(DiagnosticsExportTest, TheDataFolderInsideTheHomeFolderIsWrittenFromTilde) {
    Fixture f;
    const auto home = f.data.path() / "home" / "ann";
    f.env["HOME"] = home.string() + "/";
    const auto doc =
        nlohmann::json::parse(DiagnosticsExport::document({}, f.clock.now(), home / ".tinkertent/", f.sources()));
    EXPECT_EQ(doc["files"]["dataDir"], "~/.tinkertent");
    const auto elsewhere = nlohmann::json::parse(
        DiagnosticsExport::document({}, f.clock.now(), f.data.path() / "home" / "anne", f.sources()));
    EXPECT_EQ(elsewhere["files"]["dataDir"], (f.data.path() / "home" / "anne").string());
}

TEST(DiagnosticsExportTest, ASecondExportInTheSameSecondKeepsTheFirst) {
    Fixture f;
    const auto first = DiagnosticsExport::write({}, f.clock, f.data.path(), f.sources());
    const auto second = DiagnosticsExport::write({.deterministicSeed = 5}, f.clock, f.data.path(), f.sources());
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(second->filename(), "tktent-diagnostics-20261213-094507-2.json");
    EXPECT_EQ(readJson(*first)["runtime"]["deterministicSeed"], 0);
    EXPECT_EQ(readJson(*second)["runtime"]["deterministicSeed"], 5);
}

TEST(DiagnosticsExportTest, TheHomeFolderIsWrittenAsATildeAndTheConsoleNamesTheFullPath) {
    Fixture f;
    const std::string home = (f.data.path() / "al").string();
    f.env["HOME"] = home + "/";
    std::vector<std::string> said;
    const auto file = DiagnosticsExport::write(
        {.troupeLastError = "password_file: could not read " + home + "/.pgpass, nor " + home +
                            "ice/.pgpass, nor /srv" + home + "/.pgpass"},
        f.clock, home + "/.tinkertent", f.sources(), [&](const std::string& line) { said.push_back(line); });
    ASSERT_TRUE(file) << file.error().message;
    const auto doc = readJson(*file);
    EXPECT_EQ(doc["files"]["dataDir"], "~/.tinkertent");
    EXPECT_EQ(doc["runtime"]["troupeLastError"],
              "password_file: could not read ~/.pgpass, nor " + home + "ice/.pgpass, nor /srv" + home + "/.pgpass");
    // Nowhere else in the file: only the other folder under /srv still names it.
    const std::string text = readFile(*file);
    EXPECT_EQ(text.find(home + "/"), text.rfind(home + "/")) << text;
    EXPECT_EQ(said, std::vector<std::string>{"ℹ️ Diagnostics exported: " + file->string()});
    EXPECT_EQ(file->parent_path(), std::filesystem::path(home) / ".tinkertent" / "diagnostics");
}

TEST(DiagnosticsExportTest, AFolderGivenRelativelyIsNamedByItsFullPath) {
    Fixture f;
    const auto kept = std::filesystem::current_path();
    std::filesystem::current_path(f.data.path());
    std::vector<std::string> said;
    const auto file = DiagnosticsExport::write({}, f.clock, ".tinkertent", f.sources(),
                                               [&](const std::string& line) { said.push_back(line); });
    std::filesystem::current_path(kept);
    ASSERT_TRUE(file) << file.error().message;
    EXPECT_TRUE(file->is_absolute()) << *file;
    EXPECT_TRUE(std::filesystem::is_regular_file(*file));
    EXPECT_EQ(said, std::vector<std::string>{"ℹ️ Diagnostics exported: " + file->string()});
}

TEST(DiagnosticsExportTest, AFolderThatCannotBeMadeIsAFailure) {
    Fixture f;
    std::ofstream(f.data.path() / "blocker") << "a file where the folder should be";
    const auto file = DiagnosticsExport::write({}, f.clock, f.data.path() / "blocker", f.sources());
    EXPECT_FALSE(file);
}

}  // namespace
}  // namespace tinkertent
