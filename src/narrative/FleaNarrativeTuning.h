#pragma once
// Every threshold and weight by which the narrative engine reads a moment: outcome triggers per
// kind of event, the memory gate and its tags, the pair-affection bands, the memory tiers, the
// outcome weights and the decay of memory importance.
//
// `current()` is the record in force, read by every engine step at the moment it runs. It starts
// as a copy of `defaults()` and changes only through `install` or `setCurrent`; nothing in the
// program calls either, so the engine runs with the defaults. Main thread only: no lock guards it.
//
// JSON: one object whose keys are the field names. Every key of the record and of its groups is
// required (missing, null or mistyped fails the whole document, and `schemaVersion` must be an
// integer); every key of an override object is optional; unknown keys are ignored; no value is
// range-checked.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "narrative/FleaOutcome.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Result.h"

namespace tinkertent {

struct PerformanceMissTriggers {
    double tenderRecoveryRecoveryMin = 0.65;
    double tenderRecoveryTentWarmthMin = 0.55;
    double comicBitCharmMin = 0.65;
    double braveAttemptDaringMin = 0.65;
    double spotlightAttentionMin = 0.7;
    double strangeMagicWonderMin = 0.65;
    double strangeMagicNoveltyMin = 0.7;
};

struct PerformanceSuccessTriggers {
    double cleanSuccessPrecisionMin = 0.65;
    double spotlightAttentionMin = 0.7;
    double signatureHeartMin = 0.68;
    double strangeMagicWonderMin = 0.7;
    double bondingTroupeReactionMin = 0.65;
};

struct NearSuccessTriggers {
    double braveAttemptDaringMin = 0.6;
    double quietResolveHeartMin = 0.65;
    double bondingAttentionMin = 0.7;
    double comicBitCharmMin = 0.65;
};

struct PlayerEvents {
    double playerGiftStrangeMagicWonderMin = 0.6;
    double playerGiftStrangeMagicNoveltyMin = 0.6;
    double socialSupportTenderRecoveryMin = 0.55;
    double propEventCharmThreshold = 0.6;
    double propEventStrangeMagicWonderMin = 0.65;
    double strangeEventStrangeMagicWonderMin = 0.7;
    double strangeEventSpotlightAttentionMin = 0.65;
    double quietPracticePrecisionMin = 0.65;
};

struct PlayerAttention {
    double lingerSecondsForPlayerSeen = 5.0;
};

struct MemoryGate {
    double minImportanceForMemoryRecord = 0.45;
    double playerInvolvedAttentionMin = 0.6;
    double tagPlayerSeenMin = 0.6;
    double tagTogethernessMin = 0.65;
    double tagMysteriousMin = 0.65;
};

struct PairAffectionBands {
    double devotedThreshold = 0.65;
    double warmThreshold = 0.4;
};

struct MemoryTiers {
    double legendImportanceMin = 0.9;
    double longTermImportanceMin = 0.85;
    double seasonImportanceMin = 0.7;
    double recentImportanceMin = 0.45;
};

// One weight per outcome, each field named by the outcome's case name.
struct OutcomeWeights {
    double signatureMoment = 0.95;
    double strangeMagic = 0.95;
    double mythSeed = 0.95;
    double tenderRecovery = 0.82;
    double spotlightBloom = 0.82;
    double duetSpark = 0.82;
    double braveAttempt = 0.82;
    double cleanSuccess = 0.74;
    double bondingMoment = 0.74;
    double mentorBond = 0.74;
    double warmRivalry = 0.74;
    double comicBit = 0.66;
    double growthMoment = 0.66;
    double quietResolve = 0.66;
    double playerSeen = 0.66;
    double omenMemory = 0.66;
    double discoveryMemory = 0.66;
    double softMiss = 0.42;

    double weight(FleaOutcome o) const;
};

struct MemoryDecay {
    double ratePerMonth = 0.05;
    double monthSeconds = 2592000.0;  // 30 days
};

// Per-act replacements for nine trigger thresholds; an absent value leaves the group's own.
struct PerActOverrides {
    std::optional<double> tenderRecoveryRecoveryMin{};
    std::optional<double> tenderRecoveryTentWarmthMin{};
    std::optional<double> comicBitCharmMin{};
    std::optional<double> braveAttemptDaringMin{};  // the miss group's; the near group has its own
    std::optional<double> cleanSuccessPrecisionMin{};
    std::optional<double> signatureHeartMin{};
    std::optional<double> bondingTroupeReactionMin{};
    std::optional<double> nearBraveAttemptDaringMin{};
    std::optional<double> quietResolveHeartMin{};
};

struct FleaNarrativeTuning {
    std::int64_t schemaVersion = 1;
    PerformanceMissTriggers performanceMissTriggers{};
    PerformanceSuccessTriggers performanceSuccessTriggers{};
    NearSuccessTriggers nearSuccessTriggers{};
    PlayerEvents playerEvents{};
    PlayerAttention playerAttention{};
    MemoryGate memoryGate{};
    PairAffectionBands pairAffectionBands{};
    MemoryTiers memoryTiers{};
    OutcomeWeights outcomeWeights{};
    MemoryDecay memoryDecay{};
    std::map<std::string, PerActOverrides, std::less<>> perActOverrides{};

    // The built-in record (the values above, no overrides).
    static const FleaNarrativeTuning& defaults();
    // The record in force.
    static const FleaNarrativeTuning& current();
    static void setCurrent(FleaNarrativeTuning tuning);
    // Replaces `current` with the record the document decodes to; false, with `current` left as
    // it was, when it does not decode.
    static bool install(std::string_view json);

    // The group with the act's overrides applied (exact, case-sensitive act name). The engine reads
    // the groups themselves, never these, so the overrides change nothing it decides.
    PerformanceSuccessTriggers successTriggers(std::string_view act) const;
    PerformanceMissTriggers missTriggers(std::string_view act) const;
    NearSuccessTriggers nearSuccess(std::string_view act) const;

    static FleaNarrativeTuning fromJson(JsonValue v);
    static Result<FleaNarrativeTuning> decode(std::string_view json);
    nlohmann::ordered_json toJson() const;
};

}  // namespace tinkertent
