#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "app/ArcOverlayModel.h"
#include "app/StoryArcFile.h"
#include "support/TempDir.h"

namespace tinkertent {
namespace {

struct ArcFile {
    testsupport::TempDir dir;
    StoryArcFile reader{dir / "story_arc.json"};

    void write(const std::string& bytes) { testsupport::TempDir::writeFile(reader.file(), bytes); }
    void write(const nlohmann::json& doc) { write(doc.dump()); }
};

nlohmann::json activeArc() {
    return {{"tt_arc_active_id", "arc-7"},
            {"tt_arc_active_day", 2},
            {"tt_arc_active_headline", "The Great Trapeze Week"},
            {"tt_arc_active_body", "Zing has a plan."},
            {"tt_arc_active_status", "active"}};
}

TEST(StoryArcFileTest, ReadsTheFiveKeysOfTheFile) {
    ArcFile f;
    f.write(activeArc());
    EXPECT_EQ(f.reader.read(), (StoryArc{.arcID = "arc-7",
                                         .dayIndex = 2,
                                         .headline = "The Great Trapeze Week",
                                         .bodyLine = "Zing has a plan.",
                                         .status = "active"}));
}

TEST(StoryArcFileTest, EmptyOrMistypedKeysReadAsNoneAndTheDayAsZero) {
    ArcFile f;
    f.write(nlohmann::json{{"tt_arc_active_id", ""},
                           {"tt_arc_active_day", "3"},
                           {"tt_arc_active_headline", 42},
                           {"tt_arc_active_body", nullptr},
                           {"tt_arc_active_status", true}});
    EXPECT_EQ(f.reader.read(), StoryArc{});

    struct Day {
        const char* json;
        std::int64_t day;
    };
    const Day days[] = {
        {"4", 4},     {"-3", -3},
        {"2.9", 2},   {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"1e300", 0}, {"18446744073709551615", 0},
    };
    for (const auto& d : days) {
        f.write(std::string(R"({"tt_arc_active_day": )") + d.json + "}");
        EXPECT_EQ(f.reader.read().dayIndex, d.day) << d.json;
    }
}

TEST(StoryArcFileTest, AFileThatCannotBeReadSafelyIsNoArc) {
    ArcFile f;
    EXPECT_EQ(f.reader.read(), StoryArc{}) << "no file";

    const std::string damaged[] = {
        R"({"tt_arc_active_headline": "Half a file)",
        "not json at all",
        R"(["tt_arc_active_headline", "active"])",
        "{\"tt_arc_active_headline\": \"\xff\xfe\", \"tt_arc_active_status\": \"active\"}",
        "",
    };
    for (const auto& bytes : damaged) {
        f.write(bytes);
        EXPECT_EQ(f.reader.read(), StoryArc{}) << bytes;
    }

    // A valid document past the size cap is not read at all.
    nlohmann::json huge = activeArc();
    huge["padding"] = std::string(StoryArcFile::maxFileBytes, 'x');
    f.write(huge);
    EXPECT_EQ(f.reader.read(), StoryArc{});

    // A pipe in the file's place neither blocks nor counts.
    std::filesystem::remove(f.reader.file());
    ASSERT_EQ(::mkfifo(f.reader.file().c_str(), 0600), 0);
    EXPECT_EQ(f.reader.read(), StoryArc{});
}

TEST(ArcOverlayModelTest, TheCardNeedsAnActiveStatusAHeadlineAndABody) {
    const StoryArc shown{.dayIndex = 2, .headline = "Headline", .bodyLine = "Body", .status = "active"};
    EXPECT_EQ(ArcOverlayModel::card(shown),
              (ArcCard{.dayBadge = "DAY 3 OF 7", .headline = "Headline", .body = "Body"}));

    struct Case {
        const char* why;
        StoryArc arc;
    };
    const Case hidden[] = {
        {"status in another case", {.headline = "H", .bodyLine = "B", .status = "Active"}},
        {"status done", {.headline = "H", .bodyLine = "B", .status = "done"}},
        {"no status", {.headline = "H", .bodyLine = "B"}},
        {"no headline", {.bodyLine = "B", .status = "active"}},
        {"no body", {.headline = "H", .status = "active"}},
    };
    for (const auto& c : hidden) EXPECT_EQ(ArcOverlayModel::card(c.arc), std::nullopt) << c.why;
}

TEST(ArcOverlayModelTest, TheDayBadgeCountsFromOneWithoutOverflow) {
    struct Case {
        std::int64_t day;
        const char* badge;
    };
    const Case cases[] = {
        {0, "DAY 1 OF 7"},
        {2, "DAY 3 OF 7"},
        {-5, "DAY -4 OF 7"},
        {std::numeric_limits<std::int64_t>::max(), "DAY 9223372036854775808 OF 7"},
        {std::numeric_limits<std::int64_t>::min(), "DAY -9223372036854775807 OF 7"},
    };
    for (const auto& c : cases) EXPECT_EQ(ArcOverlayModel::dayBadge(c.day), c.badge) << c.day;
}

TEST(ArcOverlayModelTest, CardTextsAreSingleLinesOfBoundedLength) {
    const StoryArc arc{.headline = "Line one\nLine two\ttab\u2028three\u2029four\u202E\x1b[2J",
                       .bodyLine = std::string(5000, 'b'),
                       .status = "active"};
    const auto card = ArcOverlayModel::card(arc);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->headline, "Line one Line two tab three four[2J");
    EXPECT_EQ(card->body, std::string(ArcOverlayModel::maxTextCharacters - 1, 'b') + "\u2026");
}

}  // namespace
}  // namespace tinkertent
