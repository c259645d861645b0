// Lines, rings, the diary line, the refusal flicker and the queries the panels, the tray and
// the stage read; the whole loop against a real model server on loopback.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "HostRig.h"
#include "dialogue/LLMDialogueGenerator.h"
#include "platform/model/LocalModelClient.h"
#include "platform/net/HttpClient.h"
#include "support/ModelServerReplies.h"
#include "support/TestHttpServer.h"
#include "support/Wait.h"

#include <QCoroTimer>

namespace tinkertent {
namespace {

using testsupport::HostRig;
using Probe = TinkertentAgentHostProbe;
using Pending = FleaAgentScheduler::PendingTick;

Pending pending(const std::string& flea, AgentAction action, Date now,
                std::optional<std::string> target = std::nullopt) {
    return {.flea_id = flea,
            .intent = AgentIntent::make({.action = action,
                                         .target_flea_id = std::move(target),
                                         .target_position = std::nullopt,
                                         .dialogue_hook = std::nullopt}),
            .scored_at = now};
}

RecentLine line(const std::string& who, AgentAction action, Date at) {
    return {.fleaID = who, .action = action, .line = "hup", .at = at};
}

// Puts the started host's flea in a refusing state and taps it until a tap is refused (at most
// eight taps); false when none was, or when a flicker showed before the refusal.
bool tapUntilRefused(HostRig& rig, const std::string& flea) {
    const Date t = rig.clock.now();
    Probe::stageStateStore(*rig).apply(pending(flea, AgentAction::refuse, t), t);
    for (int i = 0; i < 8; ++i) {
        if (rig->currentRefusalFlicker(flea)) return false;
        if (rig->requestPlayerAction(flea, "tap").kind == FleaStageStateStore::PlayerActionDecision::Kind::refused)
            return true;
    }
    return false;
}

// (The ring of spoken lines keeps its 50 by itself: SpokenLineRingTest.)
TEST(AgentHostLines, TheRingOfRouterCallsKeepsTheNewestHundred) {
    HostRig rig;
    const Date now = rig.clock.now();
    for (int i = 0; i < 101; ++i)
        Probe::recordDialogueDebug(*rig, {.flea = "Pip", .line = std::to_string(i), .at = now});
    EXPECT_EQ(rig->dialogueDebug().size(), 100u);
    EXPECT_EQ(rig->dialogueDebug().front().line, "1");
}

TEST(AgentHostLines, AThoughtBubbleLineShowsForLessThanFourSeconds) {
    HostRig rig;
    const Date t = rig.clock.now();
    Probe::speak(*rig, pending("Nova", AgentAction::applaud, t), "comic_bit", t);
    rig.settle();
    const auto shown = rig->currentLineForFlea("Nova", t + 3.9);
    ASSERT_TRUE(shown);
    EXPECT_EQ(*shown, rig->spokenLines().lines().back().line);
    EXPECT_FALSE(rig->currentLineForFlea("Nova", t + 4));
    EXPECT_TRUE(rig->currentLineForFlea("Nova", t - 10));  // dated after now: fresh
    EXPECT_FALSE(rig->currentLineForFlea("Pip", t));
}

TEST(AgentHostLines, ALineEntersTheRingsTheChannelStoreAndForASignatureTheToast) {
    HostRig rig;
    rig->noteActsOnStage();
    const auto flea = rig.addFlea({.name = "Ace", .discoveredAct = "cannon"});
    const std::string id = flea.id.toString();
    const Date t = rig.clock.now();
    Probe::speak(*rig, pending(id, AgentAction::perform_signature, t), "clean_success", t);
    rig.settle();
    ASSERT_EQ(rig->spokenLines().lines().size(), 1u);
    const auto& spoken = rig->spokenLines().lines().back();
    EXPECT_EQ(spoken.fleaID, id);
    EXPECT_EQ(spoken.action, AgentAction::perform_signature);
    ASSERT_EQ(rig->dialogueDebug().size(), 1u);
    const auto& debug = rig->dialogueDebug().back();
    EXPECT_EQ(debug.flea, id);
    EXPECT_EQ(debug.outcomeKind, "clean_success");
    EXPECT_EQ(debug.channel, "thought_bubble");
    EXPECT_EQ(debug.generator, "template");
    EXPECT_EQ(debug.fallback, "noFallbackNeeded");
    EXPECT_FALSE(debug.cacheHit);
    EXPECT_EQ(debug.latencyMs, 0);
    EXPECT_EQ(debug.line, spoken.line);
    ASSERT_EQ(rig.toasts.size(), 1u);
    EXPECT_EQ(rig.toasts[0], std::make_tuple(id, AgentAction::perform_signature, spoken.line));
    const auto kept = rig->channelStore().latest(id, AgentDialogueChannel::thought_bubble);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->line.text, spoken.line);

