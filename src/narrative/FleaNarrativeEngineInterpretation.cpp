// Reading a moment: outcomes by event type, trait adjustments, the leading outcome, tags, tone
// and importance.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>

#include "FleaNarrativeEngine.h"
#include "agent/UnitClamp.h"
#include "flea/ActKey.h"
#include "narrative/FleaNarrativeTuning.h"
#include "platform/foundation/FleaLocalizedStrings.h"

namespace tinkertent {
namespace {

using O = FleaOutcome;
using T = TinkertentEventType;
using Priority = std::vector<FleaOutcome>;

// The order in which outcomes compete to lead, per event type.
const std::map<T, Priority>& defaultOutcomeTuning() {
    static const std::map<T, Priority> table{
        {T::performanceSuccess,
         {O::signatureMoment, O::cleanSuccess, O::spotlightBloom, O::strangeMagic, O::bondingMoment}},
        {T::performanceMiss,
         {O::tenderRecovery, O::comicBit, O::braveAttempt, O::spotlightBloom, O::strangeMagic, O::growthMoment,
          O::softMiss}},
        {T::nearSuccess, {O::braveAttempt, O::quietResolve, O::growthMoment, O::comicBit, O::bondingMoment}},
        {T::recovery,
         {O::tenderRecovery, O::comicBit, O::braveAttempt, O::spotlightBloom, O::strangeMagic, O::growthMoment,
          O::softMiss}},
        {T::playerAttention, {O::spotlightBloom, O::playerSeen, O::bondingMoment}},
        {T::playerGift, {O::signatureMoment, O::spotlightBloom, O::strangeMagic}},
        {T::socialSupport, {O::duetSpark, O::bondingMoment, O::mentorBond, O::warmRivalry, O::tenderRecovery}},
        {T::socialRivalry, {O::duetSpark, O::bondingMoment, O::mentorBond, O::warmRivalry, O::tenderRecovery}},
        {T::duetMoment, {O::duetSpark, O::bondingMoment, O::mentorBond, O::warmRivalry, O::tenderRecovery}},
        {T::strangeEvent, {O::mythSeed, O::strangeMagic, O::spotlightBloom, O::signatureMoment}},
        {T::quietPractice, {O::growthMoment, O::quietResolve}},
    };
    return table;
}

// Acts whose moments lead differently. "strongflea" is its own key, not the strongman act's
// ("strongman"): no event the agent host writes carries it, so those rows lead only where a
// caller names that act.
const std::map<std::string, std::map<T, Priority>, std::less<>>& actOutcomeTuning() {
    static const std::map<std::string, std::map<T, Priority>, std::less<>> table{
        {ActKey::cannon,
         {{T::performanceSuccess,
           {O::signatureMoment, O::bondingMoment, O::cleanSuccess, O::spotlightBloom, O::strangeMagic}},
          {T::performanceMiss,
           {O::braveAttempt, O::tenderRecovery, O::comicBit, O::spotlightBloom, O::strangeMagic, O::growthMoment,
            O::softMiss}},
          {T::nearSuccess, {O::braveAttempt, O::bondingMoment, O::quietResolve, O::growthMoment, O::comicBit}}}},
        {ActKey::tightrope,
         {{T::performanceMiss,
           {O::tenderRecovery, O::braveAttempt, O::comicBit, O::spotlightBloom, O::strangeMagic, O::growthMoment,
            O::softMiss}},
          {T::nearSuccess,
           {O::tenderRecovery, O::braveAttempt, O::quietResolve, O::growthMoment, O::comicBit, O::bondingMoment}},
          {T::strangeEvent, {O::omenMemory, O::mythSeed, O::strangeMagic, O::spotlightBloom, O::signatureMoment}}}},
        {"strongflea",
         {{T::performanceSuccess,
           {O::bondingMoment, O::signatureMoment, O::cleanSuccess, O::spotlightBloom, O::strangeMagic}},
          {T::nearSuccess, {O::bondingMoment, O::braveAttempt, O::quietResolve, O::growthMoment, O::comicBit}}}},
    };
    return table;
}

void addAll(std::vector<FleaOutcome>& out, std::initializer_list<FleaOutcome> outcomes) {
    out.insert(out.end(), outcomes);
}

// A performance that landed: each trigger met adds its outcome; none met, a clean success.
void successOutcomes(const TinkertentEventRecord& e, const PerformanceSuccessTriggers& s,
                     std::vector<FleaOutcome>& out) {
    const auto& m = e.rawResult;
    const auto& c = e.context;
    if (m.precision >= s.cleanSuccessPrecisionMin) out.push_back(O::cleanSuccess);
    if (c.playerAttention >= s.spotlightAttentionMin) out.push_back(O::spotlightBloom);
    if (m.heart >= s.signatureHeartMin) out.push_back(O::signatureMoment);
    if (c.wonder >= s.strangeMagicWonderMin) out.push_back(O::strangeMagic);
    if (c.troupeReaction >= s.bondingTroupeReactionMin) out.push_back(O::bondingMoment);
    if (out.empty()) out.push_back(O::cleanSuccess);
}

// A miss: each trigger met adds its outcomes; none met, a soft miss to grow from.
void missOutcomes(const TinkertentEventRecord& e, const PerformanceMissTriggers& s, std::vector<FleaOutcome>& out) {
    const auto& m = e.rawResult;
    const auto& c = e.context;
    if (m.recovery >= s.tenderRecoveryRecoveryMin && c.tentWarmth >= s.tenderRecoveryTentWarmthMin) {
        out.push_back(O::tenderRecovery);
    }
    if (m.charm >= s.comicBitCharmMin) out.push_back(O::comicBit);
    if (m.daring >= s.braveAttemptDaringMin) out.push_back(O::braveAttempt);
    if (c.playerAttention >= s.spotlightAttentionMin) addAll(out, {O::spotlightBloom, O::bondingMoment});
    if (c.wonder >= s.strangeMagicWonderMin || m.novelty >= s.strangeMagicNoveltyMin) out.push_back(O::strangeMagic);
    if (out.empty()) addAll(out, {O::softMiss, O::growthMoment});
}

// Nearly there: each trigger met adds its outcome, a repeat is growth; without charm and with
// nothing else, a soft miss.
void nearSuccessOutcomes(const TinkertentEventRecord& e, const NearSuccessTriggers& s, std::vector<FleaOutcome>& out) {
    const auto& m = e.rawResult;
    const auto& c = e.context;
    if (m.daring >= s.braveAttemptDaringMin) out.push_back(O::braveAttempt);
    if (m.heart >= s.quietResolveHeartMin) out.push_back(O::quietResolve);
    if (c.playerAttention >= s.bondingAttentionMin) out.push_back(O::bondingMoment);
    if (c.recurrenceCount >= 1) out.push_back(O::growthMoment);
    if (m.charm >= s.comicBitCharmMin) {
        out.push_back(O::comicBit);
    } else if (out.empty()) {
        out.push_back(O::softMiss);
    }
}

// The player looks on: a long look is being seen; a short one reads by the event before it.
void playerAttentionOutcomes(const TinkertentEventRecord& e, const PlayerAttention& a, std::vector<FleaOutcome>& out) {
    const auto& c = e.context;
    const bool again = c.recurrenceCount >= 1;
    if (c.attentionLingerSeconds >= a.lingerSecondsForPlayerSeen) {
        out.push_back(O::playerSeen);
        if (again) out.push_back(O::bondingMoment);
    } else if (c.previousEventType == T::performanceMiss || c.previousEventType == T::nearSuccess) {
        addAll(out, {O::tenderRecovery, O::playerSeen});
    } else if (c.previousEventType == T::performanceSuccess) {
        addAll(out, {O::signatureMoment, O::spotlightBloom});
    } else {
        addAll(out, {again ? O::bondingMoment : O::spotlightBloom, O::playerSeen});
    }
}

// Another flea helps: a rival's help sparks rivalry or a duet, a friend's bonds (and mentors, the
// third time), with tenderness where the flea recovered well.
void socialSupportOutcomes(const TinkertentEventRecord& e, const PlayerEvents& p, std::vector<FleaOutcome>& out) {
    const auto& c = e.context;
    if (c.supporterIsRival) {
        addAll(out, {c.recurrenceCount >= 1 ? O::warmRivalry : O::duetSpark, O::bondingMoment});
        return;
    }
    out.push_back(c.recurrenceCount >= 2 ? O::mentorBond : O::bondingMoment);
    if (e.rawResult.recovery >= p.socialSupportTenderRecoveryMin) out.push_back(O::tenderRecovery);
}

// The outcomes each kind of event is read as, before the traits.
void baseOutcomes(const TinkertentEventRecord& e, const FleaNarrativeTuning& t, std::vector<FleaOutcome>& out) {
    const auto& m = e.rawResult;
    const auto& c = e.context;
    const auto& p = t.playerEvents;
    switch (e.type) {
        case T::performanceSuccess: successOutcomes(e, t.performanceSuccessTriggers, out); break;
        case T::performanceMiss: missOutcomes(e, t.performanceMissTriggers, out); break;
        case T::nearSuccess: nearSuccessOutcomes(e, t.nearSuccessTriggers, out); break;
        case T::recovery: addAll(out, {O::tenderRecovery, O::growthMoment}); break;
        case T::playerAttention: playerAttentionOutcomes(e, t.playerAttention, out); break;
        case T::playerEncouragement:
            if (c.riskyTrickPending) {
                addAll(out, {O::bondingMoment, O::braveAttempt});
            } else {
                addAll(out, {O::tenderRecovery, O::bondingMoment});
            }
            break;
        case T::playerGift:
            addAll(out, {O::spotlightBloom, O::signatureMoment});
            if (c.wonder >= p.playerGiftStrangeMagicWonderMin || m.novelty >= p.playerGiftStrangeMagicNoveltyMin) {
                out.push_back(O::strangeMagic);
            }
            break;
        case T::socialSupport: socialSupportOutcomes(e, p, out); break;
        case T::socialRivalry: addAll(out, {O::warmRivalry, O::braveAttempt}); break;
        case T::duetMoment: addAll(out, {O::duetSpark, O::bondingMoment}); break;
        case T::propEvent:
            out.push_back(m.charm >= p.propEventCharmThreshold ? O::comicBit : O::signatureMoment);
            if (c.wonder >= p.propEventStrangeMagicWonderMin) out.push_back(O::strangeMagic);
            break;
        case T::strangeEvent:
            out.push_back(c.wonder >= p.strangeEventStrangeMagicWonderMin ? O::strangeMagic : O::signatureMoment);
            if (c.playerAttention >= p.strangeEventSpotlightAttentionMin) out.push_back(O::spotlightBloom);
            if (c.recurrenceCount >= 1) out.push_back(O::mythSeed);
            break;
        case T::promotionEvent:
        case T::nicknameEvent: addAll(out, {O::signatureMoment, O::spotlightBloom}); break;
        case T::quietPractice:
            out.push_back(m.precision >= p.quietPracticePrecisionMin ? O::growthMoment : O::quietResolve);
            break;
        case T::returnEvent: addAll(out, {O::bondingMoment, O::spotlightBloom}); break;
        case T::signaturePerformed:
            out.push_back(O::signatureMoment);
            if (c.playerAttention >= 0.5) out.push_back(O::spotlightBloom);
            if (c.troupeReaction >= 0.55) out.push_back(O::bondingMoment);
            if (c.wonder >= 0.55) out.push_back(O::strangeMagic);
            break;
    }
}

// What the primary flea's traits add or take away, each rule seeing the list the last one left.
void traitAdjustments(const TinkertentEventRecord& e, std::vector<FleaOutcome>& out) {
    const auto& c = e.context;
    if (c.primaryFleaTraits.empty()) return;
    if (c.hasTrait(FleaTrait::ambitionCompetitive) && holdsAny(out, {O::cleanSuccess, O::spotlightBloom})) {
        out.push_back(O::signatureMoment);
    }
    if (c.hasTrait(FleaTrait::ambitionCurious) && c.isFirstAttemptOnAct) out.push_back(O::discoveryMemory);
    if (c.hasTrait(FleaTrait::superstitionOmenist) && e.type == T::strangeEvent) out.push_back(O::omenMemory);
    if (c.hasTrait(FleaTrait::socialLoner) && !holds(out, O::playerSeen)) {
        std::erase_if(out, [](FleaOutcome o) { return o == O::bondingMoment || o == O::duetSpark; });
        out.push_back(O::quietResolve);
    }
    if (c.hasTrait(FleaTrait::socialDuet) && !e.involvedFleas.empty()) out.push_back(O::duetSpark);
}

void secondPass(const TinkertentEventRecord& e, const FleaNarrativeTuning& t, std::vector<FleaOutcome>& out) {
    const auto& c = e.context;
    switch (e.type) {
        case T::playerAttention:
            if (c.attentionLingerSeconds >= t.playerAttention.lingerSecondsForPlayerSeen) out.push_back(O::playerSeen);
            if (c.previousEventType == T::performanceMiss || c.previousEventType == T::nearSuccess) {
                out.push_back(O::tenderRecovery);
            } else if (c.previousEventType == T::performanceSuccess || c.previousEventType == T::signaturePerformed) {
                out.push_back(O::signatureMoment);
            }
            break;
        case T::playerEncouragement:
            if (c.riskyTrickPending) out.push_back(O::bondingMoment);
            break;
        case T::socialSupport:
            if (c.supporterIsRival) {
                out.push_back(c.recurrenceCount >= 1 ? O::warmRivalry : O::duetSpark);
                out.push_back(O::bondingMoment);
            }
            break;
        case T::strangeEvent:
            if (c.wonder >= 0.55 && c.hasTrait(FleaTrait::superstitionOmenist)) out.push_back(O::omenMemory);
            break;
        default: break;
    }
}

void keepFirstOccurrences(std::vector<FleaOutcome>& out) {
    std::array<bool, 18> seen{};
    std::erase_if(out, [&](FleaOutcome o) { return std::exchange(seen[static_cast<std::size_t>(o)], true); });
}

bool sameFlea(const FleaReference& a, const FleaReference& b) { return a.id == b.id || a.name == b.name; }

}  // namespace

FleaInterpretation FleaNarrativeEngine::interpret(const TinkertentEventRecord& event, const FleaNarrativeState& state) {
    const auto& tuning = FleaNarrativeTuning::current();
    std::vector<FleaOutcome> outcomes;
    outcomes.reserve(10);
    baseOutcomes(event, tuning, outcomes);
    traitAdjustments(event, outcomes);
    secondPass(event, tuning, outcomes);
    keepFirstOccurrences(outcomes);

    FleaInterpretation i;
    i.dominantOutcome = dominantOutcome(outcomes, event);
    i.memoryTags = tags(outcomes, event);
    i.tone = tone(i.dominantOutcome);
    i.importance = importance(event, outcomes, state);
    i.outcomes = std::move(outcomes);
    return i;
}

FleaOutcome FleaNarrativeEngine::dominantOutcome(const std::vector<FleaOutcome>& outcomes,
                                                 const TinkertentEventRecord& event) {
    const Priority* priority = &outcomes;
    if (auto act = actOutcomeTuning().find(event.act); act != actOutcomeTuning().end()) {
        if (auto list = act->second.find(event.type); list != act->second.end()) priority = &list->second;
    }
    if (priority == &outcomes) {
        if (auto list = defaultOutcomeTuning().find(event.type); list != defaultOutcomeTuning().end()) {
            priority = &list->second;
        }
    }
    for (auto o : *priority) {
        if (holds(outcomes, o)) return o;
    }
    return outcomes.empty() ? O::softMiss : outcomes.front();
}

std::vector<std::string> FleaNarrativeEngine::tags(const std::vector<FleaOutcome>& outcomes,
                                                   const TinkertentEventRecord& event) {
    const auto& gate = FleaNarrativeTuning::current().memoryGate;
    const auto& c = event.context;
    const bool withOthers = !event.involvedFleas.empty();
    std::vector<std::string> out;
    out.reserve(outcomes.size() + 8);
    const auto add = [&](std::string_view tag) {
        if (std::find(out.begin(), out.end(), tag) == out.end()) out.emplace_back(tag);
    };
    for (auto o : outcomes) add(enumName(o));
    if (c.playerAttention >= gate.tagPlayerSeenMin) add("player_seen");
    if (c.tentWarmth >= gate.tagTogethernessMin) add("togetherness");
    if (withOthers) add("bonding");
    if (c.wonder >= gate.tagMysteriousMin) add("mysterious");
    switch (event.type) {
        case T::performanceSuccess: add("clean_success"); break;
        case T::performanceMiss: add("soft_miss"); break;
        case T::nearSuccess: add("near_success"); break;
        case T::recovery: add("recovery"); break;
        case T::playerGift: add("gift_received"); break;
        case T::strangeEvent: add("omen"); break;
        case T::nicknameEvent: add("title_seed"); break;
        case T::quietPractice: add("quiet_practice"); break;
        default: break;
    }
    if (std::find(out.begin(), out.end(), "signature_moment") != out.end()) add("signature_move");
    if (holdsAny(outcomes, {O::bondingMoment, O::mentorBond, O::warmRivalry})) add("backstage_love");
    if (event.type == T::returnEvent || (c.tentWarmth >= 0.7 && holds(outcomes, O::playerSeen))) add("cozy");
    if (holdsAny(outcomes, {O::spotlightBloom, O::signatureMoment})) add("electric");
    if (holds(outcomes, O::braveAttempt) && event.rawResult.daring >= 0.75) add("title_seed");
    if (holds(outcomes, O::signatureMoment) && c.playerPinned) add("legend_seed");
    if (c.hasTrait(FleaTrait::superstitionOmenist) && holdsAny(outcomes, {O::omenMemory, O::strangeMagic})) {
        add("superstition_reinforced");
    }
    if (holds(outcomes, O::warmRivalry)) add("rival_noticed");
    if (holds(outcomes, O::mentorBond)) add("mentor_support");
    if (holds(outcomes, O::comicBit) && withOthers) add("affectionate_teasing");
    if (holds(outcomes, O::spotlightBloom) && c.troupeReaction >= 0.65) add("admiration");
    if (holds(outcomes, O::tenderRecovery) && withOthers && event.rawResult.heart >= 0.65) add("protective_bond");
    return out;
}

std::string FleaNarrativeEngine::tone(FleaOutcome leading) {
    std::string_view word = "tender";
    switch (leading) {
        case O::cleanSuccess:
        case O::signatureMoment: word = "proud"; break;
        case O::comicBit:
        case O::warmRivalry: word = "playful"; break;
        case O::braveAttempt:
        case O::duetSpark: word = "brave"; break;
        case O::growthMoment:
        case O::quietResolve:
        case O::softMiss: word = "wistful"; break;
        case O::strangeMagic:
        case O::omenMemory:
        case O::mythSeed: word = "mysterious"; break;
        case O::discoveryMemory: word = "curious"; break;
        case O::spotlightBloom:
        case O::tenderRecovery:
        case O::bondingMoment:
        case O::playerSeen:
        case O::mentorBond: word = "tender"; break;
    }
    return FleaLocalizedStrings::string("narrative.tone." + std::string(enumName(leading)), {}, word);
}

double FleaNarrativeEngine::outcomeWeight(FleaOutcome outcome) {
    return FleaNarrativeTuning::current().outcomeWeights.weight(outcome);
}

double FleaNarrativeEngine::importance(const TinkertentEventRecord& event, const std::vector<FleaOutcome>& outcomes,
                                       const FleaNarrativeState& state) {
    const auto& c = event.context;
    const auto& m = event.rawResult;
    double w = 0.4;
    if (!outcomes.empty()) {
        w = outcomeWeight(outcomes.front());
        for (auto o : outcomes) w = std::max(w, outcomeWeight(o));
    }
    const double recurrence = static_cast<double>(c.recurrenceCount);
    double value = 0.15 * w + 0.2 * m.heart + 0.25 * c.playerAttention + 0.2 * c.relationshipRelevance +
                   0.15 * m.novelty + 0.05 * std::min(0.15 * recurrence, 1.0);
    if (c.playerPinned && value <= 0.88) value = 0.88;
    if (!event.involvedFleas.empty()) value += 0.1;
    if (holdsAny(outcomes, {O::braveAttempt, O::quietResolve})) value += 0.1;
    if (holdsAny(outcomes, {O::strangeMagic, O::omenMemory})) value += 0.1;
    if (c.recurrenceCount == 0 && std::none_of(state.recentEvents.begin(), state.recentEvents.end(),
                                               [&](const TinkertentEventRecord& r) { return r.type == event.type; })) {
        value += 0.15;  // the first of its kind
    }
    if (w < 0.5 && c.playerAttention < 0.25) value -= 0.18;
    if (event.type == T::signaturePerformed && value <= 0.88) value = 0.88;
    if (c.hasTrait(FleaTrait::ambitionCompetitive) &&
        holdsAny(outcomes, {O::cleanSuccess, O::signatureMoment, O::spotlightBloom})) {
        value += 0.08;
    }
    if (c.hasTrait(FleaTrait::ambitionMellow) && holdsAny(outcomes, {O::signatureMoment, O::spotlightBloom}))
        value -= 0.05;
    if (c.hasTrait(FleaTrait::ambitionCurious) && holdsAny(outcomes, {O::discoveryMemory, O::strangeMagic}))
        value += 0.1;
    if (c.hasTrait(FleaTrait::superstitionOmenist) &&
        holdsAny(outcomes, {O::omenMemory, O::strangeMagic, O::mythSeed})) {
        value += 0.12;
    }
    if (c.hasTrait(FleaTrait::superstitionSkeptic) && holds(outcomes, O::omenMemory)) value -= 0.08;
    if (!event.fact.empty()) {
        const auto n =
            std::count_if(state.recentEvents.begin(), state.recentEvents.end(), [&](const TinkertentEventRecord& r) {
                return r.fact == event.fact && r.id != event.id && sameFlea(r.primaryFlea, event.primaryFlea);
            });
        if (n >= 1) value += std::min(0.05 * static_cast<double>(n), 0.2);
    }
    // A tuning set by hand may hold weights that overflow; the importance stays a number in [0, 1].
    return unitclamp::lowerFirst(value);
}

}  // namespace tinkertent
