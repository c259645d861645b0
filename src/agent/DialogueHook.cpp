#include "DialogueHook.h"

#include <utility>

#include "AgentJson.h"
#include "UnitClamp.h"

namespace tinkertent {

DialogueHook::DialogueHook(std::string outcome_kind, double importance, AgentDialogueChannel channel)
    : outcome_kind(std::move(outcome_kind)), importance(unitclamp::upperFirst(importance)), channel(channel) {}

DialogueHook DialogueHook::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    DialogueHook h;
    h.outcome_kind = r.required<std::string>("outcome_kind");
    h.importance = r.required<double>("importance");
    h.channel = r.required<AgentDialogueChannel>("channel");
    return h;
}

nlohmann::ordered_json DialogueHook::toJson() const {
    nlohmann::ordered_json j;
    j["outcome_kind"] = outcome_kind;
    j["importance"] = importance;
    j["channel"] = agentjson::raw(channel);
    return j;
}

}  // namespace tinkertent
