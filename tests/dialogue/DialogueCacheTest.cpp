#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "DialogueFixtures.h"
#include "dialogue/DialogueCache.h"
#include "support/NamedPipe.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

using testsupport::line;
using testsupport::Meanwhile;
using testsupport::memory;
using testsupport::request;
using testsupport::TempDir;
using testsupport::waitUntil;
using namespace std::chrono_literals;

constexpr double kDay = 86400;

struct DialogueCacheTest : ::testing::Test {
    TempDir dir;
    std::filesystem::path file = dir / "DialogueCache.json";
    ManualClock clock{Date::fromReference(800'000'000)};
    std::vector<std::string> reports;

    std::unique_ptr<DialogueCache> open() {
        return std::make_unique<DialogueCache>(file, clock, [this](const std::string& l) { reports.push_back(l); });
    }
    std::string entryJson(const std::string& text, double storedAt) {
        return R"({"line":{"text":")" + text + R"(","tone":"cozy","generated_by":"llm","cache_key":"c"},"storedAt":)" +
               std::to_string(storedAt) + "}";
    }
};

// ----- the key ------------------------------------------------------------------------------------

TEST_F(DialogueCacheTest, KeyIsThePrefixAndTheFirstTwelveDigestBytesOfTheCanonicalString) {
    auto pip = request("Pip", "clean_success", {"social_duet", "ambition_curious"});
    EXPECT_EQ(DialogueCache::canonicalString(pip),
              "Pip|Pip|warm and steady||ambition_curious,social_duet|||clean_success|thought_bubble");
    EXPECT_EQ(DialogueCache::makeCacheKey(pip), "ttd:Pip:66a3f8e0d0d22281f5ad850a");

    DialogueRequest zing{
        .flea_id = "Zing",
        .voice_card = VoiceCard{.flea_id = "zing-card",
                                .name = "Zing",
                                .traits = {"social_crowd"},
                                .voice_style = "terse",
                                .ambition = "fly higher",
                                .superstitions = {"east", "bell"}},
        .recent_memories = {memory("m2"), memory("m1")},
        .outcome_kind = "brave_attempt",
        .channel = AgentDialogueChannel::diary_line,
    };
    EXPECT_EQ(DialogueCache::makeCacheKey(zing), "ttd:Zing:fda751436ac66a7ead18febd");
}

TEST_F(DialogueCacheTest, KeyIgnoresWhatTheLineDoesNotDependOn) {
    const auto base = request("Pip", "clean_success", {"a", "b"});
    const auto key = DialogueCache::makeCacheKey(base);
    auto same = base;
    same.seed = 99;
    same.love_stats = AgentLoveStats{.fame = 1};
    same.voice_card.name = "Pipster";
    same.voice_card.pronouns = "she/her";
    same.voice_card.signature_phrase_hint = "hup";
    same.voice_card.traits = {"b", "a"};
    EXPECT_EQ(DialogueCache::makeCacheKey(same), key);

    auto otherChannel = base;
    otherChannel.channel = AgentDialogueChannel::diary_line;
    auto otherMemory = base;
    otherMemory.recent_memories = {memory("m1")};
    auto otherCase = base;
    otherCase.outcome_kind = "Clean_Success";
    for (const auto& r : {otherChannel, otherMemory, otherCase}) EXPECT_NE(DialogueCache::makeCacheKey(r), key);

    // Nothing is escaped: a separator moved between fields gives the same canonical string.
    auto left = base, right = base;
    left.voice_card.ambition = "x|";
    right.voice_card.ambition = "x";
    left.voice_card.traits = {"a"};
    right.voice_card.traits = {"|a"};
    EXPECT_EQ(DialogueCache::canonicalString(left), DialogueCache::canonicalString(right));
}

// ----- memory -------------------------------------------------------------------------------------

TEST_F(DialogueCacheTest, StoresEvictTheOldestAndLookupsProtectAKey) {
    DialogueCache cache(std::nullopt, clock);
    for (int i = 0; i < 500; ++i) cache.set("k" + std::to_string(i), line("t" + std::to_string(i)));
    ASSERT_TRUE(cache.get("k0"));    // k0 moves to the back
    cache.set("k1", line("again"));  // a second store does not protect k1
    cache.set("k500", line("new"));
    EXPECT_EQ(cache.count(), 500u);
    EXPECT_TRUE(cache.get("k0"));
    EXPECT_FALSE(cache.get("k1"));
    cache.set("k501", line("newer"));
    EXPECT_FALSE(cache.get("k2"));
    EXPECT_EQ(cache.get("k3")->text, "t3");
}

