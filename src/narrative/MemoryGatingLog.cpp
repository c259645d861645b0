#include "MemoryGatingLog.h"

#include "platform/foundation/NumberText.h"

namespace tinkertent {

std::string MemoryGatingLog::Entry::reasonLabel() const {
    if (accepted) return resultingTier.value_or("accepted");
    if (importance < threshold) return formatC("below_threshold (i=%.2f < %.2f)", importance, threshold);
    return "rejected";
}

MemoryGatingLog::Entry MemoryGatingLog::Entry::make(Init init, const Clock& clock) {
    return {
        .id = init.id ? *init.id : Uuid::random(),
        .eventType = std::move(init.eventType),
        .fleaName = std::move(init.fleaName),
        .outcome = std::move(init.outcome),
        .importance = init.importance,
        .threshold = init.threshold,
        .accepted = init.accepted,
        .pinned = init.pinned,
        .resultingTier = std::move(init.resultingTier),
        .recordedAt = init.recordedAt ? *init.recordedAt : clock.now(),
    };
}

void MemoryGatingLog::record(Entry entry) {
    std::lock_guard guard(lock_);
    entries_.push_back(std::move(entry));
    while (entries_.size() > static_cast<std::size_t>(capacity)) entries_.pop_front();
}

std::vector<MemoryGatingLog::Entry> MemoryGatingLog::filtered(int acceptedWanted) const {
    std::lock_guard guard(lock_);
    std::vector<Entry> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) {
        if (acceptedWanted < 0 || e.accepted == (acceptedWanted == 1)) out.push_back(e);
    }
    return out;
}

std::vector<MemoryGatingLog::Entry> MemoryGatingLog::all() const { return filtered(-1); }
std::vector<MemoryGatingLog::Entry> MemoryGatingLog::accepted() const { return filtered(1); }
std::vector<MemoryGatingLog::Entry> MemoryGatingLog::rejected() const { return filtered(0); }

std::int64_t MemoryGatingLog::count() const {
    std::lock_guard guard(lock_);
    return static_cast<std::int64_t>(entries_.size());
}

void MemoryGatingLog::resetForTesting() {
    std::lock_guard guard(lock_);
    entries_.clear();
}

}  // namespace tinkertent
