// The narrative records: builders that clamp, equality, and JSON forms with their required and
// optional keys; love statistics; the tuning and its strict JSON; the memory-gating log.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "NarrativeTestSupport.h"
#include "agent/AgentLoveStats.h"
#include "platform/foundation/JsonWriter.h"

namespace tinkertent {
namespace {

using namespace narrativetest;
using O = FleaOutcome;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

template <class T>
T roundTrip(const T& value) {
    auto text = writeJson(value.toJson());
    EXPECT_TRUE(text.ok());
    auto back = decodeJson<T>(text.valueOr(""));
    EXPECT_TRUE(back.ok()) << (back.ok() ? "" : back.error().message);
    return back.ok() ? back.value() : T{};
}

TEST(NarrativeRecords, BuildersClamp) {
    EXPECT_EQ(FleaEventResultMetrics::make({1.4, -0.2, kNaN, 0.5, 1, 0}), (FleaEventResultMetrics{1, 0, 0, 0.5, 1, 0}));
    const auto c = FleaEventContext::make({.troupeReaction = 2, .recurrenceCount = -2, .attentionLingerSeconds = 37.5});
    EXPECT_EQ(c.troupeReaction, 1);
    EXPECT_EQ(c.recurrenceCount, 0);
    EXPECT_EQ(c.attentionLingerSeconds, 37.5);
    EXPECT_EQ(FleaEventContext::make({.attentionLingerSeconds = -3}).attentionLingerSeconds, 0);
    EXPECT_EQ(FleaEventContext::make({.attentionLingerSeconds = kNaN}).attentionLingerSeconds, 0);
    EXPECT_EQ(FleaEventContext::make({}), FleaEventContext{});
    const FleaEventContext defaults;
    EXPECT_EQ(std::vector<double>({defaults.tentWarmth, defaults.backstageBuzz, defaults.houseTrust, defaults.wonder,
                                   defaults.playerAttention, defaults.relationshipRelevance, defaults.troupeReaction}),
              (std::vector<double>{0.6, 0.5, 0.5, 0.4, 0.5, 0.4, 0.4}));

    for (auto [given, held] : {std::pair{1.7, 1.0}, {-0.2, 0.0}, {kNaN, 0.0}, {0.45, 0.45}}) {
        EXPECT_EQ(FleaMemory::make({.importance = given}).importance, held);
    }
    EXPECT_EQ(FleaPairBond::make({.affection = 1.4}).affection, 1);
    EXPECT_EQ(FleaPairBond::make({.affection = -0.3}).affection, 0);
    EXPECT_EQ(FleaPairBond::make({.affection = kNaN}).affection, 0);
    EXPECT_EQ(FleaPairBond::make({.interactionCount = -2}).interactionCount, 0);
}

TEST(NarrativeRecords, BuildersFillIdsAndTimes) {
    ManualClock clock(at(1234));
    const auto a = TinkertentEventRecord::make({.primaryFlea = flea("Pip"), .act = "cannon"}, clock);
    const auto b = TinkertentEventRecord::make({.primaryFlea = flea("Pip"), .act = "cannon"}, clock);
    EXPECT_EQ(a.occurredAt, at(1234));
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.involvedFleas.empty() && a.fact.empty());
    EXPECT_EQ(a.rawResult, FleaEventResultMetrics{});
    const auto m = FleaMemory::make({.importance = 0.5}, clock);
    EXPECT_EQ(m.createdAt, at(1234));
    EXPECT_FALSE(m.pinned);
    EXPECT_FALSE(m.id.isNil());
    const auto bond = FleaPairBond::make({.lastDialogueLine = "hi"}, clock);
    EXPECT_EQ(bond, (FleaPairBond{.affection = 0.2, .lastInteraction = at(1234), .lastDialogueLine = "hi"}));
    const auto x = FleaConversationExchange::make({}, clock);
    EXPECT_EQ(x.outcome, "bonding_moment");
    EXPECT_EQ(x.createdAt, at(1234));
    EXPECT_TRUE(x.participants.empty() && x.lines.empty() && x.setting.empty());
    EXPECT_EQ(TroupeMythArchive::make({.seasonLabel = "Spring"}, clock).seasonEnd, at(1234));
    EXPECT_EQ(TroupeMyth::make({.motif = "m"}, clock).originDate, at(1234));
    const auto entry = MemoryGatingLog::Entry::make({.eventType = "recovery", .accepted = true}, clock);
    EXPECT_EQ(entry.recordedAt, at(1234));
    EXPECT_FALSE(entry.id.isNil());
    EXPECT_EQ(entry.resultingTier, std::nullopt);
}

TEST(NarrativeRecords, EqualityLooksAtEveryField) {
    EXPECT_NE(flea("Pip"), fleaWithId(1, "Pip"));
    FleaMemory m;
    auto pinned = m;
    pinned.pinned = true;
    EXPECT_NE(m, pinned);
    FleaDialogue d;
    auto titled = d;
    titled.titleLine = "";
    EXPECT_NE(d, titled);
    FleaConversationExchange x{.lines = {{"A", "1"}, {"B", "2"}}};
    auto swapped = x;
    std::swap(swapped.lines[0], swapped.lines[1]);
    EXPECT_NE(x, swapped);
    EXPECT_NE(TroupeMyth{.id = numberedId(1)}, TroupeMyth{.id = numberedId(2)});
    EXPECT_NE(std::hash<FleaReference>{}(flea("Pip")), std::hash<FleaReference>{}(fleaWithId(1, "Pip")));
}

TEST(NarrativeRecords, MemoryLeadsWithItsFirstOutcomeTag) {
    const auto lead = [](std::vector<std::string> tags) {
        return FleaMemory{.tags = std::move(tags)}.dominantOutcome();
    };
    EXPECT_EQ(lead({"togetherness", "duet_spark", "comic_bit"}), O::duetSpark);
    EXPECT_EQ(lead({"togetherness", "mysterious"}), std::nullopt);
    EXPECT_EQ(lead({}), std::nullopt);
    EXPECT_EQ(lead({"Comic_bit", "comicBit"}), std::nullopt);
}

TEST(NarrativeRecords, JsonRoundTripsAndOptionalKeys) {
    auto e = moment(TinkertentEventType::strangeEvent);
    e.involvedFleas = {fleaWithId(4, "Dot")};
    e.context.previousEventType = TinkertentEventType::recovery;
    e.context.primaryFleaTraits = {FleaTrait::socialDuet, FleaTrait::ambitionCurious};
    e.fact = "The bell rang";
    e.occurredAt = at(12.5);
    EXPECT_EQ(roundTrip(e), e);

    FleaNarrativeResult result{
        .event = e,
        .interpretation = {.outcomes = {O::mythSeed}, .dominantOutcome = O::mythSeed, .importance = 1.2},
        .memory = std::nullopt,
        .dialogue = {.thoughtBubble = "t", .gossipLine = "g"}};
    const auto resultJson = result.toJson();
    EXPECT_FALSE(resultJson.contains("memory"));
    EXPECT_FALSE(resultJson["dialogue"].contains("titleLine"));
    EXPECT_EQ(roundTrip(result), result);
    result.memory = FleaMemory::make({.flea = flea("Pip"), .tags = {"omen"}, .importance = 0.7});
    EXPECT_EQ(roundTrip(result), result);

    EXPECT_FALSE(
        decodeJson<FleaDialogue>(R"({"colonyLine":"","diaryLine":"","postShowLine":"","suggestedIdentityNudge":""})")
            .ok());
    EXPECT_TRUE(
        decodeJson<FleaDialogue>(
            R"({"thoughtBubble":"","colonyLine":"","diaryLine":"","postShowLine":"","suggestedIdentityNudge":""})")
            .ok());
    EXPECT_FALSE(flea("Pip").toJson().contains("id"));
    EXPECT_EQ(decodeJson<FleaReference>(R"({"name":"Pip"})").valueOr({}), flea("Pip"));

    const auto context = decodeJson<FleaEventContext>(
        R"({"tentWarmth":0.6,"backstageBuzz":0.5,"houseTrust":0.5,"wonder":0.4,"playerAttention":0.5,
            "relationshipRelevance":0.4,"troupeReaction":0.4,"recurrenceCount":0,"playerPinned":false})");
    ASSERT_TRUE(context.ok());
    EXPECT_EQ(context.value(), FleaEventContext{});
    EXPECT_FALSE(decodeJson<FleaEventContext>(R"({"backstageBuzz":0.5})").ok());
    EXPECT_EQ(decodeJson<FleaEventResultMetrics>(
                  R"({"precision":0.5,"daring":3,"charm":0.5,"heart":0.5,"novelty":0.5,"recovery":0.5})")
                  .valueOr({})
                  .daring,
              3);
}

