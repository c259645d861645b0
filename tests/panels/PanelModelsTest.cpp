// What each panel shows, built from plain inputs at a fixed time: exact texts, orders and styles.

#include <gtest/gtest.h>

#include "flea/FleaDisplayNames.h"
#include "panels/DialogueInspectorModel.h"
#include "panels/DragDownLogModel.h"
#include "panels/InnerLifeModel.h"
#include "panels/RecentThoughtsModel.h"
#include "panels/TimelineModel.h"
#include "panels/WatchPanelModel.h"
#include "support/TempPreferences.h"

namespace tinkertent {
namespace {

const Date now = Date::fromReference(800'000'000);

RecentLine spoken(const std::string& flea, std::optional<AgentAction> action, const std::string& text, double age) {
    return RecentLine{.fleaID = flea, .action = action, .line = text, .at = now - age};
}

// A ring of n lines by Pip, the oldest first, one a minute apart, numbered from 0.
std::vector<RecentLine> numberedRing(int n, const std::string& flea = "Pip",
                                     AgentAction action = AgentAction::applaud) {
    std::vector<RecentLine> ring;
    for (int i = 0; i < n; ++i) ring.push_back(spoken(flea, action, "line " + std::to_string(i), (n - 1 - i) * 60.0));
    return ring;
}

FleaAgentScheduler::DiagnosticEntry entry(const std::string& id, std::vector<std::string> intents,
                                          MoodDimensions mood) {
    return {.flea_id = id,
            .last_tick_at = now,
            .attention_weight = 1,
            .recent_intent_actions = std::move(intents),
            .mood = mood};
}

// --- Recent thoughts ---

TEST(RecentThoughtsModelTest, AnEmptyRingShowsTheWaitingSentenceAndNoFooter) {
    const PanelText text = RecentThoughtsModel::build({}, now);
    ASSERT_EQ(text.runs.size(), 1u);
    EXPECT_EQ(text.runs[0], (PanelRun{"No recent activity yet — wind the circus or wait a moment.",
                                      PanelFont::system(12), PanelColor::white(0.5)}));
}

TEST(RecentThoughtsModelTest, ListsTheNewestTwelveNewestFirstThenTheFooter) {
    auto ring = numberedRing(13);
    ring.push_back(spoken("Nova", AgentAction::perform_signature, "Behold!", 2));
    ring.push_back(spoken("Dot", AgentAction::join_flea, "Wait for me", 30));
    const PanelText text = RecentThoughtsModel::build(ring, now);
    // Twelve entries of a head and a body, then three footer runs.
    ASSERT_EQ(text.runs.size(), 12u * 2 + 3);
    EXPECT_EQ(text.runs[0].text, "Dot  ·  join flea  ·  30s ago\n");
    EXPECT_EQ(text.runs[0].font, PanelFont::system(11, PanelFont::Weight::semibold));
    EXPECT_EQ(text.runs[0].color, PanelColor::yellow(0.75));
    EXPECT_EQ(text.runs[1], (PanelRun{"  Wait for me\n\n", PanelFont::system(12), PanelColor::white(0.92)}));
    EXPECT_EQ(text.runs[2].text, "Nova  ·  signature  ·  just now\n");
    EXPECT_EQ(text.runs[4].text, "Pip  ·  applauds  ·  just now\n");
    EXPECT_EQ(text.runs[5].text, "  line 12\n\n");
    EXPECT_EQ(text.runs[23].text, "  line 3\n\n");  // lines 0 to 2 are beyond the twelve
    EXPECT_EQ(text.runs[24], (PanelRun{"─────────────\n", PanelFont::system(9), PanelColor::white(0.18)}));
    EXPECT_EQ(text.runs[25], (PanelRun{"Today: 15 lines · 1 ✨\n", PanelFont::system(10, PanelFont::Weight::medium),
                                       PanelColor::white(0.55)}));
    EXPECT_EQ(text.runs[26].font, PanelFont::mono(11));
    EXPECT_EQ(text.runs[26].color, PanelColor::yellow(0.55));
    EXPECT_EQ(text.runs[26].text.rfind("30m  ", 0), 0u);
}

TEST(RecentThoughtsModelTest, ActionLabels) {
    const std::pair<std::optional<AgentAction>, std::string> cases[] = {{AgentAction::perform_signature, "signature"},
                                                                        {AgentAction::attempt_bit, "tries something"},
                                                                        {AgentAction::initiate_duet, "duet"},
                                                                        {AgentAction::refuse, "refused"},
                                                                        {AgentAction::applaud, "applauds"},
                                                                        {AgentAction::pre_action_ritual, "ritual"},
                                                                        {RecentLine::diary, "diary"},
                                                                        {AgentAction::join_flea, "join flea"}};
    for (const auto& [action, label] : cases) {
        EXPECT_EQ(RecentThoughtsModel::actionLabel(action), label) << RecentLine::actionText(action);
    }
}

TEST(RecentThoughtsModelTest, TheFooterNamesOnlyCountsAboveZeroInItsOrder) {
    const std::vector<RecentLine> plain = {spoken("Pip", AgentAction::applaud, "x", 1),
                                           spoken("Rex", AgentAction::watch_flea, "y", 1)};
    EXPECT_EQ(RecentThoughtsModel::build(plain, now).runs[5].text, "Today: 2 lines\n");
    const std::vector<RecentLine> mixed = {
        spoken("Pip", RecentLine::diary, "a", 1), spoken("Pip", AgentAction::refuse, "b", 1),
        spoken("Pip", AgentAction::initiate_duet, "c", 1), spoken("Pip", AgentAction::attempt_bit, "d", 1),
        spoken("Pip", AgentAction::perform_signature, "e", 1)};
    EXPECT_EQ(RecentThoughtsModel::build(mixed, now).runs[11].text,
              "Today: 5 lines · 1 ✨ · 1 bit · 1 duet · 1 refusal · 1 diary entry\n");
}

TEST(RecentThoughtsModelTest, TheSparklineScalesEachMinuteToTheBusiest) {
    EXPECT_EQ(RecentThoughtsModel::sparkline(std::vector<std::int64_t>(30, 0)), std::string(30, ' '));
    EXPECT_EQ(RecentThoughtsModel::sparkline({}), "");
    std::vector<std::int64_t> one(30, 0);
    one[7] = 3;
    EXPECT_EQ(RecentThoughtsModel::sparkline(one), std::string(7, ' ') + "█" + std::string(22, ' '));
    // A small count still shows the lowest block; halves round away from zero (1/2 × 7 = 3.5 → 4).
    EXPECT_EQ(RecentThoughtsModel::sparkline({0, 1, 7, 15, 2}), " ▁▄█▂");
    EXPECT_EQ(RecentThoughtsModel::sparkline({1, 2}), "▅█");
    // The footer's sparkline: one line now, one 29 minutes ago.
    const std::vector<RecentLine> ring = {spoken("Pip", AgentAction::applaud, "a", 29 * 60 + 5),
                                          spoken("Pip", AgentAction::applaud, "b", 1)};
    EXPECT_EQ(RecentThoughtsModel::build(ring, now).runs.back().text, "30m  █" + std::string(28, ' ') + "█");
}

// --- Dialogue inspector ---

DialogueDebugEntry call(const std::string& flea, const std::string& generator, bool hit, const std::string& fallback,
                        double age, const std::string& line = "Hello") {
    return {.flea = flea,
            .outcomeKind = "clean_success",
            .channel = "thought_bubble",
            .generator = generator,
            .cacheHit = hit,
            .latencyMs = 42,
            .fallback = fallback,
            .line = line,
            .at = now - age};
}

TEST(DialogueInspectorModelTest, AnEmptyRingCountsZeroAndWaits) {
    const auto content = DialogueInspectorModel::build({}, now);
    EXPECT_EQ(content.stats, "0 recent · 0 llm · 0 cache hits · 0 fallbacks");
    ASSERT_EQ(content.list.runs.size(), 1u);
    EXPECT_EQ(content.list.runs[0].text, "No dialogue calls yet — wait for the agent to fire an interesting action.");
}

TEST(DialogueInspectorModelTest, EachCallHasAHeadABodyAndItsFallback) {
    const std::vector<DialogueDebugEntry> ring = {call("Pip", "template", false, "llmTimedOut", 3600),
                                                  call("Zing", "llm", true, "noFallbackNeeded", 60, "Ta-da"),
                                                  call("Dot", "template", false, "", 59)};
    const auto content = DialogueInspectorModel::build(ring, now);
    EXPECT_EQ(content.stats, "3 recent · 1 llm · 1 cache hit · 1 fallback");
    const auto& runs = content.list.runs;
    ASSERT_EQ(runs.size(), 3u * 3 + 1);
    EXPECT_EQ(runs[0].text, "Dot  ·  clean_success  ·  thought_bubble  ·  template (42ms)  ·  59s\n");
    EXPECT_EQ(runs[0].color, DialogueInspectorModel::templateBlue(0.7));
    EXPECT_EQ(runs[0].font, PanelFont::mono(10, PanelFont::Weight::semibold));
    EXPECT_EQ(runs[1].text, "  \"Hello\"\n");
    EXPECT_EQ(runs[2].text, "\n");
    EXPECT_EQ(runs[3].text, "Zing  ·  clean_success  ·  thought_bubble  ·  llm (42ms · cache)  ·  1m\n");
    EXPECT_EQ(runs[3].color, PanelColor::yellow(0.85));
    EXPECT_EQ(runs[4].text, "  \"Ta-da\"\n");
    EXPECT_EQ(runs[6].text, "Pip  ·  clean_success  ·  thought_bubble  ·  template (42ms)  ·  1h\n");
    EXPECT_EQ(runs[8],
              (PanelRun{"  ↳ fallback: llmTimedOut\n", PanelFont::mono(9), DialogueInspectorModel::fallbackPink(0.8)}));
    EXPECT_EQ(runs[9].text, "\n");
}

TEST(DialogueInspectorModelTest, OnlyTheNewestThirtyAreShownAndCounted) {
    std::vector<DialogueDebugEntry> ring;
    for (int i = 0; i < 45; ++i)
        ring.push_back(call("F" + std::to_string(i), i < 15 ? "llm" : "template", false, "", 1));
    const auto content = DialogueInspectorModel::build(ring, now);
    EXPECT_EQ(content.stats, "30 recent · 0 llm · 0 cache hits · 0 fallbacks");
    EXPECT_EQ(content.list.runs[0].text.rfind("F44  ·", 0), 0u);
    EXPECT_EQ(content.list.runs[29 * 3].text.rfind("F15  ·", 0), 0u);
}

// --- Drag-down log ---

TEST(DragDownLogModelTest, SixChipsNewestLeftmost) {
    EXPECT_TRUE(DragDownLogModel::chips({}, now).empty());
    const auto chips = DragDownLogModel::chips(numberedRing(10), now);
    ASSERT_EQ(chips.size(), 6u);
    EXPECT_EQ(chips[0], (DragDownLogModel::Chip{"Pip", "line 9", "now"}));
    EXPECT_EQ(chips[1], (DragDownLogModel::Chip{"Pip", "line 8", "1m"}));
    EXPECT_EQ(chips[5], (DragDownLogModel::Chip{"Pip", "line 4", "5m"}));

    // A line a flea said again shows once, at its newest; another flea's same words are its own.
    std::vector<RecentLine> again = numberedRing(8);
    again.push_back(spoken("Pip", AgentAction::applaud, "line 5", 30));
    again.push_back(spoken("Zing", AgentAction::applaud, "line 7", 20));
    again.push_back(spoken("Pip", AgentAction::applaud, "line 7", 10));
    const auto once = DragDownLogModel::chips(again, now);
    std::vector<std::pair<std::string, std::string>> shown;
    for (const auto& chip : once) shown.emplace_back(chip.flea, chip.line);
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{{"Pip", "line 7"},
                                                                       {"Zing", "line 7"},
                                                                       {"Pip", "line 5"},
                                                                       {"Pip", "line 6"},
                                                                       {"Pip", "line 4"},
                                                                       {"Pip", "line 3"}}));
}