    // The same request again, while the bubble still shows its line, is a cache hit: the same
    // saying kept up, its bubble longer, and neither a second entry in the ring nor a second toast.
    rig.clock.advance(3);
    rig->noteActsOnStage();
    Probe::speak(*rig, pending(id, AgentAction::perform_signature, t), "clean_success", t);
    rig.settle();
    EXPECT_TRUE(rig->dialogueDebug().back().cacheHit);
    EXPECT_EQ(rig->spokenLines().lines().size(), 1u);
    EXPECT_EQ(rig.toasts.size(), 1u);
    EXPECT_TRUE(rig->currentLineForFlea(id, t + 6.9));
    // Once it has gone, the same line is said anew.
    rig.clock.advance(4);
    Probe::speak(*rig, pending(id, AgentAction::attempt_bit, t), "clean_success", t);
    rig.settle();
    EXPECT_EQ(rig->spokenLines().lines().size(), 2u);

    // A refusal is spoken as "refuse" with the outcome "refusal", and raises no toast.
    Probe::speak(*rig, pending("Pip", AgentAction::refuse, t), "refusal", t);
    rig.settle();
    EXPECT_EQ(rig->spokenLines().lines().back().action, AgentAction::refuse);
    EXPECT_EQ(rig->dialogueDebug().back().outcomeKind, "refusal");
    EXPECT_EQ(rig.toasts.size(), 1u);
}

TEST(AgentHostLines, TheDiaryLineComesThirtySecondsAfterStartThenEveryTenMinutes) {
    HostRig rig;
    rig->start();
    Probe::stop(*rig);  // no thought bubbles: only the diary speaks
    rig.advance(29.5);
    EXPECT_EQ(testsupport::diaryLineCount(*rig), 0);
    rig.advance(0.5);
    ASSERT_EQ(testsupport::diaryLineCount(*rig), 1);
    const auto& diary = rig->spokenLines().lines().back();
    EXPECT_EQ(diary.action, RecentLine::diary);
    EXPECT_EQ(diary.fleaID, "Dot");  // nobody spoke: the random resident
    EXPECT_FALSE(rig->currentLineForFlea("Dot"));
    EXPECT_TRUE(rig->dialogueDebug().empty());
    EXPECT_EQ(rig->channelStore().diaryLines("Dot", rig.clock.now(), TimeZone::utc).size(), 1u);

    rig.advance(569.9);
    EXPECT_EQ(testsupport::diaryLineCount(*rig), 1);
    rig.advance(0.1);
    EXPECT_EQ(testsupport::diaryLineCount(*rig), 2);
    rig.advance(600);
    EXPECT_EQ(testsupport::diaryLineCount(*rig), 3);
}

TEST(AgentHostLines, TheDiaryGoesToTheResidentThatSpokeMostInTheLastHour) {
    HostRig rig;
    const Date now = rig.clock.now();
    const std::string custom = Uuid::random().toString();
    SpokenLineRing& ring = Probe::spokenLines(*rig);
    for (int i = 0; i < 5; ++i) ring.record(line(custom, AgentAction::applaud, now - 10));
    ring.record(line("Zing", AgentAction::applaud, now - 100));
    ring.record(line("Zing", AgentAction::attempt_bit, now - 3600));
    for (int i = 0; i < 3; ++i) ring.record(line("Rex", AgentAction::applaud, now - 3601));  // too old
    Probe::diary(*rig);
    rig.settle();
    EXPECT_EQ(rig->spokenLines().lines().back().fleaID, "Zing");
    EXPECT_EQ(rig->spokenLines().lines().back().action, RecentLine::diary);
}

TEST(AgentHostLines, ARefusedPlayerActionFlickersForTwoSeconds) {
    HostRig rig;
    rig->start();
    const Date t = rig.clock.now();
    ASSERT_TRUE(tapUntilRefused(rig, "Pip"));
    EXPECT_TRUE(rig->currentRefusalFlicker("Pip", t + 1.999));
    EXPECT_FALSE(rig->currentRefusalFlicker("Pip", t + 2));
    // Accepted actions, with or without the override, leave the flicker as it was.
    EXPECT_EQ(rig->requestPlayerAction("Pip", "tap", true).kind,
              FleaStageStateStore::PlayerActionDecision::Kind::acceptedViaOverride);
    EXPECT_TRUE(rig->currentRefusalFlicker("Pip", t + 1.5));
    EXPECT_FALSE(rig->currentRefusalFlicker("Dot", t));
}

// The user sets the system clock an hour back or forth while a line and a refusal flicker show:
// each lasts its own time, asked with or without the caller's reading of the wall clock.
TEST(AgentHostLines, ALineAndARefusalFlickerLastTheirTimeWhateverTheWallClockDoes) {
    for (const double jump : {-3600.0, 3600.0}) {
        SCOPED_TRACE(jump);
        HostRig rig;
        rig->start();
        const Date t = rig.clock.now();
        Probe::speak(*rig, pending("Nova", AgentAction::applaud, t), "comic_bit", t);
        rig.settle();
        ASSERT_TRUE(tapUntilRefused(rig, "Pip"));

        rig.clock.setWall(t + jump);
        rig.clock.advance(1.9);
        EXPECT_TRUE(rig->currentLineForFlea("Nova"));
        EXPECT_TRUE(rig->currentLineForFlea("Nova", rig.clock.now()));
        EXPECT_TRUE(rig->currentRefusalFlicker("Pip"));
        EXPECT_TRUE(rig->currentRefusalFlicker("Pip", rig.clock.now()));

        rig.clock.advance(0.1);
        EXPECT_FALSE(rig->currentRefusalFlicker("Pip"));
        EXPECT_FALSE(rig->currentRefusalFlicker("Pip", rig.clock.now()));
        rig.clock.advance(2);
        EXPECT_FALSE(rig->currentLineForFlea("Nova"));
        EXPECT_FALSE(rig->currentLineForFlea("Nova", rig.clock.now()));
    }
}

TEST(AgentHostLines, EnergyIsClampedToZeroToOne) {
    HostRig rig;
    const std::pair<double, double> cases[] = {
        {-0.2, 0}, {1.7, 1}, {0.42, 0.42}, {std::nan(""), 1}, {-std::numeric_limits<double>::infinity(), 0}};
    for (const auto& [given, kept] : cases) {
        rig->setEnergyFraction(given);
        EXPECT_EQ(Probe::energy(*rig), kept) << given;
    }
}

TEST(AgentHostLines, TopBondsCountAFleasPartnersOfTheLastWeek) {
    HostRig rig;
    const Date now = rig.clock.now();
    auto& log = Probe::decisionLog(*rig);
    const auto record = [&](const std::string& who, AgentAction a, std::optional<std::string> target, Date at) {
        (void)log.record(who, pending(who, a, at, std::move(target)).intent, at);
    };
    for (int i = 0; i < 3; ++i) record("Zing", AgentAction::join_flea, "Nova", now - 3600);
    record("Zing", AgentAction::initiate_duet, "Pip", now - 60);
    for (int i = 0; i < 2; ++i) record("Zing", AgentAction::watch_flea, "Dot", now - 86400);
    record("Zing", AgentAction::applaud, "Rex", now);
    record("Pip", AgentAction::join_flea, "Zing", now);
    record("Zing", AgentAction::join_flea, std::nullopt, now);
    for (int i = 0; i < 5; ++i) record("Zing", AgentAction::join_flea, "Bugg", now - 8 * 86400);  // too old

    using Bond = BondCount;
    EXPECT_EQ(rig->topBonds("Zing"), (std::vector<Bond>{{"Nova", 3}, {"Dot", 2}, {"Pip", 1}}));
    EXPECT_EQ(rig->topBonds("Zing", 1), (std::vector<Bond>{{"Nova", 3}}));
    EXPECT_TRUE(rig->topBonds("Zing", 0).empty());
    EXPECT_TRUE(rig->topBonds("Blaze").empty());
}

// A model that answers each flea after its own delay.
class SlowFirstModel final : public FleaDialogueGenerator {
public:
    Task<FleaDialogueAvailability> availability() override { co_return FleaDialogueAvailability::available; }
    Task<DialogueGeneratorResult> generate(DialogueRequest request, std::stop_token, LinesInUse) override {
        auto sleep = QCoro::sleepFor(std::chrono::milliseconds(request.flea_id == "Pip" ? 300 : 10));
        co_await std::move(sleep);
        co_return AgentDialogueLine::make({.text = request.flea_id + " speaks.",
                                           .tone = AgentDialogueTone::proud,
                                           .refers_to_memory_id = std::nullopt,
                                           .generated_by = AgentDialogueGenerator::llm,
                                           .cache_key = ""});
    }
};

TEST(AgentHostLines, LinesEnterTheRingsInTheOrderTheRouterAnswers) {
    HostRig rig(std::make_shared<SlowFirstModel>());
    const Date t = rig.clock.now();
    Probe::speak(*rig, pending("Pip", AgentAction::attempt_bit, t), "brave_attempt", t);
    Probe::speak(*rig, pending("Zing", AgentAction::applaud, t), "comic_bit", t);
    ASSERT_TRUE(testsupport::waitUntil([&] {
        rig.settle();
        return rig->dialogueDebug().size() == 2;
    }));
    EXPECT_EQ(rig->spokenLines().lines()[0].fleaID, "Zing");
    EXPECT_EQ(rig->spokenLines().lines()[1].fleaID, "Pip");
    EXPECT_EQ(rig->dialogueDebug()[0].line, "Zing speaks.");
    EXPECT_EQ(rig->dialogueDebug()[1].generator, "llm");
}

// A model that gives every flea the same line.
class OneLineModel final : public FleaDialogueGenerator {
public:
    Task<FleaDialogueAvailability> availability() override { co_return FleaDialogueAvailability::available; }
    Task<DialogueGeneratorResult> generate(DialogueRequest, std::stop_token, LinesInUse) override {
        co_return AgentDialogueLine::make({.text = "Same line.",
                                           .tone = AgentDialogueTone::proud,
                                           .refers_to_memory_id = std::nullopt,
                                           .generated_by = AgentDialogueGenerator::llm,
                                           .cache_key = ""});
    }
};

// The lines in the fleas' bubbles at this moment, by flea.
std::map<std::string, std::string> bubblesNow(HostRig& rig, const std::vector<std::string>& fleas) {
    std::map<std::string, std::string> shown;
    for (const auto& flea : fleas) {
        if (const auto line = rig->currentLineForFlea(flea)) shown[flea] = std::string(*line);
    }
    return shown;
}

// Whether two of the bubbles show the same line.
bool twoShowOneLine(const std::map<std::string, std::string>& shown) {
    std::set<std::string> lines;
    for (const auto& [flea, line] : shown) lines.insert(line);
    return lines.size() != shown.size();
}

std::vector<std::string> residentNames() {
    std::vector<std::string> names;
    for (const auto& resident : Residents::rotationOrder) names.emplace_back(resident.name);
    return names;
}

// Every way a line comes (the cache, the model, the templates) gives a flea another line than the
// one a bubble shows at that moment.
TEST(AgentHostLines, NoTwoFleasSayTheSameLineAtOnceWhereverItComesFrom) {
    const Date t = testsupport::at("2026-06-10T12:00:00Z");
    {
        SCOPED_TRACE("a cached line");
        HostRig rig;
        // Zing's cached line for the outcome is made Pip's.
        Probe::speak(*rig, pending("Zing", AgentAction::attempt_bit, t), "brave_attempt", t);
        rig.settle();
        const std::string zingKey =
            rig->channelStore().latest("Zing", AgentDialogueChannel::thought_bubble)->line.cache_key;
        rig.clock.advance(5);
        Probe::speak(*rig, pending("Pip", AgentAction::attempt_bit, t), "brave_attempt", t);
        rig.settle();
        const std::string pips = std::string(*rig->currentLineForFlea("Pip"));
        rig.cache->set(zingKey, AgentDialogueLine::make({.text = pips,
                                                         .tone = AgentDialogueTone::brave,
                                                         .refers_to_memory_id = std::nullopt,
                                                         .generated_by = AgentDialogueGenerator::template_,
                                                         .cache_key = zingKey}));
        Probe::speak(*rig, pending("Zing", AgentAction::attempt_bit, t), "brave_attempt", t);
        rig.settle();
        EXPECT_NE(*rig->currentLineForFlea("Zing"), pips);
        EXPECT_FALSE(rig->dialogueDebug().back().cacheHit);
        EXPECT_NE(rig.cache->get(zingKey)->text, pips) << "the flea's new line is kept in its place";
    }
    {
        SCOPED_TRACE("the model's line");
        HostRig rig(std::make_shared<OneLineModel>());
        for (const char* flea : {"Pip", "Zing"})
            Probe::speak(*rig, pending(flea, AgentAction::applaud, t), "comic_bit", t);
        ASSERT_TRUE(testsupport::waitUntil([&] {
            rig.settle();
            return rig->dialogueDebug().size() == 2;
        }));
        EXPECT_EQ(*rig->currentLineForFlea("Pip"), "Same line.");
        EXPECT_NE(*rig->currentLineForFlea("Zing"), "Same line.");
        EXPECT_EQ(rig->dialogueDebug()[1].generator, "template");
        EXPECT_EQ(rig->dialogueDebug()[1].fallback, "lineInUse");
    }
    {
        SCOPED_TRACE("template lines, fourteen fleas at once, twice over");
        HostRig rig;
        std::vector<std::string> fleas = residentNames();
        for (int i = 0; i < 6; ++i) fleas.push_back(rig.addFlea({.name = "Tw" + std::to_string(i)}).id.toString());
        for (int round = 0; round < 2; ++round) {
            for (const auto& flea : fleas)
                Probe::speak(*rig, pending(flea, AgentAction::attempt_bit, t), "brave_attempt", rig.clock.now());
            rig.settle();
            const auto shown = bubblesNow(rig, fleas);
            EXPECT_FALSE(twoShowOneLine(shown));
            EXPECT_GE(shown.size(), residentNames().size());
            // A flea that found no line of its own keeps quiet: the one it was given shows already.
            std::set<std::string> lines;
            for (const auto& [flea, line] : shown) lines.insert(line);
            const auto& calls = rig->dialogueDebug();
            for (auto entry = calls.end() - static_cast<std::ptrdiff_t>(fleas.size()); entry != calls.end(); ++entry) {
                if (!shown.count(entry->flea)) {
                    EXPECT_TRUE(lines.count(entry->line)) << entry->flea;
                }
            }
            rig.clock.advance(4);
        }
    }
}

// Ten minutes of the whole loop on templates and the cache: no moment shows one line in two
// bubbles, and no flea's line enters the ring a second time while its bubble still shows it (the
// spotlit flea decides every tick, and the cache gives it its line for an outcome again).
TEST(AgentHostLines, OverALongRunNoLineShowsTwiceAtOnceNorIsRecordedTwice) {
    HostRig rig;
    std::vector<std::string> fleas = residentNames();
    for (int i = 0; i < 4; ++i) fleas.push_back(rig.addFlea({.name = "Run" + std::to_string(i)}).id.toString());
    rig->start();
    int shared = 0;
    int twice = 0;
    std::size_t shown = 0;
    for (int i = 0; i < 1200; ++i) {
        rig.advance(0.5);
        const auto bubbles = bubblesNow(rig, fleas);
        shown += bubbles.size();
        shared += twoShowOneLine(bubbles);
        // A flea's line again, with no other line of its own between, while its bubble still shows it.
        const auto& ring = rig->spokenLines().lines();
        std::map<std::string, const RecentLine*> last;
        for (const RecentLine& line : ring) {
            const RecentLine*& before = last[line.fleaID];
            twice += before != nullptr && before->line == line.line && line.at - before->at < 4;
            before = &line;
        }
    }
    EXPECT_GT(shown, 2000u) << "the fleas kept talking";
    EXPECT_EQ(shared, 0) << "moments with one line in two bubbles";
    EXPECT_EQ(twice, 0) << "lines recorded again while their bubble showed them";
}

// The toast tells of a move the stage played: with its acts on as the flea chose the move and as
// its line came; an idle scene (the stage tells of no acts) at either moment raises none.
TEST(AgentHostLines, ASignatureRaisesTheToastOnlyWhenTheStagePlayedIt) {
    struct Case {
        const char* what;
        bool onAtDecision;
        bool onAtLine;
        bool toast;
    };
    const Case cases[] = {
        {"acts on throughout", true, true, true},
        {"idle all along", false, false, false},
        {"gone idle before the line came", true, false, false},
        {"idle as the flea chose", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostRig rig(std::make_shared<SlowFirstModel>());
        rig->noteActsOnStage();
        rig.clock.advance(c.onAtDecision ? 0.5 : 1.5);
        const Date t = rig.clock.now();
        Probe::speak(*rig, pending("Pip", AgentAction::perform_signature, t), "clean_success", t);
        // The model answers Pip some 300 ms later; meanwhile the stage goes on, or rests.
        rig.clock.advance(2);
        if (c.onAtLine) rig->noteActsOnStage();
        ASSERT_TRUE(testsupport::waitUntil([&] {
            rig.settle();
            return Probe::dialogueTasksInFlight(*rig) == 0;
        }));
        ASSERT_EQ(rig->spokenLines().lines().size(), 1u) << "the line is said either way";
        EXPECT_EQ(rig.toasts.size(), c.toast ? 1u : 0u);
    }
}

// The host goes while the model still works on a signature line: the line lands in what the
// dialogue task holds, nothing of the host is touched, and no toast is raised.
TEST(AgentHostLines, ALineAnsweredAfterTheHostIsGoneTouchesNothingOfIt) {
    HostRig rig(std::make_shared<SlowFirstModel>());
    const Date t = rig.clock.now();
    Probe::speak(*rig, pending("Pip", AgentAction::perform_signature, t), "clean_success", t);
    rig.host.reset();
    // The router keeps the model's line in the cache just before it hands it to the task.
    ASSERT_TRUE(testsupport::waitUntil([&] { return rig.cache->count() == 1; }));
    EXPECT_TRUE(rig.toasts.empty());
}

// The whole loop with a model server answering on loopback: the lines are the model's.
TEST(AgentHostLines, WithAModelServerTheTicksSpeakTheModelsLines) {
    testsupport::TestHttpServer server;
    server.answer("POST", "/v1/chat/completions",
                  {.body = testsupport::chatCompletion(testsupport::lineRecord("The rope hums for me.", "proud")),
                   .contentType = "application/json"});
    HttpClient http;
    testsupport::TempPreferences modelPrefs;
    auto llm = std::make_shared<LLMDialogueGenerator>(
        std::make_shared<LocalModelClient>(ModelConfiguration{.baseURL = server.url("/"), .modelName = "tiny"}, &http),
        *modelPrefs);
    HostRig rig(llm);
    rig->start();
    // Ticks for a minute of the manual clock; the answers arrive on the real event loop, and the
    // test ends only once every line asked for has landed.
    for (int i = 0; i < 120; ++i) rig.advance(0.5);
    ASSERT_TRUE(testsupport::waitUntil([&] {
        rig.settle();
        return Probe::dialogueTasksInFlight(*rig) == 0;
    }));
    ASSERT_GE(rig->dialogueDebug().size(), 4u);
    EXPECT_GT(server.requestCount(), 0u);
    bool modelLine = false;
    for (const auto& entry : rig->dialogueDebug()) {
        if (entry.generator == "llm") {
            modelLine = true;
            EXPECT_EQ(entry.line, "The rope hums for me.");
            EXPECT_EQ(entry.fallback, "noFallbackNeeded");
        }
    }
    EXPECT_TRUE(modelLine);
    EXPECT_FALSE(rig->spokenLines().lines().empty());
    EXPECT_GT(rig->channelStore().count(), 0);
}

}  // namespace
}  // namespace tinkertent
