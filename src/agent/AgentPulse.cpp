#include "AgentPulse.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "platform/foundation/JsonWriter.h"

namespace tinkertent {

std::string AgentPulse::friendlyIntent(std::string_view intent, const Catalog& catalog) {
    if (catalog) {
        if (auto text = catalog("agent_pulse.friendly_intent." + std::string(intent))) return *text;
    }
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 18> table{{
        {"perform_signature", "signature"},
        {"perform_assigned_act", "their act"},
        {"attempt_bit", "trying a bit"},
        {"initiate_duet", "duet"},
        {"join_flea", "joining someone"},
        {"watch_flea", "watching"},
        {"wander_to", "crossing the stage"},
        {"applaud", "clapping"},
        {"sit", "sitting"},
        {"sleep", "resting"},
        {"refuse", "shaking it off"},
        {"micro_story_role", "in a tiny scene"},
        {"pre_action_ritual", "ritual"},
        {"wait_for_cue", "waiting"},
        {"back_off", "stepping back"},
        {"improvised_recovery", "saving it"},
        {"share_attention", "sharing the spot"},
        {"celebrate_other", "cheering"},
    }};
    for (const auto& [key, text] : table) {
        if (key == intent) return std::string(text);
    }
    std::string spaced(intent);
    for (char& c : spaced) {
        if (c == '_') c = ' ';
    }
    return spaced;
}

AgentPulse AgentPulse::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    AgentPulse p;
    p.topFleaName = r.required<std::string>("topFleaName");
    p.topFleaCount = r.required<std::int64_t>("topFleaCount");
    p.lastIntent = r.required<std::string>("lastIntent");
    p.lastIntentFleaName = r.required<std::string>("lastIntentFleaName");
    p.lastThought = r.required<std::string>("lastThought");
    p.lastThoughtFleaName = r.required<std::string>("lastThoughtFleaName");
    p.decisionCount = r.required<std::int64_t>("decisionCount");
    p.initiativeCount = r.required<std::int64_t>("initiativeCount");
    p.updatedAt = r.required("updatedAt", readReferenceDate);
    p.perFleaDecisions = r.required("perFleaDecisions", [](JsonValue m) {
        if (!m.isObject()) throwJsonType("an object");
        std::map<std::string, std::int64_t> out;
        m.forEachMember([&](std::string_view key, JsonValue count) {
            try {
                out.emplace(std::string(key), jsonRead<std::int64_t>(count));
            } catch (JsonDecodeError& e) {
                e.addPathPrefix(key);
                throw;
            }
        });
        return out;
    });
    return p;
}

namespace {

void appendNumber(std::string& out, auto value) {
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

}  // namespace

Result<std::string> AgentPulse::perFleaDecisionsJson() const {
    std::string out;
    out.reserve(2 + perFleaDecisions.size() * 48);
    out += '{';
    bool first = true;
    for (const auto& [flea, count] : perFleaDecisions) {
        if (!first) out += ',';
        first = false;
        if (!appendJsonString(out, flea)) return fail("cannot encode the agent pulse: a text is not valid UTF-8");
        out += ':';
        appendNumber(out, count);
    }
    out += '}';
    return out;
}

Result<std::string> AgentPulse::toJsonText() const {
    if (!std::isfinite(updatedAt.secondsSinceReference))
        return fail("cannot encode the agent pulse: a date is not finite");
    const auto counts = perFleaDecisionsJson();
    if (!counts) return fail(counts.error().message);
    return toJsonText(*counts);
}

Result<std::string> AgentPulse::toJsonText(std::string_view perFleaDecisionsJson) const {
    std::string out;
    out.reserve(256 + perFleaDecisionsJson.size());
    bool ok = true;
    auto key = [&](const char* name) {
        out += out.empty() ? '{' : ',';
        ok = appendJsonString(out, name) && ok;
        out += ':';
    };
    auto text = [&](const char* name, const std::string& value) {
        key(name);
        ok = appendJsonString(out, value) && ok;
    };
    auto integer = [&](const char* name, std::int64_t value) {
        key(name);
        appendNumber(out, value);
    };
    text("topFleaName", topFleaName);
    integer("topFleaCount", topFleaCount);
    text("lastIntent", lastIntent);
    text("lastIntentFleaName", lastIntentFleaName);
    text("lastThought", lastThought);
    text("lastThoughtFleaName", lastThoughtFleaName);
    integer("decisionCount", decisionCount);
    integer("initiativeCount", initiativeCount);
    key("updatedAt");
    if (!std::isfinite(updatedAt.secondsSinceReference))
        return fail("cannot encode the agent pulse: a date is not finite");
    appendNumber(out, updatedAt.secondsSinceReference);
    key("perFleaDecisions");
    out += perFleaDecisionsJson;
    out += '}';
    if (!ok) return fail("cannot encode the agent pulse: a text is not valid UTF-8");
    return out;
}

}  // namespace tinkertent