TEST(DragDownLogModelTest, TheHintPromisesOnlyWhatSendsTheLogUpThere) {
    EXPECT_EQ(DragDownLogModel::hintText(true), "Super+Shift+L close · click anywhere to dismiss");
    EXPECT_EQ(DragDownLogModel::hintText(false), "goes up by itself after 8 s");
}

TEST(DragDownLogModelTest, AsManyChipsAsFitTheWidthEachNarrowedOnlyAsFarAsItMustBe) {
    // Room in pixels (a strip 1280 wide less its insets, 24 points each side) at an interface
    // scale: how many chips of at least 180 points, 8 points apart, fit.
    const struct {
        int room;
        double scale;
        std::size_t fit;
    } rooms[] = {{1232, 1, 6}, {1220, 1.25, 5}, {1184, 2, 3}, {1100, 1, 5}, {100, 1, 1}};
    for (const auto& r : rooms)
        EXPECT_EQ(DragDownLogModel::chipsThatFit(r.room, PanelScale(r.scale)), r.fit) << r.room << " at " << r.scale;

    using Widths = std::vector<int>;
    EXPECT_EQ(DragDownLogModel::fittedWidths({200, 280, 180}, 1000), (Widths{200, 280, 180}));  // room to spare
    // Too wide together: the narrow keep their widths, the wide share what is left alike.
    EXPECT_EQ(DragDownLogModel::fittedWidths({200, 280, 180, 280}, 900), (Widths{200, 260, 180, 260}));
    EXPECT_EQ(DragDownLogModel::fittedWidths({280, 280, 280}, 700), (Widths{233, 233, 233}));
    EXPECT_TRUE(DragDownLogModel::fittedWidths({}, 700).empty());
}