TEST(NarrativeRecords, StateJson) {
    EXPECT_EQ(decodeJson<FleaNarrativeState>("{}").valueOr(FleaNarrativeState{.diaryByDay = {{"x", {}}}}),
              FleaNarrativeState{});
    EXPECT_FALSE(decodeJson<FleaNarrativeState>(R"({"memories": 3})").ok());
    EXPECT_FALSE(decodeJson<FleaNarrativeState>(R"({"loveStatsByFleaID": {"not-a-uuid": {}}})").ok());

    FleaNarrativeState s;
    s.memories = {FleaMemory::make({.flea = flea("Pip"), .tags = {"omen"}, .importance = 0.7})};
    s.loveStatsByFleaID[numberedId(1)] = FleaLoveStats::make({});
    s.loveStatsByFleaName["Pip"] = FleaLoveStats::make({.bond = 0.9});
    s.relationshipAffection["Dot::Pip"] = 0.3;
    s.pairBonds["Dot::Pip"] = FleaPairBond{.affection = 1.4, .lastInteraction = at(3), .interactionCount = 2};
    s.lastDialogueByFleaName["Pip"] = FleaDialogue{.thoughtBubble = "hi"};
    s.troupeMyths = {TroupeMyth{.id = numberedId(2), .motif = "m", .witnessFleaIDs = {numberedId(3)}}};
    s.conversations = {
        FleaConversationExchange{.id = numberedId(5), .participants = {flea("Pip")}, .lines = {{"Pip", "x"}}}};
    s.diaryByDay["2026-01-01"] = {"a", "b"};
    s.archivedSeasons = {TroupeMythArchive{.id = numberedId(6), .seasonLabel = "Spring", .myths = s.troupeMyths}};
    EXPECT_EQ(roundTrip(s), s);
    const auto json = FleaNarrativeState{}.toJson();
    EXPECT_EQ(json.size(), 12u);
    EXPECT_FALSE(s.pairBonds.at("Dot::Pip").toJson().contains("lastDialogueLine"));
    const auto only =
        decodeJson<FleaNarrativeState>(writeJson(nlohmann::ordered_json{{"memories", json["memories"]}}).valueOr(""));
    EXPECT_TRUE(only.ok());
}