TEST_F(DialogueCacheTest, InvalidateDropsExactlyOneFleasEntries) {
    DialogueCache cache(std::nullopt, clock);
    cache.set("ttd:Pip:aa", line("a"));
    cache.set("ttd:Pip:bb", line("b"));
    cache.set("ttd:Pipette:cc", line("c"));
    cache.invalidate("Pip");
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_TRUE(cache.get("ttd:Pipette:cc"));
}

TEST_F(DialogueCacheTest, WithoutALocationNothingIsWritten) {
    {
        DialogueCache cache(std::nullopt, clock);
        cache.set("k", line("a"));
        cache.clearAll();
        ASSERT_TRUE(cache.flush().ok());
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// ----- the file -----------------------------------------------------------------------------------

TEST_F(DialogueCacheTest, TheFileRoundTripsInEvictionOrder) {
    const auto withMemory = AgentDialogueLine::make({.text = "Bell hit clean.",
                                                     .tone = AgentDialogueTone::proud,
                                                     .refers_to_memory_id = "m/1",
                                                     .generated_by = AgentDialogueGenerator::llm,
                                                     .cache_key = "ttd:Pip:1"});
    {
        auto cache = open();
        cache->set("ttd:Pip:1", withMemory);
        clock.advance(0.25);
        cache->set("ttd:Dot:2", line("Wheel learned to listen."));
        cache->get("ttd:Pip:1");
    }  // the cache writes what is pending as it goes

    const auto stored = nlohmann::json::parse(TempDir::readFile(file));
    EXPECT_EQ(stored["ttd:Pip:1"]["storedAt"], 800'000'000.0);
    EXPECT_EQ(stored["ttd:Dot:2"]["storedAt"], 800'000'000.25);
    EXPECT_EQ(stored["ttd:Pip:1"]["line"]["refers_to_memory_id"], "m/1");
    EXPECT_FALSE(stored["ttd:Dot:2"]["line"].contains("refers_to_memory_id"));
    // Compact, in eviction order (Pip was looked up last).
    EXPECT_TRUE(TempDir::readFile(file).starts_with(R"({"ttd:Dot:2":{"line":{"text":"Wheel learned to listen.",)"));

    auto again = open();
    EXPECT_EQ(again->count(), 2u);
    EXPECT_EQ(again->get("ttd:Pip:1"), withMemory);
    EXPECT_EQ(again->get("ttd:Dot:2")->text, "Wheel learned to listen.");
    EXPECT_TRUE(reports.empty());
}

TEST_F(DialogueCacheTest, LoadingDropsEntriesThirtyDaysOldAndKeepsFutureOnes) {
    const double now = clock.now().secondsSinceReference;
    TempDir::writeFile(file, "{\"old\":" + entryJson("old", now - 30 * kDay) +
                                 ",\"fresh\":" + entryJson("fresh", now - 29 * kDay) +
                                 ",\"ahead\":" + entryJson("ahead", now + kDay) + "}");
    auto cache = open();
    EXPECT_EQ(cache->count(), 2u);
    EXPECT_FALSE(cache->get("old"));
    EXPECT_TRUE(cache->get("fresh"));
    EXPECT_TRUE(cache->get("ahead"));
}

TEST_F(DialogueCacheTest, ALineWithNothingToSayIsNeitherStoredNorLoaded) {
    // Empty lines an older version stored: dropped at load, without a word.
    const double now = clock.now().secondsSinceReference;
    TempDir::writeFile(file, "{\"empty\":" + entryJson("", now) + ",\"blank\":" + entryJson(" \\n\\t", now) +
                                 ",\"kept\":" + entryJson("Hup!", now) + "}");
    auto cache = open();
    EXPECT_EQ(cache->count(), 1u);
    EXPECT_FALSE(cache->get("empty"));
    EXPECT_FALSE(cache->get("blank"));

    // Storing one keeps nothing, and leaves a line stored before under its key.
    cache->set("new", line(""));
    cache->set("kept", line("\u3000 "));
    EXPECT_FALSE(cache->get("new"));
    EXPECT_EQ(cache->get("kept")->text, "Hup!");
    EXPECT_EQ(cache->count(), 1u);
    EXPECT_TRUE(reports.empty());
}

TEST_F(DialogueCacheTest, ABadEntryIsSkippedAndReportedOnceWithoutLosingTheRest) {
    const double now = clock.now().secondsSinceReference;
    TempDir::writeFile(
        file, "{\"a\":" + entryJson("kept a", now) + R"(,"b":{"line":{"text":"x"},"storedAt":1})" +
                  R"(,"c":{"line":{"text":"x","tone":"cozy","generated_by":"llm","cache_key":"c"}})" +
                  R"(,"d":{"line":{"text":"x","tone":"grumpy","generated_by":"llm","cache_key":"c"},"storedAt":1})" +
                  ",\"e\":" + entryJson("kept e", now) + "}");
    auto cache = open();
    EXPECT_EQ(cache->count(), 2u);
    EXPECT_EQ(cache->get("e")->text, "kept e");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("skipped 3 unreadable entries"), std::string::npos) << reports[0];
}

// A file that is no object, or a named pipe in the file's place (never waited on), loads empty,
// is reported, and is replaced by the next store.
TEST_F(DialogueCacheTest, AFileThatIsNoObjectLoadsEmptyAndIsReplacedByTheNextStore) {
    for (const std::string bytes : {"not json", "[1,2]", "a named pipe"}) {
        reports.clear();
        std::filesystem::remove(file);
        std::optional<testsupport::NamedPipe> pipe;
        if (bytes == "a named pipe") pipe.emplace(file);
        else TempDir::writeFile(file, bytes);
        ASSERT_TRUE(!pipe || pipe->ok());
        {
            auto cache = open();
            std::size_t count = 1;
            if (pipe) EXPECT_TRUE(pipe->endsWithoutWaiting([&] { count = cache->count(); })) << "waited on the pipe";
            else count = cache->count();
            EXPECT_EQ(count, 0u) << bytes;
            cache->set("k", line("fresh"));
        }
        ASSERT_EQ(reports.size(), 1u) << bytes;
        EXPECT_TRUE(nlohmann::json::parse(TempDir::readFile(file)).contains("k")) << bytes;
    }
    EXPECT_EQ(reports[0],
              "⚠️ Dialogue cache: DialogueCache.json cannot be read (it is a named pipe); starting with an "
              "empty cache");
}

// A file far larger than any cache (a sparse one of 64 GiB, which costs no disk) is never read: it
// loads empty, is reported, and is kept aside whole, so the next store makes a new file.
TEST_F(DialogueCacheTest, AFileFarLargerThanAnyCacheIsKeptAsideUnread) {
    std::ofstream{file};
    std::filesystem::resize_file(file, std::uintmax_t{64} << 30);
    auto cache = open();
    EXPECT_EQ(cache->count(), 0u);
    ASSERT_EQ(reports.size(), 1u);
    const std::string said =
        "⚠️ Dialogue cache: DialogueCache.json cannot be read (it is larger than 16 MiB); "
        "kept aside as DialogueCache.json.damaged-";
    EXPECT_TRUE(reports[0].starts_with(said)) << reports[0];
    std::vector<std::uintmax_t> asideSizes;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        if (e.path().filename().string().starts_with("DialogueCache.json.damaged-"))
            asideSizes.push_back(std::filesystem::file_size(e.path()));
    }
    EXPECT_EQ(asideSizes, std::vector<std::uintmax_t>{std::uintmax_t{64} << 30});
    cache->set("k", line("fresh"));
    ASSERT_TRUE(cache->flush().ok());
    EXPECT_TRUE(nlohmann::json::parse(TempDir::readFile(file)).contains("k"));
}