// --- Timeline ---

TEST(TimelineModelTest, AFleaWithoutLinesHasAnEmptyTimeline) {
    const auto content = TimelineModel::build("Pip", "Pip the Brave", numberedRing(3, "Zing"), now);
    EXPECT_EQ(content.header, "Pip the Brave");
    EXPECT_EQ(content.summary, "Today: 0 lines");
    EXPECT_EQ(content.buckets, std::vector<std::int64_t>(60, 0));
    ASSERT_EQ(content.list.runs.size(), 1u);
    EXPECT_EQ(content.list.runs[0],
              (PanelRun{"\nNo lines from Pip the Brave yet today.", PanelFont::system(13), PanelColor::white(0.5)}));
}

TEST(TimelineModelTest, TheFleasLinesAreCountedChartedAndListedNewestFirst) {
    const std::vector<RecentLine> ring = {spoken("Nova", AgentAction::perform_signature, "Behold", 3599),
                                          spoken("Pip", AgentAction::perform_signature, "not mine", 10),
                                          spoken("Nova", AgentAction::attempt_bit, "Watch this", 120),
                                          spoken("Nova", RecentLine::diary, "Dear diary", 30),
                                          spoken("Nova", AgentAction::watch_flea, "Shh", 0)};
    const auto content = TimelineModel::build("Nova", "Nova", ring, now);
    EXPECT_EQ(content.summary, "Today: 4 lines · 1 ✨ · 1 bit");
    EXPECT_EQ(content.buckets[0], 1);
    EXPECT_EQ(content.buckets[57], 1);
    EXPECT_EQ(content.buckets[59], 2);
    const auto& runs = content.list.runs;
    ASSERT_EQ(runs.size(), 8u);
    EXPECT_EQ(runs[0], (PanelRun{"watch flea  ·  0s ago\n", PanelFont::system(10, PanelFont::Weight::semibold),
                                 PanelColor::yellow(0.65)}));
    EXPECT_EQ(runs[1], (PanelRun{"  Shh\n\n", PanelFont::system(13), PanelColor::white(0.92)}));
    EXPECT_EQ(runs[2].text, "diary  ·  30s ago\n");
    EXPECT_EQ(runs[4].text, "tries something brave  ·  2m ago\n");
    EXPECT_EQ(runs[6].text, "signature  ·  59m ago\n");
}

