#pragma once
// The agent decisions of the last days, oldest first, at most 4096 in memory (the oldest leave
// first); nothing is saved, so the log starts empty at every launch.
//
// Thread contract: main thread only. The operations are plain calls; whoever must not block the
// frame wraps them in its own task.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AgentDecision.h"
#include "AgentDialogueGenerator.h"
#include "AgentIntent.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

class AgentDecisionLog {
public:
    static constexpr std::size_t maxEntries = 4096;
    static constexpr std::int64_t windowDays = 7;

    // `newId` makes decision ids (a fresh random UUID each when empty).
    explicit AgentDecisionLog(std::function<Uuid()> newId = {});

    // Appends a decision with its base charge and returns its id.
    Uuid record(const std::string& flea_id, const AgentIntent& intent, Date at);
    // Completes the first decision with that id and recomputes its charge; an unknown id is ignored.
    void attachOutcome(const Uuid& decisionID, double outcomeImportance,
                       std::optional<AgentDialogueGenerator> dialogueSource);
    // Decisions at or after `now` minus `days` days (later ones too), oldest first. A negative
    // count of days counts as 0.
    std::vector<AgentDecision> decisionsInWindow(Date now, std::int64_t days = windowDays) const;
    // Decisions of the calendar day `dayIndex` days from `startDate`'s, oldest first.
    std::vector<AgentDecision> decisionsForDay(Date startDate, std::int64_t dayIndex,
                                               TimeZone calendar = TimeZone::local) const;
    std::int64_t count() const { return static_cast<std::int64_t>(entries_.size()); }
    void clear() { entries_.clear(); }

private:
    std::function<Uuid()> newId_;
    std::deque<AgentDecision> entries_;
};

}  // namespace tinkertent