TEST_F(DialogueCacheTest, ALoadTakesAtMostTwoThousandAndTheNextStoreTrimsToFiveHundred) {
    const double now = clock.now().secondsSinceReference;
    std::string bytes = "{";
    for (int i = 0; i < 2500; ++i) bytes += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + entryJson("t", now);
    TempDir::writeFile(file, bytes + "}");
    auto cache = open();
    EXPECT_EQ(cache->count(), 2000u);
    EXPECT_TRUE(cache->get("k1999"));  // file order: the first 2000
    EXPECT_FALSE(cache->get("k2000"));
    cache->set("new", line("n"));
    EXPECT_EQ(cache->count(), 500u);
    EXPECT_TRUE(cache->get("k1999"));  // looked up, so among the newest
}

TEST_F(DialogueCacheTest, ClearAllFirstEmptiesTheFileAndNothingIsLoadedAfterwards) {
    TempDir::writeFile(file, "{\"k\":" + entryJson("t", clock.now().secondsSinceReference) + "}");
    auto cache = open();
    cache->clearAll();
    EXPECT_FALSE(cache->get("k"));
    ASSERT_TRUE(cache->flush().ok());
    EXPECT_EQ(TempDir::readFile(file), "{}");
}

TEST_F(DialogueCacheTest, EveryChangeReachesTheFileAndNoTemporaryIsLeft) {
    auto cache = open();
    for (int i = 0; i < 50; ++i) cache->set("k" + std::to_string(i), line("t"));
    cache->invalidate("nobody");
    EXPECT_TRUE(cache->flush().ok());
    EXPECT_EQ(nlohmann::json::parse(TempDir::readFile(file)).size(), 50u);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1u);
}