// ----- love statistics ---------------------------------------------------------------------------

TEST(LoveStats, DefaultsAndClamping) {
    const auto d = FleaLoveStats::make({});
    EXPECT_EQ(d, FleaLoveStats{});
    EXPECT_EQ(d.toJson().dump(),
              R"({"bond":0.2,"spotlightLove":0.2,"tentWarmth":0.4,"backstageLove":0.3,"backstageBuzz":0.3,)"
              R"("precisionConfidence":0.25,"fame":0.2,"resilience":0.3,"playfulness":0.3,"daringIdentity":0.25,)"
              R"("quietResolve":0.25,"discipline":0.25,"wonder":0.25,"superstition":0.15,"chemistry":0.2,"trust":0.3,)"
              R"("admiration":0.25,"ambitionClarity":0.25})");
    const auto c = FleaLoveStats::make({.bond = -0.5, .fame = 1.7, .wonder = kNaN});
    EXPECT_EQ(c.bond, 0);
    EXPECT_EQ(c.fame, 1);
    EXPECT_EQ(c.wonder, 0);
}

TEST(LoveStats, ApplyRaisesTheRowsOfEachOutcome) {
    auto s = FleaLoveStats::make({});
    s.apply({O::cleanSuccess});
    auto expected = FleaLoveStats{};
    expected.precisionConfidence = 0.25 + 0.08;
    expected.fame = 0.2 + 0.05;
    expected.spotlightLove = 0.2 + 0.04;
    EXPECT_EQ(s, expected);
    EXPECT_NEAR(s.precisionConfidence, 0.33, 1e-12);

    auto seen = FleaLoveStats::make({});
    auto bloom = FleaLoveStats::make({});
    seen.apply({O::playerSeen});
    bloom.apply({O::spotlightBloom});
    EXPECT_EQ(seen, bloom);

    auto twice = FleaLoveStats::make({});
    twice.apply({O::comicBit, O::comicBit});
    EXPECT_NEAR(twice.playfulness, 0.46, 1e-12);
    EXPECT_NEAR(twice.backstageBuzz, 0.46, 1e-12);

    auto near = FleaLoveStats::make({.chemistry = 0.98});
    near.apply({O::duetSpark});
    EXPECT_EQ(near.chemistry, 1);
    near.apply({O::duetSpark});
    EXPECT_EQ(near.chemistry, 1);

    auto unchanged = FleaLoveStats::make({});
    unchanged.apply({});
    EXPECT_EQ(unchanged, FleaLoveStats{});

    // Every field an outcome touches, and by how much.
    const struct {
        O outcome;
        double FleaLoveStats::*field;
        double amount;
    } rows[] = {
        {O::softMiss, &FleaLoveStats::resilience, 0.025},
        {O::softMiss, &FleaLoveStats::discipline, 0.025},
        {O::tenderRecovery, &FleaLoveStats::tentWarmth, 0.08},
        {O::braveAttempt, &FleaLoveStats::admiration, 0.06},
        {O::quietResolve, &FleaLoveStats::ambitionClarity, 0.07},
        {O::mythSeed, &FleaLoveStats::superstition, 0.07},
        {O::discoveryMemory, &FleaLoveStats::playfulness, 0.04},
        {O::mentorBond, &FleaLoveStats::trust, 0.07},
        {O::warmRivalry, &FleaLoveStats::backstageLove, 0.04},
        {O::growthMoment, &FleaLoveStats::precisionConfidence, 0.03},
    };
    for (const auto& r : rows) {
        auto x = FleaLoveStats::make({});
        x.apply({r.outcome});
        EXPECT_NEAR(x.*r.field - FleaLoveStats{}.*r.field, r.amount, 1e-12) << enumName(r.outcome);
    }
}

