#include "DialogueChannelStore.h"

#include <algorithm>
#include <utility>

#include "AgentCalendar.h"
#include "FleaAgentScheduler.h"

namespace tinkertent {
namespace {

using Entry = DialogueChannelStore::ChannelEntry;

std::vector<Entry> firstOf(std::vector<Entry> list, std::int64_t limit) {
    const auto keep = static_cast<std::size_t>(std::max<std::int64_t>(limit, 0));
    if (list.size() > keep) list.resize(keep);
    return list;
}

void newestFirst(std::vector<Entry>& list) {
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.recordedAt > b.recordedAt; });
}

}  // namespace

DialogueChannelStore::DialogueChannelStore(std::function<Uuid()> newId)
    : newId_(std::move(newId)), lastGossipAt_(FleaAgentScheduler::distantPast) {}

bool DialogueChannelStore::record(const std::string& flea_id, const AgentDialogueLine& line,
                                  AgentDialogueChannel channel, Date at) {
    if (channel == AgentDialogueChannel::gossip_line) {
        if (!(at - lastGossipAt_ >= gossipThrottleSeconds)) return false;
        lastGossipAt_ = at;
    }
    entries_.push_back(ChannelEntry{.id = newId_ ? newId_() : Uuid::random(),
                                    .flea_id = flea_id,
                                    .line = line,
                                    .channel = channel,
                                    .recordedAt = at});
    auto inBucket = [&](const ChannelEntry& e) { return e.flea_id == flea_id && e.channel == channel; };
    if (std::count_if(entries_.begin(), entries_.end(), inBucket) > perBucketCap) {
        entries_.erase(std::find_if(entries_.begin(), entries_.end(), inBucket));
    }
    return true;
}

std::vector<Entry> DialogueChannelStore::entries(const std::string& flea_id, AgentDialogueChannel channel,
                                                 std::int64_t limit) const {
    std::vector<Entry> out;
    for (const auto& e : entries_) {
        if (e.flea_id == flea_id && e.channel == channel) out.push_back(e);
    }
    newestFirst(out);
    return firstOf(std::move(out), limit);
}

std::optional<Entry> DialogueChannelStore::latest(const std::string& flea_id, AgentDialogueChannel channel) const {
    const ChannelEntry* best = nullptr;
    for (const auto& e : entries_) {
        if (e.flea_id == flea_id && e.channel == channel && (!best || e.recordedAt > best->recordedAt)) best = &e;
    }
    if (!best) return std::nullopt;
    return *best;
}

std::vector<Entry> DialogueChannelStore::latestEntries(std::int64_t limit) const {
    std::vector<Entry> out = entries_;
    newestFirst(out);
    return firstOf(std::move(out), limit);
}

std::vector<Entry> DialogueChannelStore::diaryLines(const std::string& flea_id, Date on, TimeZone calendar) const {
    const Date begin = startOfDay(on, calendar);
    const Date end = agentcalendar::startOfDayAdding(begin, 1, calendar).value_or(begin);
    std::vector<Entry> out;
    for (const auto& e : entries_) {
        if (e.flea_id == flea_id && e.channel == AgentDialogueChannel::diary_line && e.recordedAt >= begin &&
            e.recordedAt < end) {
            out.push_back(e);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.recordedAt < b.recordedAt; });
    return out;
}

std::vector<Entry> DialogueChannelStore::recapCandidates(Date now, std::int64_t windowMinutes, std::int64_t limit) const {
    const Date cutoff = now - 60.0 * static_cast<double>(std::max<std::int64_t>(windowMinutes, 0));
    std::vector<Entry> out;
    for (const auto& e : entries_) {
        const bool recapChannel =
            e.channel == AgentDialogueChannel::post_show_line || e.channel == AgentDialogueChannel::thought_bubble;
        if (recapChannel && e.recordedAt >= cutoff) out.push_back(e);
    }
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        if (a.line.generated_by == b.line.generated_by) return a.recordedAt > b.recordedAt;
        return a.line.generated_by == AgentDialogueGenerator::llm;
    });
    return firstOf(std::move(out), limit);
}

void DialogueChannelStore::clear() {
    entries_.clear();
    lastGossipAt_ = FleaAgentScheduler::distantPast;
}

}  // namespace tinkertent
