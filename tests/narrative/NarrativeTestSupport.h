#pragma once
// Small builders for narrative tests: fleas by name, moments at fixed times, and an engine whose
// clock, gating log, thought sink and ids belong to the test.

#include <cstdint>
#include <string>
#include <vector>

#include "narrative/FleaNarrativeEngine.h"
#include "narrative/FleaNarrativeTuning.h"
#include "platform/foundation/Clock.h"

namespace tinkertent::narrativetest {

// 2001-01-01T00:00:00Z plus `seconds`.
inline Date at(double seconds) { return Date::fromReference(seconds); }

inline FleaReference flea(const std::string& name) { return FleaReference{.id = std::nullopt, .name = name}; }

inline Uuid numberedId(std::uint64_t n) { return Uuid::fromHalves(0x1000, n); }

inline FleaReference fleaWithId(std::uint64_t n, const std::string& name) {
    return FleaReference{.id = numberedId(n), .name = name};
}

// A moment of Pip on the tightrope at time 0 with the default metrics and context.
inline TinkertentEventRecord moment(TinkertentEventType type, const std::string& name = "Pip",
                                    const std::string& act = "tightrope") {
    static std::uint64_t next = 1;
    return TinkertentEventRecord{
        .id = Uuid::fromHalves(0xE000, next++),
        .occurredAt = at(0),
        .type = type,
        .primaryFlea = flea(name),
        .involvedFleas = {},
        .act = act,
        .rawResult = {},
        .context = {},
        .fact = {},
    };
}

struct RecordedThought {
    std::string line;
    std::string flea;
    Date at;
    bool operator==(const RecordedThought&) const = default;
};

// An engine with a manual clock, its own gating log, a thought sink and numbered ids.
struct EngineFixture {
    ManualClock clock{at(500)};
    MemoryGatingLog log;
    std::vector<RecordedThought> thoughts;
    std::uint64_t nextId = 1;
    FleaNarrativeEngine engine{FleaNarrativeEngine::Services{
        .clock = &clock,
        .gatingLog = &log,
        .calendar = TimeZone::utc,
        .recordThought =
            [this](const std::string& line, const std::string& name, Date when, TimeZone) {
                thoughts.push_back({line, name, when});
            },
        .newId = [this] { return Uuid::fromHalves(0xA000, nextId++); },
    }};
};

// Restores the process-wide tuning when a test that changed it ends.
struct TuningGuard {
    ~TuningGuard() { FleaNarrativeTuning::setCurrent(FleaNarrativeTuning::defaults()); }
};

}  // namespace tinkertent::narrativetest