TEST(LoveStats, StoredValuesOutOfRangeStayUntilTouched) {
    auto s =
        decodeJson<FleaLoveStats>(R"({"bond":1e300,"spotlightLove":0.2,"tentWarmth":-4,"backstageLove":0.3,)"
                                  R"("backstageBuzz":0.3,"precisionConfidence":0.25,"fame":0.2,"resilience":0.3,)"
                                  R"("playfulness":0.3,"daringIdentity":0.25,"quietResolve":0.25,"discipline":0.25,)"
                                  R"("wonder":0.25,"superstition":0.15,"chemistry":0.2,"trust":0.3,"admiration":0.25,)"
                                  R"("ambitionClarity":0.25})");
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.value().bond, 1e300);
    s.value().apply({O::playerSeen});
    EXPECT_EQ(s.value().bond, 1);
    EXPECT_EQ(s.value().tentWarmth, -4);
    EXPECT_FALSE(decodeJson<FleaLoveStats>(R"({"bond":0.2})").ok());
}

TEST(LoveStats, AgentStatisticsAreEightOfTheEighteen) {
    EXPECT_EQ(FleaLoveStats{}.asAgentLoveStats(), (AgentLoveStats{.fame = 0.2,
                                                                  .daringIdentity = 0.25,
                                                                  .chemistry = 0.2,
                                                                  .resilience = 0.3,
                                                                  .wonder = 0.25,
                                                                  .playfulness = 0.3,
                                                                  .quietResolve = 0.25,
                                                                  .discipline = 0.25}));
}

