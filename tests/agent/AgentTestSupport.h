#pragma once
// Small fixtures the agent tests share: a clock whose wall time and monotonic reading move apart,
// a telemetry sink that keeps what it is given, and records built in one line.

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "agent/AgentIntent.h"
#include "agent/AgentTelemetrySink.h"
#include "platform/foundation/Clock.h"

namespace tinkertent::agenttest {

// Wall time and monotonic time set independently, as when the user sets the system clock back.
class SplitClock final : public Clock {
public:
    explicit SplitClock(Date wall, double monotonic = 1000) : wall_(wall), monotonic_(monotonic) {}
    Date now() const override { return wall_; }
    double monotonicSeconds() const override { return monotonic_; }
    // Both move on by the same amount.
    void advance(double seconds) {
        wall_ = wall_ + seconds;
        monotonic_ += seconds;
    }
    void setWall(Date wall) { wall_ = wall; }
    void setMonotonic(double seconds) { monotonic_ = seconds; }

private:
    Date wall_;
    double monotonic_;
};

struct TelemetryRecorder {
    std::vector<std::pair<std::string, TelemetryProperties>> events;
    AgentTelemetrySink sink() {
        return [this](std::string name, TelemetryProperties props) {
            events.emplace_back(std::move(name), std::move(props));
        };
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e.first);
        return out;
    }
};

inline AgentIntent intentOf(AgentAction action, std::int64_t ticks = 1, std::optional<std::string> target = {},
                            std::optional<AgentPosition> position = {}) {
    return AgentIntent::make({.action = action,
                              .target_flea_id = std::move(target),
                              .target_position = position,
                              .duration_ticks = ticks,
                              .dialogue_hook = {}});
}

// 2025-03-14T00:00:00Z, a Friday.
inline constexpr Date kDay = Date::fromUnix(1741910400);

}  // namespace tinkertent::agenttest
