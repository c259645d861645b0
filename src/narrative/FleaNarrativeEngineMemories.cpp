// Memory formation (the gate, the tier, the texts), evolution of older memories, pruning and decay.
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numeric>

#include "FleaNarrativeEngine.h"
#include "agent/UnitClamp.h"
#include "narrative/FleaNarrativeTuning.h"
#include "platform/foundation/FleaLocalizedStrings.h"

namespace tinkertent {
namespace {

using O = FleaOutcome;

// The leading outcome's group for emotional meanings and hooks.
struct MemoryGroup {
    std::string_view name;
    std::string_view meaning;  // {flea}: the primary flea's name
    std::array<std::string_view, 3> hooks;
};

constexpr std::array<MemoryGroup, 11> kGroups{{
    {"cleanSuccess",
     "The act felt bright and exact.",
     {"clean as a bell", "the bow was the trick", "landed like a secret"}},
    {"spotlightBloom_playerSeen",
     "{flea} felt warmly noticed.",
     {"you saw that", "the light found me", "tiny then enormous"}},
    {"tenderRecovery",
     "The tent stayed with {flea}.",
     {"the audience stayed close", "the gasp turned soft", "the tent caught its breath"}},
    {"comicBit", "The chaos became beloved theater.", {"I invented that", "technically theater", "meant most of it"}},
    {"braveAttempt",
     "The reach mattered as much as the landing.",
     {"almost flew", "next time higher", "the leap was true"}},
    {"growthMoment_quietResolve",
     "Tomorrow learned where to begin.",
     {"again but softer", "my feet learned", "tomorrow will notice"}},
    {"strangeMagic_omenMemory_mythSeed",
     "The circus took it as a sign.",
     {"the bell knew", "not in rehearsal", "the shadow applauded"}},
    {"signatureMoment",
     "A piece of stage identity clicked into place.",
     {"the name glowed", "part of me now", "the bow remembered"}},
    {"softMiss", "The moment passed gently.", {"not tonight", "floor was polite", "landed in tomorrow"}},
    {"discoveryMemory",
     "{flea} tried something for the first time.",
     {"first time", "the world didn't end", "I'm allowed to be new at this"}},
    {"bondingMoment_duetSpark_mentorBond_warmRivalry",
     "The stage felt shared.",
     {"{other_or_we_bowed_together}", "beside me", "same bow"}},
}};

const MemoryGroup& groupOf(FleaOutcome o) {
    switch (o) {
        case O::cleanSuccess: return kGroups[0];
        case O::spotlightBloom:
        case O::playerSeen: return kGroups[1];
        case O::tenderRecovery: return kGroups[2];
        case O::comicBit: return kGroups[3];
        case O::braveAttempt: return kGroups[4];
        case O::growthMoment:
        case O::quietResolve: return kGroups[5];
        case O::strangeMagic:
        case O::omenMemory:
        case O::mythSeed: return kGroups[6];
        case O::signatureMoment: return kGroups[7];
        case O::softMiss: return kGroups[8];
        case O::discoveryMemory: return kGroups[9];
        case O::bondingMoment:
        case O::duetSpark:
        case O::mentorBond:
        case O::warmRivalry: return kGroups[10];
    }
    return kGroups[8];
}

// The summary sentence's key suffix and template ({flea}, {act}).
std::pair<std::string_view, std::string_view> summaryTemplate(FleaOutcome o) {
    switch (o) {
        case O::cleanSuccess: return {"cleanSuccess", "{flea} landed a clean {act} pass."};
        case O::tenderRecovery: return {"tenderRecovery", "{flea} wobbled during {act} and found rhythm again."};
        case O::comicBit: return {"comicBit", "{flea} turned {act} chaos into a bit."};
        case O::braveAttempt: return {"braveAttempt", "{flea} reached for a daring {act} moment."};
        case O::strangeMagic:
        case O::omenMemory:
        case O::mythSeed: return {"strangeMagic_omenMemory_mythSeed", "{flea}'s {act} moment felt uncannily timed."};
        case O::signatureMoment: return {"signatureMoment", "{flea}'s {act} moment felt defining."};
        default: return {"default", "{flea} had a small {act} moment."};
    }
}

constexpr std::string_view kOtherOrWe = "{other_or_we_bowed_together}";

std::string otherOrWe(const TinkertentEventRecord& event) {
    return event.involvedFleas.empty() ? std::string("we bowed together")
                                       : event.involvedFleas.front().name + " waited";
}

// One evolution rule: when the older memory holds `mine` (and none of `mineNot`) and the new one
// holds any of `theirs` (or is pinned, where `orPinned`), the older one gains the tags, the
// meaning, at least the tier and the hook.
struct EvolutionRule {
    using Tags = std::array<std::string_view, 2>;  // unused places stay empty
    std::string_view mine;
    Tags mineNot;
    Tags theirs;
    bool orPinned;
    Tags adds;
    std::string_view meaning;
    std::optional<FleaMemoryTier> tierAtLeast;
    std::string_view hook;
};

constexpr std::size_t evolutionRuleCount = 11;

const std::array<EvolutionRule, evolutionRuleCount>& evolutionRules() {
    using Tier = FleaMemoryTier;
    static const std::array<EvolutionRule, evolutionRuleCount> rules{{
        {"soft_miss",
         {},
         {"quiet_practice", "growth_moment"},
         false,
         {"learning"},
         "The gentle miss became practice.",
         std::nullopt,
         "the floor taught me"},
        {"near_success",
         {},
         {"brave_attempt"},
         false,
         {"brave_attempt"},
         "The almost became part of the dare.",
         std::nullopt,
         "almost is flying"},
        {"near_success",
         {},
         {"signature_moment"},
         false,
         {"signature_move"},
         "The old almost found its final bow.",
         Tier::longTerm,
         "the bow remembered"},
        {"recovery",
         {},
         {"togetherness", "bonding"},
         false,
         {"beloved_story"},
         "The recovery became a story the troupe keeps warm.",
         Tier::season,
         ""},
        {"strange_magic",
         {},
         {"strange_magic", "mysterious"},
         false,
         {"recurring_motif", "omen"},
         "The sign repeated itself softly.",
         Tier::longTerm,
         "the bell knew twice"},
        {"duet_spark",
         {},
         {"duet_spark", "bonding"},
         false,
         {"friendship_memory"},
         "The duet became a habit of trust.",
         Tier::season,
         ""},
        {"soft_miss",
         {},
         {"comic_bit"},
         false,
         {"running_bit"},
         "The flop became the bit they keep using.",
         std::nullopt,
         "they still tell that one"},
        {"brave_attempt",
         {},
         {"title_seed", "brave_attempt"},
         false,
         {"title_seed"},
         "The leap kept happening; a name began forming.",
         Tier::season,
         ""},
        {"player_seen",
         {"strange_magic", "recurring_motif"},
         {"bonding", "bond_memory"},
         false,
         {"bond_memory"},
         "Being seen became part of who they are.",
         Tier::longTerm,
         "you stayed"},
        {"clean_success",
         {},
         {"signature_moment"},
         true,
         {"signature_move"},
         "Tonight's win was the same shape as the old one.",
         Tier::longTerm,
         ""},
        {"affectionate_teasing",
         {},
         {"affectionate_teasing"},
         false,
         {"running_bit"},
         "They keep doing the bit because the audience keeps laughing.",
         Tier::season,
         ""},
    }};
    return rules;
}

bool hasHook(const FleaMemory& m, std::string_view hook) {
    return std::find(m.possibleDialogueHooks.begin(), m.possibleDialogueHooks.end(), hook) !=
           m.possibleDialogueHooks.end();
}

bool holdsAny(const FleaMemory& memory, const EvolutionRule::Tags& tags) {
    return std::any_of(tags.begin(), tags.end(), [&](std::string_view t) { return !t.empty() && memory.hasTag(t); });
}

// Per rule, whether the new memory meets its half of the rule's condition. It does not depend on
// the older memory, so it is found once for all of them.
using RulesSetOff = std::array<bool, evolutionRuleCount>;

RulesSetOff rulesSetOffBy(const FleaMemory& added) {
    RulesSetOff setOff{};
    const auto& rules = evolutionRules();
    for (std::size_t i = 0; i < rules.size(); ++i) {
        setOff[i] = (rules[i].orPinned && added.pinned) || holdsAny(added, rules[i].theirs);
    }
    return setOff;
}

// Runs the rules the new memory sets off over `m` in place. Answers whether a tag was newly
// added; when none was, `m` is put back exactly as it was (the firing rules' meaning, tier and
// hooks are dropped).
bool evolveOne(FleaMemory& m, const RulesSetOff& setOff) {
    const std::size_t tagCount = m.tags.size();
    const std::size_t hookCount = m.possibleDialogueHooks.size();
    const FleaMemoryTier tier = m.tier;
    std::optional<std::string> meaning;  // the original, once a rule replaces it
    const auto& rules = evolutionRules();
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const EvolutionRule& rule = rules[i];
        if (!setOff[i] || !m.hasTag(rule.mine) || holdsAny(m, rule.mineNot)) continue;
        for (auto tag : rule.adds) {
            if (!tag.empty()) FleaNarrativeEngine::addEvolutionTag(tag, m);
        }
        if (!meaning) meaning = std::move(m.emotionalMeaning);
        m.emotionalMeaning = std::string(rule.meaning);
        if (rule.tierAtLeast) m.tier = maxTier(m.tier, *rule.tierAtLeast);
        if (!rule.hook.empty() && !hasHook(m, rule.hook)) m.possibleDialogueHooks.emplace_back(rule.hook);
    }
    if (m.tags.size() > tagCount) return true;
    if (meaning) m.emotionalMeaning = std::move(*meaning);
    m.tier = tier;
    m.possibleDialogueHooks.resize(hookCount);
    return false;
}

}  // namespace