// ----- tuning ------------------------------------------------------------------------------------

std::string defaultsJson() { return writeJson(FleaNarrativeTuning::defaults().toJson()).valueOr(""); }

std::string edited(const std::function<void(nlohmann::ordered_json&)>& edit) {
    auto j = FleaNarrativeTuning::defaults().toJson();
    edit(j);
    return writeJson(j).valueOr("");
}

TEST(NarrativeTuning, DefaultsAndTheirJson) {
    const FleaNarrativeTuning t;
    EXPECT_EQ(t.schemaVersion, 1);
    EXPECT_TRUE(t.perActOverrides.empty());
    EXPECT_EQ(defaultsJson(), writeJson(t.toJson()).valueOr("x"));
    EXPECT_EQ(FleaNarrativeTuning::current().toJson(), t.toJson());
    EXPECT_EQ(
        defaultsJson(),
        R"({"schemaVersion":1,"performanceMissTriggers":{"tenderRecoveryRecoveryMin":0.65,"tenderRecoveryTentWarmthMin":0.55,)"
        R"("comicBitCharmMin":0.65,"braveAttemptDaringMin":0.65,"spotlightAttentionMin":0.7,"strangeMagicWonderMin":0.65,)"
        R"("strangeMagicNoveltyMin":0.7},"performanceSuccessTriggers":{"cleanSuccessPrecisionMin":0.65,)"
        R"("spotlightAttentionMin":0.7,"signatureHeartMin":0.68,"strangeMagicWonderMin":0.7,"bondingTroupeReactionMin":0.65},)"
        R"("nearSuccessTriggers":{"braveAttemptDaringMin":0.6,"quietResolveHeartMin":0.65,"bondingAttentionMin":0.7,)"
        R"("comicBitCharmMin":0.65},"playerEvents":{"playerGiftStrangeMagicWonderMin":0.6,"playerGiftStrangeMagicNoveltyMin":0.6,)"
        R"("socialSupportTenderRecoveryMin":0.55,"propEventCharmThreshold":0.6,"propEventStrangeMagicWonderMin":0.65,)"
        R"("strangeEventStrangeMagicWonderMin":0.7,"strangeEventSpotlightAttentionMin":0.65,"quietPracticePrecisionMin":0.65},)"
        R"("playerAttention":{"lingerSecondsForPlayerSeen":5},"memoryGate":{"minImportanceForMemoryRecord":0.45,)"
        R"("playerInvolvedAttentionMin":0.6,"tagPlayerSeenMin":0.6,"tagTogethernessMin":0.65,"tagMysteriousMin":0.65},)"
        R"("pairAffectionBands":{"devotedThreshold":0.65,"warmThreshold":0.4},"memoryTiers":{"legendImportanceMin":0.9,)"
        R"("longTermImportanceMin":0.85,"seasonImportanceMin":0.7,"recentImportanceMin":0.45},"outcomeWeights":)"
        R"({"signatureMoment":0.95,"strangeMagic":0.95,"mythSeed":0.95,"tenderRecovery":0.82,"spotlightBloom":0.82,)"
        R"("duetSpark":0.82,"braveAttempt":0.82,"cleanSuccess":0.74,"bondingMoment":0.74,"mentorBond":0.74,)"
        R"("warmRivalry":0.74,"comicBit":0.66,"growthMoment":0.66,"quietResolve":0.66,"playerSeen":0.66,)"
        R"("omenMemory":0.66,"discoveryMemory":0.66,"softMiss":0.42},"memoryDecay":{"ratePerMonth":0.05,)"
        R"("monthSeconds":2592000},"perActOverrides":{}})");
}

