#include "FleaNarrativeTuning.h"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

namespace tinkertent {
namespace {

template <class Group>
struct GroupFields;

#define TT_FIELD(Group, name) \
    std::pair<double Group::*, std::string_view> { &Group::name, #name }

template <>
struct GroupFields<PerformanceMissTriggers> {
    static constexpr std::array fields{
        TT_FIELD(PerformanceMissTriggers, tenderRecoveryRecoveryMin),
        TT_FIELD(PerformanceMissTriggers, tenderRecoveryTentWarmthMin),
        TT_FIELD(PerformanceMissTriggers, comicBitCharmMin),
        TT_FIELD(PerformanceMissTriggers, braveAttemptDaringMin),
        TT_FIELD(PerformanceMissTriggers, spotlightAttentionMin),
        TT_FIELD(PerformanceMissTriggers, strangeMagicWonderMin),
        TT_FIELD(PerformanceMissTriggers, strangeMagicNoveltyMin),
    };
};
template <>
struct GroupFields<PerformanceSuccessTriggers> {
    static constexpr std::array fields{
        TT_FIELD(PerformanceSuccessTriggers, cleanSuccessPrecisionMin),
        TT_FIELD(PerformanceSuccessTriggers, spotlightAttentionMin),
        TT_FIELD(PerformanceSuccessTriggers, signatureHeartMin),
        TT_FIELD(PerformanceSuccessTriggers, strangeMagicWonderMin),
        TT_FIELD(PerformanceSuccessTriggers, bondingTroupeReactionMin),
    };
};
template <>
struct GroupFields<NearSuccessTriggers> {
    static constexpr std::array fields{
        TT_FIELD(NearSuccessTriggers, braveAttemptDaringMin),
        TT_FIELD(NearSuccessTriggers, quietResolveHeartMin),
        TT_FIELD(NearSuccessTriggers, bondingAttentionMin),
        TT_FIELD(NearSuccessTriggers, comicBitCharmMin),
    };
};
template <>
struct GroupFields<PlayerEvents> {
    static constexpr std::array fields{
        TT_FIELD(PlayerEvents, playerGiftStrangeMagicWonderMin),
        TT_FIELD(PlayerEvents, playerGiftStrangeMagicNoveltyMin),
        TT_FIELD(PlayerEvents, socialSupportTenderRecoveryMin),
        TT_FIELD(PlayerEvents, propEventCharmThreshold),
        TT_FIELD(PlayerEvents, propEventStrangeMagicWonderMin),
        TT_FIELD(PlayerEvents, strangeEventStrangeMagicWonderMin),
        TT_FIELD(PlayerEvents, strangeEventSpotlightAttentionMin),
        TT_FIELD(PlayerEvents, quietPracticePrecisionMin),
    };
};
template <>
struct GroupFields<PlayerAttention> {
    static constexpr std::array fields{TT_FIELD(PlayerAttention, lingerSecondsForPlayerSeen)};
};
template <>
struct GroupFields<MemoryGate> {
    static constexpr std::array fields{
        TT_FIELD(MemoryGate, minImportanceForMemoryRecord),
        TT_FIELD(MemoryGate, playerInvolvedAttentionMin),
        TT_FIELD(MemoryGate, tagPlayerSeenMin),
        TT_FIELD(MemoryGate, tagTogethernessMin),
        TT_FIELD(MemoryGate, tagMysteriousMin),
    };
};
template <>
struct GroupFields<PairAffectionBands> {
    static constexpr std::array fields{TT_FIELD(PairAffectionBands, devotedThreshold),
                                       TT_FIELD(PairAffectionBands, warmThreshold)};
};
template <>
struct GroupFields<MemoryTiers> {
    static constexpr std::array fields{
        TT_FIELD(MemoryTiers, legendImportanceMin),
        TT_FIELD(MemoryTiers, longTermImportanceMin),
        TT_FIELD(MemoryTiers, seasonImportanceMin),
        TT_FIELD(MemoryTiers, recentImportanceMin),
    };
};
template <>
struct GroupFields<OutcomeWeights> {
    static constexpr std::array fields{
        TT_FIELD(OutcomeWeights, signatureMoment), TT_FIELD(OutcomeWeights, strangeMagic),
        TT_FIELD(OutcomeWeights, mythSeed),        TT_FIELD(OutcomeWeights, tenderRecovery),
        TT_FIELD(OutcomeWeights, spotlightBloom),  TT_FIELD(OutcomeWeights, duetSpark),
        TT_FIELD(OutcomeWeights, braveAttempt),    TT_FIELD(OutcomeWeights, cleanSuccess),
        TT_FIELD(OutcomeWeights, bondingMoment),   TT_FIELD(OutcomeWeights, mentorBond),
        TT_FIELD(OutcomeWeights, warmRivalry),     TT_FIELD(OutcomeWeights, comicBit),
        TT_FIELD(OutcomeWeights, growthMoment),    TT_FIELD(OutcomeWeights, quietResolve),
        TT_FIELD(OutcomeWeights, playerSeen),      TT_FIELD(OutcomeWeights, omenMemory),
        TT_FIELD(OutcomeWeights, discoveryMemory), TT_FIELD(OutcomeWeights, softMiss),
    };
};
template <>
struct GroupFields<MemoryDecay> {
    static constexpr std::array fields{TT_FIELD(MemoryDecay, ratePerMonth), TT_FIELD(MemoryDecay, monthSeconds)};
};

#undef TT_FIELD

// The override fields with the group field each one replaces.
constexpr std::array<std::pair<std::optional<double> PerActOverrides::*, std::string_view>, 9> kOverrideFields{{
    {&PerActOverrides::tenderRecoveryRecoveryMin, "tenderRecoveryRecoveryMin"},
    {&PerActOverrides::tenderRecoveryTentWarmthMin, "tenderRecoveryTentWarmthMin"},
    {&PerActOverrides::comicBitCharmMin, "comicBitCharmMin"},
    {&PerActOverrides::braveAttemptDaringMin, "braveAttemptDaringMin"},
    {&PerActOverrides::cleanSuccessPrecisionMin, "cleanSuccessPrecisionMin"},
    {&PerActOverrides::signatureHeartMin, "signatureHeartMin"},
    {&PerActOverrides::bondingTroupeReactionMin, "bondingTroupeReactionMin"},
    {&PerActOverrides::nearBraveAttemptDaringMin, "nearBraveAttemptDaringMin"},
    {&PerActOverrides::quietResolveHeartMin, "quietResolveHeartMin"},
}};

template <class Group>
Group readGroup(JsonValue v) {
    JsonObjectReader r(v);
    Group g;
    for (const auto& [field, key] : GroupFields<Group>::fields) g.*field = r.required<double>(key);
    return g;
}

template <class Group>
nlohmann::ordered_json writeGroup(const Group& g) {
    nlohmann::ordered_json j;
    for (const auto& [field, key] : GroupFields<Group>::fields) j[std::string(key)] = g.*field;
    return j;
}

PerActOverrides readOverrides(JsonValue v) {
    JsonObjectReader r(v);
    PerActOverrides o;
    for (const auto& [field, key] : kOverrideFields) o.*field = r.optional<double>(key);
    return o;
}

nlohmann::ordered_json writeOverrides(const PerActOverrides& o) {
    auto j = nlohmann::ordered_json::object();
    for (const auto& [field, key] : kOverrideFields) {
        if (o.*field) j[std::string(key)] = *(o.*field);
    }
    return j;
}

void take(double& target, const std::optional<double>& value) {
    if (value) target = *value;
}

FleaNarrativeTuning& currentSlot() {
    static FleaNarrativeTuning current = FleaNarrativeTuning::defaults();
    return current;
}

}  // namespace

double OutcomeWeights::weight(FleaOutcome o) const {
    switch (o) {
        case FleaOutcome::cleanSuccess: return cleanSuccess;
        case FleaOutcome::spotlightBloom: return spotlightBloom;
        case FleaOutcome::tenderRecovery: return tenderRecovery;
        case FleaOutcome::comicBit: return comicBit;
        case FleaOutcome::braveAttempt: return braveAttempt;
        case FleaOutcome::growthMoment: return growthMoment;
        case FleaOutcome::strangeMagic: return strangeMagic;
        case FleaOutcome::bondingMoment: return bondingMoment;
        case FleaOutcome::duetSpark: return duetSpark;
        case FleaOutcome::quietResolve: return quietResolve;
        case FleaOutcome::signatureMoment: return signatureMoment;
        case FleaOutcome::softMiss: return softMiss;
        case FleaOutcome::playerSeen: return playerSeen;
        case FleaOutcome::mentorBond: return mentorBond;
        case FleaOutcome::warmRivalry: return warmRivalry;
        case FleaOutcome::omenMemory: return omenMemory;
        case FleaOutcome::mythSeed: return mythSeed;
        case FleaOutcome::discoveryMemory: return discoveryMemory;
    }
    return 0;
}

const FleaNarrativeTuning& FleaNarrativeTuning::defaults() {
    static const FleaNarrativeTuning builtIn{};
    return builtIn;
}

const FleaNarrativeTuning& FleaNarrativeTuning::current() { return currentSlot(); }

void FleaNarrativeTuning::setCurrent(FleaNarrativeTuning tuning) { currentSlot() = std::move(tuning); }

bool FleaNarrativeTuning::install(std::string_view json) {
    auto decoded = decode(json);
    if (!decoded) return false;
    setCurrent(std::move(decoded.value()));
    return true;
}

PerformanceSuccessTriggers FleaNarrativeTuning::successTriggers(std::string_view act) const {
    PerformanceSuccessTriggers g = performanceSuccessTriggers;
    if (auto it = perActOverrides.find(act); it != perActOverrides.end()) {
        take(g.cleanSuccessPrecisionMin, it->second.cleanSuccessPrecisionMin);
        take(g.signatureHeartMin, it->second.signatureHeartMin);
        take(g.bondingTroupeReactionMin, it->second.bondingTroupeReactionMin);
    }
    return g;
}

PerformanceMissTriggers FleaNarrativeTuning::missTriggers(std::string_view act) const {
    PerformanceMissTriggers g = performanceMissTriggers;
    if (auto it = perActOverrides.find(act); it != perActOverrides.end()) {
        take(g.tenderRecoveryRecoveryMin, it->second.tenderRecoveryRecoveryMin);
        take(g.tenderRecoveryTentWarmthMin, it->second.tenderRecoveryTentWarmthMin);
        take(g.comicBitCharmMin, it->second.comicBitCharmMin);
        take(g.braveAttemptDaringMin, it->second.braveAttemptDaringMin);
    }
    return g;
}

NearSuccessTriggers FleaNarrativeTuning::nearSuccess(std::string_view act) const {
    NearSuccessTriggers g = nearSuccessTriggers;
    if (auto it = perActOverrides.find(act); it != perActOverrides.end()) {
        take(g.braveAttemptDaringMin, it->second.nearBraveAttemptDaringMin);
        take(g.quietResolveHeartMin, it->second.quietResolveHeartMin);
    }
    return g;
}

FleaNarrativeTuning FleaNarrativeTuning::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    FleaNarrativeTuning t;
    t.schemaVersion = r.required<std::int64_t>("schemaVersion");
    t.performanceMissTriggers = r.required("performanceMissTriggers", readGroup<PerformanceMissTriggers>);
    t.performanceSuccessTriggers = r.required("performanceSuccessTriggers", readGroup<PerformanceSuccessTriggers>);
    t.nearSuccessTriggers = r.required("nearSuccessTriggers", readGroup<NearSuccessTriggers>);
    t.playerEvents = r.required("playerEvents", readGroup<PlayerEvents>);
    t.playerAttention = r.required("playerAttention", readGroup<PlayerAttention>);
    t.memoryGate = r.required("memoryGate", readGroup<MemoryGate>);
    t.pairAffectionBands = r.required("pairAffectionBands", readGroup<PairAffectionBands>);
    t.memoryTiers = r.required("memoryTiers", readGroup<MemoryTiers>);
    t.outcomeWeights = r.required("outcomeWeights", readGroup<OutcomeWeights>);
    t.memoryDecay = r.required("memoryDecay", readGroup<MemoryDecay>);
    r.required("perActOverrides", [&](JsonValue overrides) {
        if (!overrides.isObject()) throwJsonType("an object");
        overrides.forEachMember([&](std::string_view act, JsonValue o) {
            try {
                t.perActOverrides.insert_or_assign(std::string(act), readOverrides(o));
            } catch (JsonDecodeError& e) {
                e.addPathPrefix(act);
                throw;
            }
        });
        return true;
    });
    return t;
}

Result<FleaNarrativeTuning> FleaNarrativeTuning::decode(std::string_view json) {
    return decodeJson(json, [](JsonValue v) { return fromJson(v); });
}

nlohmann::ordered_json FleaNarrativeTuning::toJson() const {
    nlohmann::ordered_json j;
    j["schemaVersion"] = schemaVersion;
    j["performanceMissTriggers"] = writeGroup(performanceMissTriggers);
    j["performanceSuccessTriggers"] = writeGroup(performanceSuccessTriggers);
    j["nearSuccessTriggers"] = writeGroup(nearSuccessTriggers);
    j["playerEvents"] = writeGroup(playerEvents);
    j["playerAttention"] = writeGroup(playerAttention);
    j["memoryGate"] = writeGroup(memoryGate);
    j["pairAffectionBands"] = writeGroup(pairAffectionBands);
    j["memoryTiers"] = writeGroup(memoryTiers);
    j["outcomeWeights"] = writeGroup(outcomeWeights);
    j["memoryDecay"] = writeGroup(memoryDecay);
    auto overrides = nlohmann::ordered_json::object();
    for (const auto& [act, o] : perActOverrides) overrides[act] = writeOverrides(o);
    j["perActOverrides"] = std::move(overrides);
    return j;
}

}  // namespace tinkertent