std::optional<FleaMemory> FleaNarrativeEngine::makeMemoryCandidate(const TinkertentEventRecord& event,
                                                                   const FleaInterpretation& interpretation) const {
    const auto& tuning = FleaNarrativeTuning::current();
    const double threshold = tuning.memoryGate.minImportanceForMemoryRecord;
    const double importance = interpretation.importance;
    const bool pinned = event.context.playerPinned;
    const FleaOutcome leading = interpretation.dominantOutcome;

    MemoryGatingLog::Entry entry{
        .id = services_.newId(),
        .eventType = std::string(enumName(event.type)),
        .fleaName = event.primaryFlea.name,
        .outcome = std::string(enumName(leading)),
        .importance = importance,
        .threshold = threshold,
        .accepted = false,
        .pinned = false,
        .resultingTier = std::nullopt,
        .recordedAt = event.occurredAt,
    };
    if (!(threshold <= importance) && !pinned) {
        services_.gatingLog->record(std::move(entry));
        return std::nullopt;
    }

    const FleaMemoryTier memoryTier = tier(importance, interpretation.outcomes, pinned);
    entry.accepted = true;
    entry.pinned = pinned;
    entry.resultingTier = std::string(enumName(memoryTier));
    services_.gatingLog->record(std::move(entry));

    const auto type = event.type;
    return FleaMemory::make({
        .id = services_.newId(),
        .flea = event.primaryFlea,
        .sourceEventID = event.id,
        .createdAt = event.occurredAt,
        .tier = memoryTier,
        .tags = interpretation.memoryTags,
        .summaryFact = summaryFact(event, leading),
        .emotionalMeaning = emotionalMeaning(leading, event),
        .tone = interpretation.tone,
        .importance = importance,
        .involvedFleas = event.involvedFleas,
        .playerInvolved = event.context.playerAttention >= tuning.memoryGate.playerInvolvedAttentionMin ||
                          type == TinkertentEventType::playerEncouragement || type == TinkertentEventType::playerGift,
        .possibleDialogueHooks = hooks(leading, event),
        .pinned = pinned,
    });
}