TEST(NarrativeTuning, InstallTakesOnlyACompleteDocument) {
    TuningGuard guard;
    const std::string refused[] = {
        "not json",
        edited([](auto& j) { j.erase("memoryDecay"); }),
        edited([](auto& j) { j["memoryTiers"].erase("recentImportanceMin"); }),
        edited([](auto& j) { j.erase("perActOverrides"); }),
        edited([](auto& j) { j["schemaVersion"] = 1.5; }),
        edited([](auto& j) { j["memoryGate"]["tagMysteriousMin"] = nullptr; }),
        edited([](auto& j) { j["memoryGate"]["tagMysteriousMin"] = "0.6"; }),
        edited([](auto& j) {
            j["perActOverrides"]["cannon"] = {{"comicBitCharmMin", "high"}};
        }),
        R"({"schemaVersion": 1, "outcomeWeights": {"softMiss": 1e400}})",
    };
    auto changed = FleaNarrativeTuning::defaults();
    changed.memoryGate.minImportanceForMemoryRecord = 0.3;
    FleaNarrativeTuning::setCurrent(changed);
    for (const auto& doc : refused) {
        EXPECT_FALSE(FleaNarrativeTuning::install(doc)) << doc.substr(0, 80);
        EXPECT_EQ(FleaNarrativeTuning::current().memoryGate.minImportanceForMemoryRecord, 0.3);
    }
    EXPECT_TRUE(FleaNarrativeTuning::install(edited([](auto& j) {
        j["memoryGate"]["minImportanceForMemoryRecord"] = -2;
        j["unknown"] = true;
        j["perActOverrides"]["cannon"] = {
            {"nearBraveAttemptDaringMin", 0.8}, {"signatureHeartMin", nullptr}, {"other", 1}};
    })));
    EXPECT_EQ(FleaNarrativeTuning::current().memoryGate.minImportanceForMemoryRecord, -2);
    EXPECT_EQ(FleaNarrativeTuning::current().perActOverrides.at("cannon").nearBraveAttemptDaringMin, 0.8);
    EXPECT_EQ(FleaNarrativeTuning::current().perActOverrides.at("cannon").signatureHeartMin, std::nullopt);
}

TEST(NarrativeTuning, PerActLookups) {
    auto t = FleaNarrativeTuning::defaults();
    EXPECT_EQ(t.nearSuccess("cannon").braveAttemptDaringMin, 0.6);
    t.perActOverrides["cannon"] = PerActOverrides{.nearBraveAttemptDaringMin = 0.8};
    const auto near = t.nearSuccess("cannon");
    EXPECT_EQ(near.braveAttemptDaringMin, 0.8);
    EXPECT_EQ(near.quietResolveHeartMin, 0.65);
    EXPECT_EQ(near.bondingAttentionMin, 0.7);
    EXPECT_EQ(near.comicBitCharmMin, 0.65);
    EXPECT_EQ(t.missTriggers("cannon").braveAttemptDaringMin, 0.65);
    EXPECT_EQ(t.nearSuccess("Cannon").braveAttemptDaringMin, 0.6);
    t.perActOverrides["tightrope"] = PerActOverrides{.tenderRecoveryRecoveryMin = 0.1,
                                                     .braveAttemptDaringMin = 0.2,
                                                     .cleanSuccessPrecisionMin = 0.3,
                                                     .signatureHeartMin = 0.4,
                                                     .bondingTroupeReactionMin = 0.5,
                                                     .quietResolveHeartMin = 0.6};
    EXPECT_EQ(t.missTriggers("tightrope").tenderRecoveryRecoveryMin, 0.1);
    EXPECT_EQ(t.missTriggers("tightrope").braveAttemptDaringMin, 0.2);
    EXPECT_EQ(t.missTriggers("tightrope").spotlightAttentionMin, 0.7);
    EXPECT_EQ(t.successTriggers("tightrope").cleanSuccessPrecisionMin, 0.3);
    EXPECT_EQ(t.successTriggers("tightrope").bondingTroupeReactionMin, 0.5);
    EXPECT_EQ(t.successTriggers("tightrope").strangeMagicWonderMin, 0.7);
    EXPECT_EQ(t.nearSuccess("tightrope").quietResolveHeartMin, 0.6);
    EXPECT_EQ(t.nearSuccess("tightrope").braveAttemptDaringMin, 0.6);
    EXPECT_EQ(
        writeJson(t.toJson()).valueOr("").find(R"("cannon":{"nearBraveAttemptDaringMin":0.8})") != std::string::npos,
        true);
}

