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
    std::stable_sort(list.begin(), list.end(),
                     [](const Entry& a, const Entry& b) { return a.recordedAt > b.recordedAt; });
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
    auto fleaBuckets = buckets_.find(flea_id);
    if (fleaBuckets == buckets_.end()) fleaBuckets = buckets_.emplace(flea_id, Buckets{}).first;
    Bucket& kept = fleaBuckets->second[channel];
    kept.push_back(Kept{.order = recorded_++,
                        .entry = ChannelEntry{.id = newId_ ? newId_() : Uuid::random(),
                                              .flea_id = flea_id,
                                              .line = line,
                                              .channel = channel,
                                              .recordedAt = at}});
    ++count_;
    if (static_cast<std::int64_t>(kept.size()) > perBucketCap) {
        kept.pop_front();
        --count_;
    }
    return true;
}

const DialogueChannelStore::Bucket* DialogueChannelStore::bucket(const std::string& flea_id,
                                                                 AgentDialogueChannel channel) const {
    const auto fleaBuckets = buckets_.find(flea_id);
    if (fleaBuckets == buckets_.end()) return nullptr;
    const auto kept = fleaBuckets->second.find(channel);
    return kept == fleaBuckets->second.end() ? nullptr : &kept->second;
}

std::vector<Entry> DialogueChannelStore::inRecordingOrder(const std::function<bool(const Entry&)>& wanted) const {
    std::vector<const Kept*> kept;
    for (const auto& [flea, channels] : buckets_) {
        for (const auto& [channel, entries] : channels) {
            for (const auto& k : entries) {
                if (wanted(k.entry)) kept.push_back(&k);
            }
        }
    }
    std::sort(kept.begin(), kept.end(), [](const Kept* a, const Kept* b) { return a->order < b->order; });
    std::vector<Entry> out;
    out.reserve(kept.size());
    for (const Kept* k : kept) out.push_back(k->entry);
    return out;
}

std::vector<Entry> DialogueChannelStore::entries(const std::string& flea_id, AgentDialogueChannel channel,
                                                 std::int64_t limit) const {
    std::vector<Entry> out;
    if (const Bucket* kept = bucket(flea_id, channel)) {
        for (const auto& k : *kept) out.push_back(k.entry);
    }
    newestFirst(out);
    return firstOf(std::move(out), limit);
}

std::optional<Entry> DialogueChannelStore::latest(const std::string& flea_id, AgentDialogueChannel channel) const {
    const Bucket* kept = bucket(flea_id, channel);
    if (!kept) return std::nullopt;
    const ChannelEntry* best = nullptr;
    for (const auto& k : *kept) {
        if (!best || k.entry.recordedAt > best->recordedAt) best = &k.entry;
    }
    if (!best) return std::nullopt;
    return *best;
}

std::vector<Entry> DialogueChannelStore::latestEntries(std::int64_t limit) const {
    std::vector<Entry> out = inRecordingOrder([](const Entry&) { return true; });
    newestFirst(out);
    return firstOf(std::move(out), limit);
}

std::vector<Entry> DialogueChannelStore::diaryLines(const std::string& flea_id, Date on, TimeZone calendar) const {
    const Date begin = startOfDay(on, calendar);
    const Date end = agentcalendar::startOfDayAdding(begin, 1, calendar).value_or(begin);
    std::vector<Entry> out;
    if (const Bucket* kept = bucket(flea_id, AgentDialogueChannel::diary_line)) {
        for (const auto& k : *kept) {
            if (k.entry.recordedAt >= begin && k.entry.recordedAt < end) out.push_back(k.entry);
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Entry& a, const Entry& b) { return a.recordedAt < b.recordedAt; });
    return out;
}

std::vector<Entry> DialogueChannelStore::recapCandidates(Date now, std::int64_t windowMinutes,
                                                         std::int64_t limit) const {
    const Date cutoff = now - 60.0 * static_cast<double>(std::max<std::int64_t>(windowMinutes, 0));
    std::vector<Entry> out = inRecordingOrder([&](const Entry& e) {
        const bool recapChannel =
            e.channel == AgentDialogueChannel::post_show_line || e.channel == AgentDialogueChannel::thought_bubble;
        return recapChannel && e.recordedAt >= cutoff;
    });
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        if (a.line.generated_by == b.line.generated_by) return a.recordedAt > b.recordedAt;
        return a.line.generated_by == AgentDialogueGenerator::llm;
    });
    return firstOf(std::move(out), limit);
}

void DialogueChannelStore::clear() {
    buckets_.clear();
    count_ = 0;
    lastGossipAt_ = FleaAgentScheduler::distantPast;
}

}  // namespace tinkertent