TEST(TimelineModelTest, TheSummarysNounsTakeTheirCountsNumber) {
    const struct {
        std::vector<RecentLine> ring;
        const char* summary;
    } cases[] = {
        {{spoken("Nova", AgentAction::initiate_duet, "With you", 5)}, "Today: 1 line · 1 duet"},
        {{spoken("Nova", AgentAction::initiate_duet, "a", 5), spoken("Nova", AgentAction::initiate_duet, "b", 6),
          spoken("Nova", AgentAction::attempt_bit, "c", 7), spoken("Nova", AgentAction::attempt_bit, "d", 8)},
         "Today: 4 lines · 2 bits · 2 duets"},
    };
    for (const auto& c : cases) EXPECT_EQ(TimelineModel::build("Nova", "Nova", c.ring, now).summary, c.summary);
}

// --- Inner life ---

TEST(InnerLifeModelTest, AnUnknownFleaIsNeutralWithADash) {
    const auto content = InnerLifeModel::build("Ghost", "Ghost", {entry("Pip", {"applaud"}, {})}, {}, now);
    EXPECT_EQ(content.name, "Ghost");
    EXPECT_EQ(content.voice, "Recent: —");
    EXPECT_EQ(content.mood, MoodDimensions{});
    ASSERT_EQ(content.lines.runs.size(), 1u);
    EXPECT_EQ(content.lines.runs[0], (PanelRun{"No dialogue yet — wait for an interesting decision.",
                                               PanelFont::system(11), PanelColor::white(0.4)}));
}

