// The relationship between the primary flea and each other flea of a moment: affection, bond and
// the pair's line.
#include <algorithm>

#include "FleaNarrativeEngine.h"
#include "agent/UnitClamp.h"
#include "narrative/FleaNarrativeTuning.h"
#include "platform/foundation/FleaLocalizedStrings.h"
#include "platform/foundation/Saturating.h"

namespace tinkertent {
namespace {

using O = FleaOutcome;
using T = TinkertentEventType;

}  // namespace

std::string FleaNarrativeEngine::relationshipKey(const FleaReference& a, const FleaReference& b) {
    std::string ka = a.key();
    std::string kb = b.key();
    if (kb < ka) std::swap(ka, kb);
    return ka + "::" + kb;
}

double FleaNarrativeEngine::relationshipDelta(const std::vector<FleaOutcome>& outcomes, TinkertentEventType type) {
    if (holds(outcomes, O::duetSpark)) return 0.08;
    if (holds(outcomes, O::bondingMoment)) return 0.06;
    if (holds(outcomes, O::mentorBond)) return 0.06;
    if (holds(outcomes, O::warmRivalry)) return 0.04;
    switch (type) {
        case T::duetMoment:
        case T::socialSupport:
        case T::socialRivalry:
        case T::performanceSuccess:
        case T::performanceMiss:
        case T::nearSuccess:
        case T::signaturePerformed: break;
        default: return 0.02;
    }
    for (auto o : {O::tenderRecovery, O::quietResolve, O::signatureMoment, O::spotlightBloom, O::discoveryMemory}) {
        if (holds(outcomes, o)) return 0.02;
    }
    return -0.015;
}

void FleaNarrativeEngine::relate(const FleaReference& primary, const FleaReference& other,
                                 const FleaInterpretation& interpretation, const TinkertentEventRecord& event,
                                 FleaNarrativeState& state) const {
    const std::string key = relationshipKey(primary, other);
    const double d = relationshipDelta(interpretation.outcomes, event.type);

    auto affection = state.relationshipAffection.find(key);
    if (affection == state.relationshipAffection.end()) affection = state.relationshipAffection.emplace(key, 0.2).first;
    affection->second = unitclamp::lowerFirst(affection->second + d);

    auto bond = state.pairBonds.find(key);
    if (bond == state.pairBonds.end()) {
        bond = state.pairBonds
                   .emplace(key, FleaPairBond{.affection = 0.2,
                                              .lastInteraction = services_.clock->now(),
                                              .lastDialogueLine = std::nullopt,
                                              .interactionCount = 0})
                   .first;
    }
    FleaPairBond& b = bond->second;
    b.affection = unitclamp::lowerFirst(b.affection + d);
    b.lastInteraction = event.occurredAt;
    b.interactionCount = saturatingAdd(b.interactionCount, 1);  // a stored count may already be at the top
    b.lastDialogueLine = pairDialogueLine(interpretation.dominantOutcome, primary.name, other.name, b.affection);
}

std::string_view FleaNarrativeEngine::band(double affection) {
    const auto& bands = FleaNarrativeTuning::current().pairAffectionBands;
    if (affection >= bands.devotedThreshold) return "devoted";
    if (affection >= bands.warmThreshold) return "warm";
    return "cool";
}

std::pair<std::string_view, std::string_view> FleaNarrativeEngine::pairDialogueKey(FleaOutcome leading,
                                                                                   std::string_view band) {
    switch (leading) {
        case O::tenderRecovery: return {"tenderRecovery", "any"};
        case O::bondingMoment:
        case O::mentorBond: return {"bondingMoment_mentorBond", band == "devoted" || band == "warm" ? band : "cool"};
        case O::duetSpark: return {"duetSpark", "any"};
        case O::signatureMoment: return {"signatureMoment", "any"};
        case O::warmRivalry: return {"warmRivalry", band == "devoted" ? "devoted" : "other"};
        case O::discoveryMemory: return {"discoveryMemory", "any"};
        default: return {"default", band};
    }
}

namespace {

// The pair line's template for the outcome and band; {primary} and {other} are the two names.
std::string_view pairTemplate(FleaOutcome leading, std::string_view band, bool sameNames) {
    switch (leading) {
        case O::tenderRecovery: return "{other} stood with {primary} when the wire wobbled.";
        case O::bondingMoment:
        case O::mentorBond:
            if (band == "devoted") {
                return sameNames ? "{primary} trusts {other}'s hands more than anyone's."
                                 : "{primary} trusts {other}'s hands more than their own.";
            }
            if (band == "warm") return "{primary} waits for {other} before bowing.";
            return "{primary} lets {other} catch the eye.";
        case O::duetSpark: return "{primary} and {other} found the same beat.";
        case O::signatureMoment: return "{other} saw {primary} become themselves tonight.";
        case O::warmRivalry:
            if (band == "devoted") return "{primary} measures the night by what {other} attempted.";
            return "{primary} keeps an honest eye on {other}.";
        case O::discoveryMemory: return "{other} laughed first, kindly, and {primary} tried again.";
        default:
            if (band == "devoted") return "{primary} and {other} move like they share a mirror.";
            if (band == "warm") return "{primary} and {other} trade small kindnesses backstage.";
            return "{primary} and {other} are still finding the same rhythm.";
    }
}

}  // namespace

std::string FleaNarrativeEngine::bakedPairDialogueLine(FleaOutcome leading, const std::string& primary,
                                                       const std::string& other, std::string_view band) {
    return FleaLocalizedStrings::substitute(pairTemplate(leading, band, primary == other),
                                            {{"primary", primary}, {"other", other}});
}

std::string FleaNarrativeEngine::pairDialogueLine(FleaOutcome leading, const std::string& primary,
                                                  const std::string& other, double affection) {
    const std::string_view b = band(affection);
    const auto [group, sub] = pairDialogueKey(leading, b);
    std::string key = "narrative.pair_dialogue.";
    key.append(group).append(".").append(sub);
    // The names go into the built-in template in one pass, never read again as placeholders.
    return FleaLocalizedStrings::string(key, {{"primary", primary}, {"other", other}},
                                        pairTemplate(leading, b, primary == other));
}

}  // namespace tinkertent