TEST_F(DialogueCacheTest, AFailedSaveIsReportedOnceAndTheNextChangeReachesTheFile) {
    // A folder where the file should be: every save fails until it is gone.
    std::filesystem::create_directories(file / "in-the-way");
    auto cache = open();
    cache->set("a", line("t"));
    EXPECT_FALSE(cache->flush().ok());
    cache->set("b", line("t"));
    EXPECT_FALSE(cache->flush().ok());
    EXPECT_EQ(
        std::count_if(reports.begin(), reports.end(),
                      [](const std::string& r) { return r.find("Dialogue cache: not saved") != std::string::npos; }),
        1);
    std::filesystem::remove_all(file);
    cache->set("c", line("t"));
    ASSERT_TRUE(cache->flush().ok());
    EXPECT_EQ(nlohmann::json::parse(TempDir::readFile(file)).size(), 3u);
}

// Rewrites batched by five-second windows; the windows close when the test says so. The writer
// works on its own thread, so what must reach the file is waited for.
TEST_F(DialogueCacheTest, StoresWithinAWindowAreWrittenOnceAndWhatWaitsIsWrittenAtFlushAndDestruction) {
    auto cache = open();
    std::vector<std::pair<double, std::function<void()>>> windows;
    cache->batchSaves(
        [&](double seconds, std::function<void()> close) { windows.emplace_back(seconds, std::move(close)); });
    const auto closeWindow = [&] {
        auto close = std::move(windows.front().second);
        windows.erase(windows.begin());
        close();
    };
    const auto stored = [&] {
        std::set<std::string> keys;
        if (!std::filesystem::exists(file)) return keys;
        const auto object = nlohmann::json::parse(TempDir::readFile(file));
        for (const auto& [key, value] : object.items()) keys.insert(key);
        return keys;
    };
    using Keys = std::set<std::string>;

    // The first store after a quiet spell is written at once and opens a five-second window.
    cache->set("ttd:Pip:a", line("a"));
    ASSERT_TRUE(waitUntil([&] { return stored() == Keys{"ttd:Pip:a"}; }, 60s, Meanwhile::sleep));
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].first, DialogueCache::saveWindowSeconds);
    EXPECT_EQ(DialogueCache::saveWindowSeconds, 5);
    // Stores inside it wait, and lookups see them meanwhile.
    cache->set("ttd:Pip:b", line("b"));
    cache->set("ttd:Dot:c", line("c"));
    EXPECT_EQ(cache->get("ttd:Dot:c")->text, "c");
    EXPECT_EQ(windows.size(), 1u);
    EXPECT_EQ(stored(), Keys{"ttd:Pip:a"});
    // One rewrite for all of them when it closes, which opens the next window; a window with
    // nothing waiting closes without one.
    closeWindow();
    ASSERT_TRUE(waitUntil(
        [&] {
            return stored() == Keys({"ttd:Pip:a", "ttd:Pip:b", "ttd:Dot:c"});
        },
        60s, Meanwhile::sleep));
    ASSERT_EQ(windows.size(), 1u);
    closeWindow();
    EXPECT_TRUE(windows.empty());

    // Dropping entries is written at once, with the stores that waited.
    cache->set("ttd:Dot:d", line("d"));
    cache->set("ttd:Dot:e", line("e"));
    cache->invalidate("Pip");
    ASSERT_TRUE(waitUntil(
        [&] {
            return stored() == Keys({"ttd:Dot:c", "ttd:Dot:d", "ttd:Dot:e"});
        },
        60s, Meanwhile::sleep));
    closeWindow();
    cache->set("ttd:Dot:f", line("f"));
    cache->clearAll();
    ASSERT_TRUE(waitUntil([&] { return TempDir::readFile(file) == "{}"; }, 60s, Meanwhile::sleep));

    // At quit (a flush), and when the cache goes, what waits is written.
    cache->set("ttd:Dot:g", line("g"));
    ASSERT_TRUE(cache->flush().ok());
    EXPECT_EQ(stored(), Keys{"ttd:Dot:g"});
    cache->set("ttd:Dot:h", line("h"));
    cache.reset();
    EXPECT_EQ(stored(), Keys({"ttd:Dot:g", "ttd:Dot:h"}));
    while (!windows.empty()) closeWindow();  // windows that close after the cache is gone do nothing
}

TEST_F(DialogueCacheTest, DefaultLocationIsInTheProgramsFolderOfTheDataFolder) {
    Paths paths;
    paths.dataDir = dir / "data";
    EXPECT_EQ(DialogueCache::defaultLocation(paths), dir / "data" / "Tinkertent" / "DialogueCache.json");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data" / "Tinkertent"));
}

}  // namespace
}  // namespace tinkertent