FleaMemoryTier FleaNarrativeEngine::tier(double importance, const std::vector<FleaOutcome>& outcomes, bool pinned) {
    const auto& tiers = FleaNarrativeTuning::current().memoryTiers;
    if (pinned) return FleaMemoryTier::legend;
    if (importance > tiers.legendImportanceMin &&
        holdsAny(outcomes, {O::signatureMoment, O::strangeMagic, O::mythSeed})) {
        return FleaMemoryTier::legend;
    }
    if (importance > tiers.longTermImportanceMin) return FleaMemoryTier::longTerm;
    if (importance > tiers.seasonImportanceMin) return FleaMemoryTier::season;
    if (importance > tiers.recentImportanceMin) return FleaMemoryTier::recent;
    return FleaMemoryTier::immediate;
}

std::string FleaNarrativeEngine::summaryFact(const TinkertentEventRecord& event, FleaOutcome leading) {
    if (!event.fact.empty()) return event.fact;
    const auto [suffix, text] = summaryTemplate(leading);
    return FleaLocalizedStrings::string("narrative.summary_fact." + std::string(suffix),
                                        {{"flea", event.primaryFlea.name}, {"act", event.act}}, text);
}

std::string FleaNarrativeEngine::emotionalMeaning(FleaOutcome leading, const TinkertentEventRecord& event) {
    if (event.type == TinkertentEventType::returnEvent) {
        return FleaLocalizedStrings::string("narrative.emotional_meaning.returnEvent", {},
                                            "The player's return warmed the circus.");
    }
    const MemoryGroup& g = groupOf(leading);
    return FleaLocalizedStrings::string("narrative.emotional_meaning." + std::string(g.name),
                                        {{"flea", event.primaryFlea.name}}, g.meaning);
}

