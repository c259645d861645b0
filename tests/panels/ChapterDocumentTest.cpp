// The day's chapter as text: the exact Markdown of a fixture day, the caps on diary entries and
// lines per flea, the quiet day, and which diary entries are collected.

#include <gtest/gtest.h>

#include "agent/DialogueChannelStore.h"
#include "panels/ChapterDocument.h"
#include "panels/LocaleDateText.h"
#include "panels/PanelsFixture.h"

namespace tinkertent {
namespace {

using testsupport::jan6;

AgentDialogueLine said(const std::string& text) { return AgentDialogueLine{.text = text}; }

RecentLine spoken(std::string flea, std::optional<AgentAction> action, std::string text, Date at) {
    return RecentLine{.fleaID = std::move(flea), .action = action, .line = std::move(text), .at = at};
}

ChapterDocument::Formats usFormats() {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    return ChapterDocument::Formats{.fullDate = [us](Date d) { return LocaleDateText::fullDate(d, us); },
                                    .shortTime = [us](Date d) { return LocaleDateText::shortTime(d, us); }};
}

// Times as "HH:mm", so a test about structure does not depend on locale data.
ChapterDocument::Formats plainFormats() {
    return ChapterDocument::Formats{.fullDate = [](Date d) { return dayKey(d); },
                                    .shortTime = [](Date d) { return formatDate(d, "HH:mm"); }};
}

class ChapterDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ensureWidgetsApp();
        testsupport::useUtc();
    }
};

TEST_F(ChapterDocumentTest, FixtureDayRendersExactly) {
    DialogueChannelStore store;
    const auto diary = AgentDialogueChannel::diary_line;
    store.record("Zing", said("Nobody saw my best flip."), diary, jan6(20, 10));
    store.record("Pip", said("Woke before the bell again."), diary, jan6(8, 30));
    store.record("Nova", said("The high wire hummed today."), diary, jan6(8, 30));
    store.record("Rex", said("Yesterday's news."), diary, jan6(0, 0) - 3600);  // the day before
    store.record("Gizmo", said("Not a resident."), diary, jan6(10, 0));        // asked for by no one
    store.record("Dot", said("A bubble, not a diary."), AgentDialogueChannel::thought_bubble, jan6(11, 0));

    const std::string custom = "0A1B2C3D-0000-4000-8000-000000000001";
    ChapterDocument::Input in{
        .now = jan6(21, 45),
        .recentLines = {spoken("Zing", AgentAction::perform_signature, "Ta-da!", jan6(21, 0)),
                        spoken("Pip", AgentAction::refuse, "Not today.", jan6(21, 5)),
                        spoken("Bugg", AgentAction::applaud, "Bravo!", jan6(21, 10)),
                        spoken(custom, AgentAction::sit, "I like it here.", jan6(21, 12)),
                        spoken("Zing", AgentAction::pre_action_ritual, "Three taps, then jump.", jan6(21, 20)),
                        spoken("dot", AgentAction::wander_to, "Long day.", jan6(21, 30)),
                        spoken("Pip", AgentAction::attempt_bit, "Watch this!", jan6(21, 31)),
                        spoken("Zing", RecentLine::diary, "Nobody saw my best flip.", jan6(20, 10)),
                        spoken("Pip", AgentAction::initiate_duet, "Sing with me, Nova.", jan6(21, 32))},
        .attendedFleaID = "Zing",
        .diaryEntries = ChapterDocument::collectDiaryEntries(store, jan6(21, 45)),
    };

    const std::string expected =
        "# Tinkertent · Monday, January 6, 2025\n"
        "\n"
        "> Today's chapter — autonomous flea decisions and dialogue.\n"
        "\n"
        "_**Zing** is currently spotlit._\n"
        "\n"
        "**9** lines in the recent feed.\n"
        "\n"
        "---\n"
        "\n"
        "## Today's Diary\n"
        "\n"
        "**Nova** · 8:30 AM\n"
        "\n"
        "> The high wire hummed today.\n"
        "\n"
        "**Pip** · 8:30 AM\n"
        "\n"
        "> Woke before the bell again.\n"
        "\n"
        "**Zing** · 8:10 PM\n"
        "\n"
        "> Nobody saw my best flip.\n"
        "\n"
        "---\n"
        "\n"
        "## Per flea\n"
        "\n"
        "### 0A1B2C3D-0000-4000-8000-000000000001\n"
        "\n"
        "- _sit_  ·  \"I like it here.\"  ·  9:12 PM\n"
        "\n"
        "### Bugg\n"
        "\n"
        "- _applauds_  ·  \"Bravo!\"  ·  9:10 PM\n"
        "\n"
        "### Pip\n"
        "\n"
        "- _refuses_  ·  \"Not today.\"  ·  9:05 PM\n"
        "- _tries something_  ·  \"Watch this!\"  ·  9:31 PM\n"
        "- _duet_  ·  \"Sing with me, Nova.\"  ·  9:32 PM\n"
        "\n"
        "### Zing\n"
        "\n"
        "- _signature_  ·  \"Ta-da!\"  ·  9:00 PM\n"
        "- _ritual_  ·  \"Three taps, then jump.\"  ·  9:20 PM\n"
        "- _diary_  ·  \"Nobody saw my best flip.\"  ·  8:10 PM\n"
        "\n"
        "### dot\n"
        "\n"
        "- _wander to_  ·  \"Long day.\"  ·  9:30 PM\n"
        "\n"
        "---\n"
        "\n"
        "_Generated 9:45 PM by Tinkertent v3.0._\n";
    EXPECT_EQ(ChapterDocument::render(in, usFormats()), expected);
}

