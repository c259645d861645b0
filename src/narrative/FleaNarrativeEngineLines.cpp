// The narrative lines of a moment, the identity nudge, troupe myths, staged scenes and the diary.
#include <algorithm>
#include <set>

#include "FleaNarrativeEngine.h"
#include "agent/UnitClamp.h"
#include "narrative/DialogueLibrary.h"
#include "platform/foundation/FleaLocalizedStrings.h"
#include "platform/foundation/Saturating.h"
#include "platform/foundation/Text.h"

namespace tinkertent {
namespace {

using O = FleaOutcome;

}  // namespace

// ----- lines -------------------------------------------------------------------------------------

FleaDialogue FleaNarrativeEngine::generateDialogue(const TinkertentEventRecord& event,
                                                   const FleaInterpretation& interpretation,
                                                   const std::optional<FleaMemory>&) {
    if (event.type == TinkertentEventType::returnEvent) {
        return FleaDialogue{
            .thoughtBubble = "You came back.",
            .colonyLine = "The spotlight remembered you.",
            .diaryLine = "The tent kept humming, and then your footsteps joined it.",
            .gossipLine = std::nullopt,
            .postShowLine = "The player's return warmed the circus.",
            .returnLine = "The tent remembered your footsteps.",
            .relationshipLine = std::nullopt,
            .titleLine = std::nullopt,
            .suggestedIdentityNudge = "bond_with_player",
        };
    }
    std::optional<std::string> other;
    if (!event.involvedFleas.empty()) other = event.involvedFleas.front().name;
    auto lines = DialogueLibrary::lines(interpretation.dominantOutcome, other);
    std::optional<std::string> title;
    if (interpretation.has(O::signatureMoment)) title = "A little name began glowing backstage.";
    return FleaDialogue{
        .thoughtBubble = std::move(lines.thought),
        .colonyLine = std::move(lines.colony),
        .diaryLine = std::move(lines.diary),
        .gossipLine = std::move(lines.gossip),
        .postShowLine = std::move(lines.postShow),
        .returnLine = std::nullopt,
        .relationshipLine = std::move(lines.relationship),
        .titleLine = std::move(title),
        .suggestedIdentityNudge = identityNudge(interpretation.dominantOutcome),
    };
}

std::string FleaNarrativeEngine::identityNudge(FleaOutcome leading) {
    std::string_view nudge;
    switch (leading) {
        case O::cleanSuccess: nudge = "precision_confidence"; break;
        case O::spotlightBloom:
        case O::playerSeen: nudge = "bond_with_player"; break;
        case O::tenderRecovery:
        case O::softMiss: nudge = "resilience"; break;
        case O::comicBit: nudge = "charm"; break;
        case O::braveAttempt: nudge = "daring"; break;
        case O::growthMoment:
        case O::quietResolve: nudge = "discipline"; break;
        case O::strangeMagic:
        case O::omenMemory:
        case O::mythSeed: nudge = "superstition_reinforced"; break;
        case O::signatureMoment: nudge = "identity_lock_in"; break;
        case O::discoveryMemory: nudge = "curiosity_rewarded"; break;
        case O::bondingMoment:
        case O::duetSpark:
        case O::mentorBond:
        case O::warmRivalry: nudge = "trust"; break;
    }
    return FleaLocalizedStrings::string("narrative.identity_nudge." + std::string(enumName(leading)), {}, nudge);
}

void FleaNarrativeEngine::store(const FleaDialogue& dialogue, const FleaReference& flea, FleaNarrativeState& state) {
    if (flea.id) state.lastDialogueByFleaID.insert_or_assign(*flea.id, dialogue);
    state.lastDialogueByFleaName.insert_or_assign(flea.name, dialogue);
}

// ----- myths -------------------------------------------------------------------------------------

void FleaNarrativeEngine::promoteTroupeMythIfReady(const TinkertentEventRecord& event,
                                                   FleaNarrativeState& state) const {
    if (event.fact.empty()) return;
    const bool known = std::any_of(state.troupeMyths.begin(), state.troupeMyths.end(),
                                   [&](const TroupeMyth& m) { return m.motif == event.fact; });
    if (known) return;
    const Date start = event.occurredAt - mythWindowSeconds;

    std::set<Uuid> ids;
    std::set<std::string> names;
    const auto witness = [&](const TinkertentEventRecord& e) {
        if (e.primaryFlea.id) ids.insert(*e.primaryFlea.id);
        names.insert(e.primaryFlea.name);
    };
    witness(event);
    for (const auto& e : state.recentEvents) {
        if (e.type == TinkertentEventType::strangeEvent && e.fact == event.fact && e.occurredAt >= start) witness(e);
    }
    if (std::max(ids.size(), names.size()) < mythWitnessesNeeded) return;

    const std::string motif = text::lowercased(event.fact);
    state.troupeMyths.push_back(TroupeMyth{
        .id = services_.newId(),
        .motif = event.fact,
        .witnessFleaIDs = std::vector<Uuid>(ids.begin(), ids.end()),
        .witnessFleaNames = std::vector<std::string>(names.begin(), names.end()),
        .originDate = event.occurredAt,
        .dialogueLine =
            FleaLocalizedStrings::string("narrative.troupe_myth.dialogue_line", {{"motif", motif}},
                                         "The troupe agrees: when {motif}, it means tomorrow will be kinder."),
    });
}

// ----- scenes ------------------------------------------------------------------------------------

void FleaNarrativeEngine::addExchange(FleaConversationExchange exchange, FleaNarrativeState& state) const {
    state.conversations.push_back(std::move(exchange));
    if (state.conversations.size() > maxConversations) {
        state.conversations.erase(state.conversations.begin(),
                                  state.conversations.end() - static_cast<std::ptrdiff_t>(maxConversations));
    }
}

FleaConversationExchange FleaNarrativeEngine::stageScene(const FleaReference& primary, const FleaReference& partner,
                                                         FleaNarrativeState& state, const std::string& setting,
                                                         bool rivalry) const {
    struct Step {
        const FleaReference* speaker;
        FleaOutcome outcome;
    };
    const std::array<Step, 3> script =
        rivalry
            ? std::array<Step, 3>{{{&primary, O::warmRivalry}, {&partner, O::warmRivalry}, {&primary, O::warmRivalry}}}
            : std::array<Step, 3>{
                  {{&primary, O::bondingMoment}, {&partner, O::bondingMoment}, {&primary, O::tenderRecovery}}};
    std::vector<FleaConversationLine> lines;
    for (const Step& step : script) {
        const std::string& other = step.speaker->name == primary.name ? partner.name : primary.name;
        auto library = DialogueLibrary::lines(step.outcome, other);
        std::string text;
        if (rivalry) {
            text = library.relationship ? std::move(*library.relationship) : std::move(library.thought);
        } else if (step.outcome == O::bondingMoment) {
            text = library.relationship ? std::move(*library.relationship) : std::string("...");
        } else {
            text = std::move(library.thought);
        }
        if (text.empty()) text = "...";
        lines.push_back({.speaker = step.speaker->name, .text = std::move(text)});
    }

    const Date now = services_.clock->now();
    FleaConversationExchange exchange{
        .id = services_.newId(),
        .createdAt = now,
        .participants = {primary, partner},
        .lines = std::move(lines),
        .outcome = rivalry ? "warm_rivalry" : "bonding_moment",
        .setting = setting,
    };
    addExchange(exchange, state);

    const std::string key = relationshipKey(primary, partner);
    auto bond = state.pairBonds.find(key);
    if (bond == state.pairBonds.end()) {
        bond = state.pairBonds
                   .emplace(key, FleaPairBond::make({.affection = 0.2, .lastInteraction = now}, *services_.clock))
                   .first;
    }
    FleaPairBond& b = bond->second;
    b.affection = unitclamp::lowerFirst(b.affection + (rivalry ? 0.04 : 0.08));
    b.lastInteraction = exchange.createdAt;
    b.interactionCount = saturatingAdd(b.interactionCount, 1);  // a stored count may already be at the top
    b.lastDialogueLine = exchange.lines.back().text;
    return exchange;
}

FleaConversationExchange FleaNarrativeEngine::triggerConversation(const FleaReference& primary,
                                                                  const FleaReference& partner,
                                                                  FleaNarrativeState& state, const std::string& setting,
                                                                  std::uint64_t) const {
    return stageScene(primary, partner, state, setting, false);
}

FleaConversationExchange FleaNarrativeEngine::triggerDuet(const FleaReference& primary, const FleaReference& partner,
                                                          FleaNarrativeState& state, const std::string& setting,
                                                          std::uint64_t seed) const {
    return triggerConversation(primary, partner, state, setting, seed);
}

FleaConversationExchange FleaNarrativeEngine::triggerRivalry(const FleaReference& primary, const FleaReference& partner,
                                                             FleaNarrativeState& state, const std::string& setting,
                                                             std::uint64_t) const {
    return stageScene(primary, partner, state, setting, true);
}

FleaConversationExchange FleaNarrativeEngine::triggerNickname(const FleaReference& flea, const std::string& nickname,
                                                              FleaNarrativeState& state,
                                                              const std::string& setting) const {
    FleaConversationExchange exchange{
        .id = services_.newId(),
        .createdAt = services_.clock->now(),
        .participants = {flea},
        .lines = {{.speaker = flea.name,
                   .text = "The troupe started calling " + flea.name + " \"" + nickname + "\" \u2014 and it stuck."}},
        .outcome = "nicknameEvent",
        .setting = setting,
    };
    addExchange(exchange, state);
    return exchange;
}

std::optional<TroupeMythArchive> FleaNarrativeEngine::archiveCurrentSeason(const std::string& seasonLabel,
                                                                           Date seasonStart, FleaNarrativeState& state,
                                                                           std::optional<Date> at) const {
    if (state.troupeMyths.empty()) return std::nullopt;
    TroupeMythArchive archive{
        .id = services_.newId(),
        .seasonLabel = seasonLabel,
        .seasonStart = seasonStart,
        .seasonEnd = at ? *at : services_.clock->now(),
        .myths = std::move(state.troupeMyths),
    };
    state.troupeMyths.clear();
    state.archivedSeasons.push_back(archive);
    return archive;
}

// ----- diary -------------------------------------------------------------------------------------

std::string FleaNarrativeEngine::appendDiarySentence(std::string_view sentence, FleaNarrativeState& state,
                                                     std::optional<Date> at, std::optional<TimeZone> calendar) const {
    std::string trimmed = text::trimmed(sentence);
    if (trimmed.empty()) return {};
    std::string day = dayKey(at ? *at : services_.clock->now(), calendar ? *calendar : services_.calendar);
    auto& sentences = state.diaryByDay[day];
    const std::size_t window = std::min(sentences.size(), diaryRepeatWindow);
    if (std::find(sentences.end() - static_cast<std::ptrdiff_t>(window), sentences.end(), trimmed) != sentences.end()) {
        return day;
    }
    sentences.push_back(std::move(trimmed));
    if (sentences.size() > diarySentencesPerDay) {
        sentences.erase(sentences.begin(), sentences.end() - static_cast<std::ptrdiff_t>(diarySentencesPerDay));
    }
    return day;
}

std::string FleaNarrativeEngine::diaryVerb(FleaOutcome outcome) {
    std::string_view verb;
    switch (outcome) {
        case O::cleanSuccess:
        case O::spotlightBloom:
        case O::signatureMoment: verb = "stuck the landing"; break;
        case O::tenderRecovery: verb = "saved a near-miss"; break;
        case O::comicBit: verb = "made the audience forget itself"; break;
        case O::braveAttempt: verb = "took a brave leap"; break;
        case O::growthMoment:
        case O::discoveryMemory: verb = "felt a little taller"; break;
        case O::strangeMagic:
        case O::omenMemory:
        case O::mythSeed: verb = "saw something nobody else did"; break;
        case O::bondingMoment:
        case O::duetSpark:
        case O::mentorBond:
        case O::warmRivalry: verb = "shared a moment with the troupe"; break;
        case O::quietResolve:
        case O::softMiss: verb = "wobbled but held"; break;
        case O::playerSeen: verb = "felt the player's gaze"; break;
    }
    return FleaLocalizedStrings::string("narrative.diary_verb." + std::string(enumName(outcome)), {}, verb);
}

}  // namespace tinkertent