std::vector<std::string> FleaNarrativeEngine::hooks(FleaOutcome leading, const TinkertentEventRecord& event) {
    const MemoryGroup& g = groupOf(leading);
    std::vector<std::string> out;
    if (auto bank = FleaLocalizedStrings::lines("narrative.hooks." + std::string(g.name))) {
        for (const auto& line : bank->lines) out.push_back(line.text == kOtherOrWe ? otherOrWe(event) : line.text);
        return out;
    }
    for (auto hook : g.hooks) out.push_back(hook == kOtherOrWe ? otherOrWe(event) : std::string(hook));
    return out;
}

bool FleaNarrativeEngine::addEvolutionTag(std::string_view tag, FleaMemory& memory) {
    if (memory.hasTag(tag)) return false;
    memory.tags.emplace_back(tag);
    return true;
}

void FleaNarrativeEngine::evolveMemories(const FleaMemory& added, FleaNarrativeState& state) {
    const RulesSetOff setOff = rulesSetOffBy(added);
    if (std::none_of(setOff.begin(), setOff.end(), [](bool on) { return on; })) return;  // nothing can evolve
    for (auto& m : state.memories) {
        if (m.id == added.id) continue;
        const bool sameFlea = (added.flea.id && m.flea.id == added.flea.id) || m.flea.name == added.flea.name;
        if (!sameFlea) continue;
        if (evolveOne(m, setOff)) m.importance = std::min(m.importance + 0.08, 1.0);
    }
}

namespace {

// Priority of keeping: pinned first, then the higher tier, the higher importance, the newer memory.
bool keptBefore(const FleaMemory& a, const FleaMemory& b) {
    if (a.pinned != b.pinned) return a.pinned;
    if (a.tier != b.tier) return a.tier > b.tier;
    if (a.importance != b.importance) return a.importance > b.importance;
    return a.createdAt > b.createdAt;
}

}  // namespace

std::vector<FleaMemory> FleaNarrativeEngine::prunedMemories(std::vector<FleaMemory> memories) {
    // The store as the pipeline leaves it: strictly in time order, at most one memory too many.
    // Then the answer is the list without the memory that ranks last (of equals, the later one),
    // found in one pass instead of two sorts.
    const bool strictlyInTime = std::adjacent_find(memories.begin(), memories.end(), [](const auto& a, const auto& b) {
                                    return !(a.createdAt < b.createdAt);
                                }) == memories.end();
    if (strictlyInTime && memories.size() <= memoryStoreCap + 1) {
        if (memories.size() == memoryStoreCap + 1) {
            std::size_t last = 0;
            for (std::size_t i = 1; i < memories.size(); ++i) {
                if (!keptBefore(memories[i], memories[last])) last = i;
            }
            memories.erase(memories.begin() + static_cast<std::ptrdiff_t>(last));
        }
        return memories;
    }

    std::vector<std::size_t> order(memories.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t ia, std::size_t ib) { return keptBefore(memories[ia], memories[ib]); });
    if (order.size() > memoryStoreCap) order.resize(memoryStoreCap);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t ia, std::size_t ib) { return memories[ia].createdAt < memories[ib].createdAt; });
    // The usual case keeps the survivors in their order: close the gaps in place, with no new
    // storage (the store runs after every narrated moment).
    if (std::is_sorted(order.begin(), order.end())) {
        std::size_t to = 0;
        for (std::size_t from : order) {
            if (from != to) memories[to] = std::move(memories[from]);
            ++to;
        }
        memories.resize(to);
        return memories;
    }
    std::vector<FleaMemory> kept;
    kept.reserve(memoryStoreCap + 1);
    for (std::size_t i : order) kept.push_back(std::move(memories[i]));
    return kept;
}

double FleaNarrativeEngine::decayedImportance(double original, Date createdAt, Date now) {
    const auto& decay = FleaNarrativeTuning::current().memoryDecay;
    const double months = (now - createdAt) / decay.monthSeconds;
    if (!(months > 0)) return original;
    const double decayed = original * std::pow(1 - decay.ratePerMonth, months);
    // A negative, undefined or (from a hand-set rate) infinite result is no importance.
    if (!(decayed >= 0) || !std::isfinite(decayed)) return 0;
    return decayed;
}

}  // namespace tinkertent
