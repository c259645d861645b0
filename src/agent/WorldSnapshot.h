#pragma once
// The world as one agent tick sees it.
//
// Every snapshot is normalised, however it was made: `make` and the decoder both store energy
// with the upper-first clamp (NaN becomes 1), the act keys without duplicates in ascending byte
// order, and a negative evolved-act count as 0. The decoder is lenient, unlike the other agent
// records: every key may be missing or null and then takes the default of `make` (the time of
// decoding for `now_iso`); a value of the wrong kind or an unknown enumeration text still fails.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "AgentTimeOfDay.h"
#include "AgentWeather.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/JsonReader.h"

namespace tinkertent {

struct WorldSnapshot {
    std::string now_iso;  // ISO 8601 in UTC, whole seconds, "Z"
    AgentTimeOfDay time_of_day = AgentTimeOfDay::midday;
    double energy = 0.5;
    std::optional<std::int64_t> arc_day_index{};
    AgentWeather weather = AgentWeather::clear;
    std::vector<std::string> active_current_act_keys{};
    std::int64_t evolved_act_count = 0;

    struct Init {
        std::optional<std::string> now_iso{};  // none: the clock's now
        AgentTimeOfDay time_of_day = AgentTimeOfDay::midday;
        double energy = 0.5;
        std::optional<std::int64_t> arc_day_index{};
        AgentWeather weather = AgentWeather::clear;
        std::vector<std::string> active_current_act_keys{};
        std::int64_t evolved_act_count = 0;
    };

    static WorldSnapshot make(Init init, const Clock& clock = SystemClock::shared());

    bool operator==(const WorldSnapshot&) const = default;

    static WorldSnapshot fromJson(JsonValue v, const Clock& clock = SystemClock::shared());
    // All seven keys, `arc_day_index` only when present.
    nlohmann::ordered_json toJson() const;
};

}  // namespace tinkertent