TEST(InnerLifeModelTest, TheLastFourIntentsTheMoodAndTheNewestEightLines) {
    const MoodDimensions mood(0.9, 0.1, 0.7, 0.3);
    const SchedulerDiagnostics diagnostics = {
        entry("Nova", {"rest", "applaud", "attempt_bit", "join_flea", "perform_signature"}, mood),
        entry("Pip", {}, {})};
    auto ring = numberedRing(9, "Nova", AgentAction::attempt_bit);
    ring.insert(ring.begin() + 4, spoken("Pip", AgentAction::applaud, "not Nova's", 1));
    const auto content = InnerLifeModel::build("Nova", "Nova ✨", diagnostics, ring, now);
    EXPECT_EQ(content.voice, "Recent: applaud · attempt_bit · join_flea · perform_signature");
    EXPECT_EQ(content.mood, mood);
    ASSERT_EQ(content.lines.runs.size(), 16u);
    EXPECT_EQ(content.lines.runs[0],
              (PanelRun{"attempt_bit  ·  0s ago\n", PanelFont::system(9, PanelFont::Weight::semibold),
                        PanelColor::yellow(0.6)}));
    EXPECT_EQ(content.lines.runs[1].text, "  line 8\n\n");
    EXPECT_EQ(content.lines.runs[3].text, "  line 7\n\n");
    EXPECT_EQ(content.lines.runs[14].text, "attempt_bit  ·  7m ago\n");
    EXPECT_EQ(content.lines.runs[15].text, "  line 1\n\n");

    EXPECT_EQ(InnerLifeModel::build("Pip", "Pip", diagnostics, {}, now).voice, "Recent: ");
    EXPECT_EQ(InnerLifeModel::build("Pip", "Pip", {entry("Pip", {"a", "b"}, {})}, {}, now).voice, "Recent: a · b");
}

TEST(InnerLifeModelTest, BondsText) {
    EXPECT_EQ(InnerLifeModel::bondsText({}), "Bonds: none yet");
    EXPECT_EQ(InnerLifeModel::bondsText({{"Pip", 3}, {"Zing", 1}}), "Bonds: Pip ×3 · Zing ×1");
}

// --- Watch panel ---

TEST(WatchPanelModelTest, TheHintHoldsThreeSecondsThenFadesByFourAndAHalf) {
    EXPECT_EQ(WatchPanelModel::hintAlpha(1, 0), 1);
    EXPECT_EQ(WatchPanelModel::hintAlpha(1, 3), 1);
    EXPECT_DOUBLE_EQ(WatchPanelModel::hintAlpha(1, 3.75), 0.5);
    EXPECT_EQ(WatchPanelModel::hintAlpha(0.5, 4.5), 0);
    EXPECT_EQ(WatchPanelModel::hintAlpha(0, 9), 0);
}