TEST_F(ChapterDocumentTest, QuietDayHasOnlyTheHeadAndTheQuietFooter) {
    const ChapterDocument::Input in{.now = jan6(9, 0)};
    EXPECT_EQ(ChapterDocument::render(in, plainFormats()),
              "# Tinkertent · 2025-01-06\n"
              "\n"
              "> Today's chapter — autonomous flea decisions and dialogue.\n"
              "\n"
              "_No flea is spotlit._\n"
              "\n"
              "**0** lines in the recent feed.\n"
              "\n"
              "_The troupe was quiet today._\n");
}

TEST_F(ChapterDocumentTest, DiaryWithAnEmptyRingGoesStraightToTheFooter) {
    const ChapterDocument::Input in{.now = jan6(9, 0),
                                    .diaryEntries = {{.flea = "Dot", .line = "Quiet morning.", .at = jan6(7, 5)}}};
    const std::string md = ChapterDocument::render(in, plainFormats());
    EXPECT_NE(md.find("> Quiet morning.\n\n---\n\n_Generated 09:00 by Tinkertent v3.0._\n"), std::string::npos) << md;
    EXPECT_EQ(md.find("## Per flea"), std::string::npos);
}

TEST_F(ChapterDocumentTest, KeepsTheLatestTwelveDiaryEntriesAndTwentyLinesPerFlea) {
    ChapterDocument::Input in{.now = jan6(23, 0)};
    for (int i = 0; i < 15; ++i) {
        in.diaryEntries.push_back({.flea = "Dot", .line = "entry " + std::to_string(i), .at = jan6(1, i)});
    }
    for (int i = 0; i < 30; ++i)
        in.recentLines.push_back(spoken("Rex", AgentAction::sit, "line " + std::to_string(i), jan6(2, i)));
    const std::string md = ChapterDocument::render(in, plainFormats());

    // Entries 3 ... 14, in time order.
    EXPECT_EQ(md.find("> entry 2\n"), std::string::npos);
    const auto first = md.find("> entry 3\n");
    const auto last = md.find("> entry 14\n");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(last, std::string::npos);
    EXPECT_LT(first, last);
    // Lines 10 ... 29, oldest first.
    EXPECT_EQ(md.find("\"line 9\""), std::string::npos);
    ASSERT_NE(md.find("- _sit_  ·  \"line 10\"  ·  02:10\n"), std::string::npos);
    EXPECT_LT(md.find("\"line 10\""), md.find("\"line 29\""));
    EXPECT_NE(md.find("**30** lines in the recent feed.\n"), std::string::npos);
}

TEST_F(ChapterDocumentTest, FleasAreWrittenByNameAndKeptApartById) {
    const std::string ziggy = "63DED26B-0B1C-4F7A-9C1E-2D4B5A6C7D8E";
    const std::string other = "0A1B2C3D-0B1C-4F7A-9C1E-2D4B5A6C7D8E";  // another flea of the same name
    ChapterDocument::Input in{
        .now = jan6(9, 0),
        .recentLines = {spoken(ziggy, AgentAction::sit, "one", jan6(8, 0)),
                        spoken(other, AgentAction::sit, "two", jan6(8, 1)),
                        spoken("Rex", AgentAction::sit, "three", jan6(8, 2))},
        .attendedFleaID = ziggy,
        .diaryEntries = {{.flea = ziggy, .line = "Dear diary.", .at = jan6(7, 0)}},
        .fleaName = [&](const std::string& id) { return id == "Rex" ? id : std::string("Ziggy"); }};
    const std::string md = ChapterDocument::render(in, plainFormats());
    EXPECT_EQ(md.find("63DED26B"), std::string::npos) << md;
    EXPECT_NE(md.find("_**Ziggy** is currently spotlit._\n"), std::string::npos) << md;
    EXPECT_NE(md.find("**Ziggy** · 07:00\n"), std::string::npos) << md;
    EXPECT_NE(md.find("### Ziggy\n\n- _sit_  ·  \"two\"  ·  08:01\n\n### Ziggy\n\n- _sit_  ·  \"one\"  ·  08:00\n"),
              std::string::npos)
        << md;
    EXPECT_NE(md.find("### Rex\n"), std::string::npos);
}

TEST_F(ChapterDocumentTest, OneLineInTheFeedIsCountedInTheSingular) {
    const ChapterDocument::Input in{.now = jan6(9, 0),
                                    .recentLines = {spoken("Rex", AgentAction::sit, "one", jan6(8, 0))}};
    EXPECT_NE(ChapterDocument::render(in, plainFormats()).find("**1** line in the recent feed.\n"), std::string::npos);
}

TEST_F(ChapterDocumentTest, ActionLabels) {
    const std::pair<std::optional<AgentAction>, const char*> cases[] = {
        {AgentAction::perform_signature, "signature"},
        {AgentAction::attempt_bit, "tries something"},
        {AgentAction::initiate_duet, "duet"},
        {AgentAction::refuse, "refuses"},
        {AgentAction::applaud, "applauds"},
        {AgentAction::pre_action_ritual, "ritual"},
        {RecentLine::diary, "diary"},
        {AgentAction::join_flea, "join flea"},
    };
    for (const auto& [action, label] : cases) {
        EXPECT_EQ(ChapterDocument::actionLabel(action), label) << RecentLine::actionText(action);
    }
}

TEST_F(ChapterDocumentTest, FileNameIsTheLocalDay) {
    EXPECT_EQ(ChapterDocument::fileName(jan6(23, 59, 59)), "Tinkertent-2025-01-06.md");
    setenv("TZ", "UTC-3", 1);  // three hours east: already the 7th
    tzset();
    EXPECT_EQ(ChapterDocument::fileName(jan6(23, 0)), "Tinkertent-2025-01-07.md");
    testsupport::useUtc();
}

}  // namespace
}  // namespace tinkertent
