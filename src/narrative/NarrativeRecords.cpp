// JSON forms and small operations of the interpretation, memory, dialogue and result records.
#include "agent/UnitClamp.h"
#include "narrative/FleaDialogue.h"
#include "narrative/FleaInterpretation.h"
#include "narrative/FleaMemory.h"
#include "narrative/FleaNarrativeResult.h"
#include "narrative/NarrativeJson.h"

namespace tinkertent {
namespace {

nlohmann::ordered_json texts(const std::vector<std::string>& items) { return items; }

}  // namespace

FleaInterpretation FleaInterpretation::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {
        .outcomes = r.required<std::vector<FleaOutcome>>("outcomes"),
        .dominantOutcome = r.required<FleaOutcome>("dominantOutcome"),
        .memoryTags = r.required<std::vector<std::string>>("memoryTags"),
        .tone = r.required<std::string>("tone"),
        .importance = r.required<double>("importance"),
    };
}

nlohmann::ordered_json FleaInterpretation::toJson() const {
    auto list = nlohmann::ordered_json::array();
    for (auto o : outcomes) list.push_back(enumName(o));
    nlohmann::ordered_json j;
    j["outcomes"] = std::move(list);
    j["dominantOutcome"] = enumName(dominantOutcome);
    j["memoryTags"] = texts(memoryTags);
    j["tone"] = tone;
    j["importance"] = importance;
    return j;
}

FleaMemory FleaMemory::make(Init init, const Clock& clock) {
    return {
        .id = init.id ? *init.id : Uuid::random(),
        .flea = std::move(init.flea),
        .sourceEventID = init.sourceEventID,
        .createdAt = init.createdAt ? *init.createdAt : clock.now(),
        .tier = init.tier,
        .tags = std::move(init.tags),
        .summaryFact = std::move(init.summaryFact),
        .emotionalMeaning = std::move(init.emotionalMeaning),
        .tone = std::move(init.tone),
        .importance = unitclamp::lowerFirst(init.importance),
        .involvedFleas = std::move(init.involvedFleas),
        .playerInvolved = init.playerInvolved,
        .possibleDialogueHooks = std::move(init.possibleDialogueHooks),
        .pinned = init.pinned,
    };
}

std::optional<FleaOutcome> FleaMemory::dominantOutcome() const {
    for (const auto& tag : tags) {
        if (auto o = enumFromName<FleaOutcome>(tag)) return o;
    }
    return std::nullopt;
}

bool FleaMemory::hasTag(std::string_view tag) const {
    for (const auto& t : tags) {
        if (t == tag) return true;
    }
    return false;
}

FleaMemory FleaMemory::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {
        .id = r.required<Uuid>("id"),
        .flea = r.required<FleaReference>("flea"),
        .sourceEventID = r.required<Uuid>("sourceEventID"),
        .createdAt = narrativejson::requiredDate(r, "createdAt"),
        .tier = r.required<FleaMemoryTier>("tier"),
        .tags = r.required<std::vector<std::string>>("tags"),
        .summaryFact = r.required<std::string>("summaryFact"),
        .emotionalMeaning = r.required<std::string>("emotionalMeaning"),
        .tone = r.required<std::string>("tone"),
        .importance = r.required<double>("importance"),
        .involvedFleas = r.required<std::vector<FleaReference>>("involvedFleas"),
        .playerInvolved = r.required<bool>("playerInvolved"),
        .possibleDialogueHooks = r.required<std::vector<std::string>>("possibleDialogueHooks"),
        .pinned = r.required<bool>("pinned"),
    };
}

nlohmann::ordered_json FleaMemory::toJson() const {
    nlohmann::ordered_json j;
    j["id"] = id.toString();
    j["flea"] = flea.toJson();
    j["sourceEventID"] = sourceEventID.toString();
    j["createdAt"] = narrativejson::date(createdAt);
    j["tier"] = enumName(tier);
    j["tags"] = texts(tags);
    j["summaryFact"] = summaryFact;
    j["emotionalMeaning"] = emotionalMeaning;
    j["tone"] = tone;
    j["importance"] = importance;
    j["involvedFleas"] = narrativejson::array(involvedFleas);
    j["playerInvolved"] = playerInvolved;
    j["possibleDialogueHooks"] = texts(possibleDialogueHooks);
    j["pinned"] = pinned;
    return j;
}

FleaDialogue FleaDialogue::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {
        .thoughtBubble = r.required<std::string>("thoughtBubble"),
        .colonyLine = r.required<std::string>("colonyLine"),
        .diaryLine = r.required<std::string>("diaryLine"),
        .gossipLine = r.optional<std::string>("gossipLine"),
        .postShowLine = r.required<std::string>("postShowLine"),
        .returnLine = r.optional<std::string>("returnLine"),
        .relationshipLine = r.optional<std::string>("relationshipLine"),
        .titleLine = r.optional<std::string>("titleLine"),
        .suggestedIdentityNudge = r.required<std::string>("suggestedIdentityNudge"),
    };
}

nlohmann::ordered_json FleaDialogue::toJson() const {
    nlohmann::ordered_json j;
    j["thoughtBubble"] = thoughtBubble;
    j["colonyLine"] = colonyLine;
    j["diaryLine"] = diaryLine;
    if (gossipLine) j["gossipLine"] = *gossipLine;
    j["postShowLine"] = postShowLine;
    if (returnLine) j["returnLine"] = *returnLine;
    if (relationshipLine) j["relationshipLine"] = *relationshipLine;
    if (titleLine) j["titleLine"] = *titleLine;
    j["suggestedIdentityNudge"] = suggestedIdentityNudge;
    return j;
}

FleaNarrativeResult FleaNarrativeResult::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {
        .event = r.required<TinkertentEventRecord>("event"),
        .interpretation = r.required<FleaInterpretation>("interpretation"),
        .memory = r.optional<FleaMemory>("memory"),
        .dialogue = r.required<FleaDialogue>("dialogue"),
    };
}

nlohmann::ordered_json FleaNarrativeResult::toJson() const {
    nlohmann::ordered_json j;
    j["event"] = event.toJson();
    j["interpretation"] = interpretation.toJson();
    if (memory) j["memory"] = memory->toJson();
    j["dialogue"] = dialogue.toJson();
    return j;
}

}  // namespace tinkertent
