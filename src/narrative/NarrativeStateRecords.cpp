// Builders and JSON forms of the pair bond, the myth records and the conversation records.
#include "agent/UnitClamp.h"
#include "narrative/FleaConversationExchange.h"
#include "narrative/FleaPairBond.h"
#include "narrative/NarrativeJson.h"
#include "narrative/TroupeMyth.h"
#include "platform/foundation/Hashing.h"

#include <algorithm>

namespace tinkertent {

FleaPairBond FleaPairBond::make(Init init, const Clock& clock) {
    return {
        .affection = unitclamp::lowerFirst(init.affection),
        .lastInteraction = init.lastInteraction ? *init.lastInteraction : clock.now(),
        .lastDialogueLine = std::move(init.lastDialogueLine),
        .interactionCount = std::max<std::int64_t>(init.interactionCount, 0),
    };
}

FleaPairBond FleaPairBond::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {
        .affection = r.required<double>("affection"),
        .lastInteraction = narrativejson::requiredDate(r, "lastInteraction"),
        .lastDialogueLine = r.optional<std::string>("lastDialogueLine"),
        .interactionCount = r.required<std::int64_t>("interactionCount"),
    };
}

nlohmann::ordered_json FleaPairBond::toJson() const {
    nlohmann::ordered_json j;
    j["affection"] = affection;
    j["lastInteraction"] = narrativejson::date(lastInteraction);
    if (lastDialogueLine) j["lastDialogueLine"] = *lastDialogueLine;
    j["interactionCount"] = interactionCount;
    return j;
}

TroupeMyth TroupeMyth::make(Init init, const Clock& clock) {
    return {
        .id = init.id ? *init.id : Uuid::random(),
        .motif = std::move(init.motif),
        .witnessFleaIDs = std::move(init.witnessFleaIDs),
        .witnessFleaNames = std::move(init.witnessFleaNames),
        .originDate = init.originDate ? *init.originDate : clock.now(),
        .dialogueLine = std::move(init.dialogueLine),
    };
}

TroupeMyth TroupeMyth::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {
        .id = r.required<Uuid>("id"),
        .motif = r.required<std::string>("motif"),
        .witnessFleaIDs = r.required<std::vector<Uuid>>("witnessFleaIDs"),
        .witnessFleaNames = r.required<std::vector<std::string>>("witnessFleaNames"),
        .originDate = narrativejson::requiredDate(r, "originDate"),
        .dialogueLine = r.required<std::string>("dialogueLine"),
    };
}

nlohmann::ordered_json TroupeMyth::toJson() const {
    auto ids = nlohmann::ordered_json::array();
    for (const auto& id : witnessFleaIDs) ids.push_back(id.toString());
    nlohmann::ordered_json j;
    j["id"] = id.toString();
    j["motif"] = motif;
    j["witnessFleaIDs"] = std::move(ids);
    j["witnessFleaNames"] = witnessFleaNames;
    j["originDate"] = narrativejson::date(originDate);
    j["dialogueLine"] = dialogueLine;
    return j;
}

TroupeMythArchive TroupeMythArchive::make(Init init, const Clock& clock) {
    return {
        .id = init.id ? *init.id : Uuid::random(),
        .seasonLabel = std::move(init.seasonLabel),
        .seasonStart = init.seasonStart,
        .seasonEnd = init.seasonEnd ? *init.seasonEnd : clock.now(),
        .myths = std::move(init.myths),
    };
}

TroupeMythArchive TroupeMythArchive::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {
        .id = r.required<Uuid>("id"),
        .seasonLabel = r.required<std::string>("seasonLabel"),
        .seasonStart = narrativejson::requiredDate(r, "seasonStart"),
        .seasonEnd = narrativejson::requiredDate(r, "seasonEnd"),
        .myths = r.required<std::vector<TroupeMyth>>("myths"),
    };
}

nlohmann::ordered_json TroupeMythArchive::toJson() const {
    nlohmann::ordered_json j;
    j["id"] = id.toString();
    j["seasonLabel"] = seasonLabel;
    j["seasonStart"] = narrativejson::date(seasonStart);
    j["seasonEnd"] = narrativejson::date(seasonEnd);
    j["myths"] = narrativejson::array(myths);
    return j;
}

FleaConversationLine FleaConversationLine::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {.speaker = r.required<std::string>("speaker"), .text = r.required<std::string>("text")};
}

nlohmann::ordered_json FleaConversationLine::toJson() const { return {{"speaker", speaker}, {"text", text}}; }

std::size_t FleaConversationLine::hash() const { return hashing::fields(speaker, text); }

FleaConversationExchange FleaConversationExchange::make(Init init, const Clock& clock) {
    return {
        .id = init.id ? *init.id : Uuid::random(),
        .createdAt = init.createdAt ? *init.createdAt : clock.now(),
        .participants = std::move(init.participants),
        .lines = std::move(init.lines),
        .outcome = std::move(init.outcome),
        .setting = std::move(init.setting),
    };
}

FleaConversationExchange FleaConversationExchange::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {
        .id = r.required<Uuid>("id"),
        .createdAt = narrativejson::requiredDate(r, "createdAt"),
        .participants = r.required<std::vector<FleaReference>>("participants"),
        .lines = r.required<std::vector<FleaConversationLine>>("lines"),
        .outcome = r.required<std::string>("outcome"),
        .setting = r.required<std::string>("setting"),
    };
}

nlohmann::ordered_json FleaConversationExchange::toJson() const {
    nlohmann::ordered_json j;
    j["id"] = id.toString();
    j["createdAt"] = narrativejson::date(createdAt);
    j["participants"] = narrativejson::array(participants);
    j["lines"] = narrativejson::array(lines);
    j["outcome"] = outcome;
    j["setting"] = setting;
    return j;
}

}  // namespace tinkertent