TEST(WatchPanelModelTest, EightResidentTilesInTheirOrder) {
    const MoodDimensions glad(0.8, 0.2, 0.9, 0.6);
    const auto tiles = WatchPanelModel::tiles({entry("Pip", {"rest", "applaud"}, glad), entry("Zing", {}, {}),
                                               entry("3F2504E0-4F89-11D3-9A0C-0305E82C3301", {"x"}, {})},
                                              std::string("Pip"));
    ASSERT_EQ(tiles.size(), 8u);
    std::vector<std::string> names;
    for (const auto& t : tiles) names.push_back(t.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Nova", "Pip", "Rex", "Zing", "Dot", "Fizz", "Blaze", "Bugg"}));
    EXPECT_EQ(tiles[1], (WatchPanelModel::Tile{"Pip", true, glad, "applaud"}));
    EXPECT_EQ(tiles[3], (WatchPanelModel::Tile{"Zing", false, MoodDimensions{}, "—"}));
    EXPECT_EQ(tiles[0], (WatchPanelModel::Tile{"Nova", false, MoodDimensions{}, "—"}));
    for (const auto& t : WatchPanelModel::tiles({}, std::nullopt)) EXPECT_FALSE(t.spotlit);
}

TEST(WatchPanelModelTest, TheFeedRotatesEverySixSecondsOverTheLastTwenty) {
    EXPECT_FALSE(WatchPanelModel::subtitle({}, 100).line.has_value());
    const auto ring = numberedRing(25);
    // t = 6k + p: line k mod 20 of the window (lines 5 to 24).
    EXPECT_EQ(WatchPanelModel::subtitle(ring, 6 * 40 + 1).line->line, "line 5");
    EXPECT_EQ(WatchPanelModel::subtitle(ring, 6 * 43 + 1).line->line, "line 8");
    EXPECT_EQ(WatchPanelModel::subtitle(ring, 6 * 59 + 1).line->line, "line 24");
    const auto one = numberedRing(1);
    EXPECT_EQ(WatchPanelModel::subtitle(one, 6 * 1234 + 3).line->line, "line 0");
    EXPECT_NEAR(WatchPanelModel::subtitle(one, 6 * 10 + 0.3).fade, 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(WatchPanelModel::subtitle(one, 6 * 10 + 3).fade, 1);
    EXPECT_NEAR(WatchPanelModel::subtitle(one, 6 * 10 + 5.6).fade, 0.5, 1e-9);
}

// --- Names ---

TEST(PanelNamesTest, EveryFeedShowsACustomFleaByItsName) {
    testsupport::TempPreferences prefs;
    CustomFleaStore roster(*prefs);
    const auto ziggy = CustomFlea::make({.name = "Ziggy"}, *prefs);
    roster.add(ziggy);
    FleaDisplayNames names(roster);
    const FleaNamer name = FleaDisplayNames::namer(&names);
    const std::string id = ziggy.id.toString();
    const std::vector<RecentLine> ring{spoken(id, AgentAction::applaud, "Bravo!", 5)};

    EXPECT_EQ(DragDownLogModel::chips(ring, now, name).at(0).flea, "Ziggy");
    EXPECT_EQ(WatchPanelModel::subtitle(ring, 3, name).speaker, "Ziggy");
    const PanelText thoughts = RecentThoughtsModel::build(ring, now, name);
    const auto inspector = DialogueInspectorModel::build({{.flea = id,
                                                           .outcomeKind = "cheer",
                                                           .channel = "thought_bubble",
                                                           .generator = "template",
                                                           .line = "Bravo!",
                                                           .at = now}},
                                                         now, name);
    for (const auto* text : {&thoughts, &inspector.list}) {
        std::string all;
        for (const auto& run : text->runs) all += run.text;
        EXPECT_NE(all.find("Ziggy  ·  "), std::string::npos) << all;
        EXPECT_EQ(all.find(id), std::string::npos) << all;
    }
    // Without a namer, the id is what there is.
    EXPECT_EQ(DragDownLogModel::chips(ring, now).at(0).flea, id);
}

}  // namespace
}  // namespace tinkertent
