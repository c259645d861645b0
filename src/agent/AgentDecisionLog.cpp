#include "AgentDecisionLog.h"

#include <algorithm>
#include <utility>

#include "AgentCalendar.h"

namespace tinkertent {

AgentDecisionLog::AgentDecisionLog(std::function<Uuid()> newId) : newId_(std::move(newId)) {}

Uuid AgentDecisionLog::record(const std::string& flea_id, const AgentIntent& intent, Date at) {
    AgentDecision d{.id = newId_ ? newId_() : Uuid::random(),
                    .flea_id = flea_id,
                    .intent = intent,
                    .decided_at = at,
                    .narrative_charge = 0,
                    .outcome_importance = std::nullopt,
                    .dialogue_source = std::nullopt};
    d.recomputeCharge();
    entries_.push_back(std::move(d));
    while (entries_.size() > maxEntries) entries_.pop_front();
    return entries_.back().id;
}

void AgentDecisionLog::attachOutcome(const Uuid& decisionID, double outcomeImportance,
                                     std::optional<AgentDialogueGenerator> dialogueSource) {
    auto it =
        std::find_if(entries_.begin(), entries_.end(), [&](const AgentDecision& d) { return d.id == decisionID; });
    if (it == entries_.end()) return;
    it->outcome_importance = outcomeImportance;
    it->dialogue_source = dialogueSource;
    it->recomputeCharge();
}

std::vector<AgentDecision> AgentDecisionLog::decisionsInWindow(Date now, std::int64_t days) const {
    const Date cutoff = now - static_cast<double>(std::max<std::int64_t>(days, 0)) * 24 * 60 * 60;
    std::vector<AgentDecision> out;
    for (const auto& d : entries_) {
        if (d.decided_at >= cutoff) out.push_back(d);
    }
    return out;
}

std::vector<AgentDecision> AgentDecisionLog::decisionsForDay(Date startDate, std::int64_t dayIndex,
                                                             TimeZone calendar) const {
    const auto begin = agentcalendar::startOfDayAdding(startDate, dayIndex, calendar);
    if (!begin) return {};
    const Date end = agentcalendar::startOfDayAdding(*begin, 1, calendar).value_or(*begin);
    std::vector<AgentDecision> out;
    for (const auto& d : entries_) {
        if (*begin <= d.decided_at && d.decided_at < end) out.push_back(d);
    }
    return out;
}

}  // namespace tinkertent
