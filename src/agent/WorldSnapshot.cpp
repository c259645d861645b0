#include "WorldSnapshot.h"

#include <algorithm>
#include <utility>

#include "AgentJson.h"
#include "UnitClamp.h"
#include "platform/foundation/Date.h"

namespace tinkertent {

WorldSnapshot WorldSnapshot::make(Init init, const Clock& clock) {
    std::vector<std::string> keys = std::move(init.active_current_act_keys);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    WorldSnapshot s;
    s.now_iso = init.now_iso ? std::move(*init.now_iso) : formatISO8601(clock.now()).value_or("");
    s.time_of_day = init.time_of_day;
    s.energy = unitclamp::upperFirst(init.energy);
    s.arc_day_index = init.arc_day_index;
    s.weather = init.weather;
    s.active_current_act_keys = std::move(keys);
    s.evolved_act_count = std::max<std::int64_t>(init.evolved_act_count, 0);
    return s;
}

WorldSnapshot WorldSnapshot::fromJson(JsonValue v, const Clock& clock) {
    JsonObjectReader r(v);
    Init init;
    init.now_iso = r.optional<std::string>("now_iso");
    init.time_of_day = r.optionalOr("time_of_day", init.time_of_day);
    init.energy = r.optionalOr("energy", init.energy);
    init.arc_day_index = r.optional<std::int64_t>("arc_day_index");
    init.weather = r.optionalOr("weather", init.weather);
    init.active_current_act_keys = r.optionalOr("active_current_act_keys", std::vector<std::string>{});
    init.evolved_act_count = r.optionalOr<std::int64_t>("evolved_act_count", 0);
    return make(std::move(init), clock);
}

nlohmann::ordered_json WorldSnapshot::toJson() const {
    nlohmann::ordered_json j;
    j["now_iso"] = now_iso;
    j["time_of_day"] = agentjson::raw(time_of_day);
    j["energy"] = energy;
    agentjson::putOptional(j, "arc_day_index", arc_day_index);
    j["weather"] = agentjson::raw(weather);
    j["active_current_act_keys"] = active_current_act_keys;
    j["evolved_act_count"] = evolved_act_count;
    return j;
}

}  // namespace tinkertent