// ----- gating log --------------------------------------------------------------------------------

MemoryGatingLog::Entry entry(int n, bool accepted) {
    return {.id = numberedId(static_cast<std::uint64_t>(n)),
            .eventType = "recovery",
            .fleaName = "Pip",
            .outcome = "tender_recovery",
            .importance = static_cast<double>(n),
            .threshold = 0.45,
            .accepted = accepted,
            .pinned = false,
            .resultingTier = std::nullopt,
            .recordedAt = at(static_cast<double>(n))};
}

TEST(MemoryGatingLog, KeepsTheNewestFifty) {
    MemoryGatingLog log;
    for (int i = 1; i <= 50; ++i) log.record(entry(i, i % 2 == 0));
    EXPECT_EQ(log.count(), 50);
    log.record(entry(51, false));
    EXPECT_EQ(log.all().front().recordedAt, at(2));
    for (int i = 52; i <= 120; ++i) log.record(entry(i, i % 3 == 0));
    const auto all = log.all();
    ASSERT_EQ(all.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(all[static_cast<std::size_t>(i)].recordedAt, at(71 + i));
    const auto accepted = log.accepted();
    const auto rejected = log.rejected();
    EXPECT_EQ(accepted.size() + rejected.size(), 50u);
    for (const auto& e : accepted) EXPECT_TRUE(e.accepted);
    for (std::size_t i = 1; i < rejected.size(); ++i) EXPECT_LT(rejected[i - 1].recordedAt, rejected[i].recordedAt);
    log.resetForTesting();
    EXPECT_EQ(log.count(), 0);
    log.record(entry(1, true));
    EXPECT_EQ(log.all(), std::vector<MemoryGatingLog::Entry>{entry(1, true)});
}

TEST(MemoryGatingLog, ReasonLabels) {
    auto e = entry(0, false);
    e.importance = 0.3;
    EXPECT_EQ(e.reasonLabel(), "below_threshold (i=0.30 < 0.45)");
    e.importance = 0.45;
    EXPECT_EQ(e.reasonLabel(), "rejected");
    e.importance = kNaN;
    EXPECT_EQ(e.reasonLabel(), "rejected");
    e.accepted = true;
    EXPECT_EQ(e.reasonLabel(), "accepted");
    e.resultingTier = "season";
    EXPECT_EQ(e.reasonLabel(), "season");
}

TEST(MemoryGatingLog, ReasonLabelsIgnoreTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale installed";
    auto e = entry(0, false);
    e.importance = 0.3;
    EXPECT_EQ(e.reasonLabel(), "below_threshold (i=0.30 < 0.45)");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(MemoryGatingLog, RecordsFromManyThreads) {
    MemoryGatingLog log;
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&log, t] {
            for (int i = 0; i < 200; ++i) {
                log.record(entry(t * 1000 + i, i % 2 == 0));
                (void)log.count();
            }
        });
    }
    for (auto& w : writers) w.join();
    EXPECT_EQ(log.count(), 50);
}

}  // namespace
}  // namespace tinkertent
