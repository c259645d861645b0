#pragma once
// The lines fleas have recently spoken, by flea and channel, in memory only. At most 50 lines per
// flea and channel (recording the 51st drops that bucket's first-recorded line, whatever its time)
// and one gossip line per 300 seconds for the whole troupe (a refused gossip line changes nothing;
// one dated before the last accepted gossip line is refused).
//
// Queries return copies sorted stably: entries with equal times keep their recording order.
// A negative limit or window counts as 0.
//
// Thread contract: main thread only. The operations are plain calls; whoever must not block the
// frame wraps them in its own task.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "AgentDialogueChannel.h"
#include "AgentDialogueLine.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

class DialogueChannelStore {
public:
    static constexpr std::int64_t perBucketCap = 50;
    static constexpr double gossipThrottleSeconds = 300;

    struct ChannelEntry {
        Uuid id = Uuid::random();
        std::string flea_id;
        AgentDialogueLine line;
        AgentDialogueChannel channel = AgentDialogueChannel::thought_bubble;
        Date recordedAt;
        bool operator==(const ChannelEntry&) const = default;
    };

    // `newId` makes entry ids (a fresh random UUID each when empty).
    explicit DialogueChannelStore(std::function<Uuid()> newId = {});

    // Keeps the line unless the gossip throttle refuses it; true when kept.
    bool record(const std::string& flea_id, const AgentDialogueLine& line, AgentDialogueChannel channel, Date at);

    // One flea's entries on one channel, newest first.
    std::vector<ChannelEntry> entries(const std::string& flea_id, AgentDialogueChannel channel,
                                      std::int64_t limit = 20) const;
    // The newest entry of the flea on the channel; of equal times the one recorded first.
    std::optional<ChannelEntry> latest(const std::string& flea_id, AgentDialogueChannel channel) const;
    // The newest entries of every flea and channel, newest first.
    std::vector<ChannelEntry> latestEntries(std::int64_t limit = 50) const;
    // The flea's diary lines recorded on the calendar day holding `on`, oldest first.
    std::vector<ChannelEntry> diaryLines(const std::string& flea_id, Date on,
                                         TimeZone calendar = TimeZone::local) const;
    // Post-show and thought-bubble lines of every flea from the last `windowMinutes` before `now`
    // (later ones too): language-model lines first, each kind newest first.
    std::vector<ChannelEntry> recapCandidates(Date now, std::int64_t windowMinutes = 20, std::int64_t limit = 5) const;

    void clear();
    std::int64_t count() const { return count_; }

private:
    struct Kept {
        std::uint64_t order;  // recording order across every bucket
        ChannelEntry entry;
    };
    using Bucket = std::deque<Kept>;  // recording order
    // Kept by flea and channel, so a line finds its bucket, and the bucket its first-recorded
    // line, without a walk over every line kept.
    using Buckets = std::map<AgentDialogueChannel, Bucket>;

    const Bucket* bucket(const std::string& flea_id, AgentDialogueChannel channel) const;
    // The entries `wanted` keeps, in recording order.
    std::vector<ChannelEntry> inRecordingOrder(const std::function<bool(const ChannelEntry&)>& wanted) const;

    std::function<Uuid()> newId_;
    std::map<std::string, Buckets, std::less<>> buckets_;
    std::uint64_t recorded_ = 0;
    std::int64_t count_ = 0;
    Date lastGossipAt_;
};

}  // namespace tinkertent
