#include "TroupeFold.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/foundation/PopulatedAllocator.h"
#include "platform/foundation/Saturating.h"
#include "troupe/model/TroupeFleaConversions.h"

namespace tinkertent {
namespace {

// Times as integers in the order of `<` (-0 and +0 alike). A NaN, which `<` cannot order, lands
// beyond either end instead of breaking the sorts.
std::uint64_t timeKey(Date d) {
    const auto bits = std::bit_cast<std::uint64_t>(d.secondsSinceReference + 0.0);
    return (bits >> 63) ? ~bits : bits | (std::uint64_t{1} << 63);
}

bool canonicallyBefore(Date aTs, const Uuid& aId, Date bTs, const Uuid& bId) {
    const auto a = timeKey(aTs), b = timeKey(bTs);
    return a != b ? a < b : aId < bId;
}

// One event's place in the canonical order. The input position breaks the last ties, which makes
// the unstable sort below stable.
struct OrderKey {
    std::uint64_t time;
    std::uint64_t idHigh;
    std::uint64_t idLow;
    std::size_t index;

    auto operator<=>(const OrderKey&) const = default;
};

// Positions of the events in canonical order; only those of a supported schema version when asked.
PopulatedVector<OrderKey> canonicalOrder(std::span<const TroupeEvent> events, bool supportedOnly) {
    PopulatedVector<OrderKey> keys;
    keys.reserve(events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        const TroupeEvent& e = events[i];
        if (supportedOnly && e.schemaVersion > troupeSchemaVersion) continue;
        const auto [high, low] = e.id.halves();
        keys.push_back({timeKey(e.ts), high, low, i});
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// For each position of the canonical order, whether an event earlier in that order has the same id.
// Instead of one hash table over the whole log, whose every probe would miss the processor's cache,
// the ids are first dealt into buckets by their bits (keeping canonical order within each bucket),
// and each bucket is checked against a small table that stays in the cache.
PopulatedVector<char> repeatedIds(const PopulatedVector<OrderKey>& order) {
    constexpr int kBucketBits = 8;
    constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;
    const auto mixed = [](const OrderKey& k) { return (k.idHigh ^ (k.idLow * kMix)) * kMix; };

    std::vector<std::size_t> bucketStart((std::size_t{1} << kBucketBits) + 1, 0);
    for (const auto& k : order) ++bucketStart[(mixed(k) >> (64 - kBucketBits)) + 1];
    for (std::size_t b = 1; b < bucketStart.size(); ++b) bucketStart[b] += bucketStart[b - 1];

    struct Entry {
        std::uint64_t idHigh;
        std::uint64_t idLow;
        std::size_t position;
    };
    PopulatedVector<Entry> dealt(order.size());
    auto next = bucketStart;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto& k = order[i];
        dealt[next[mixed(k) >> (64 - kBucketBits)]++] = {k.idHigh, k.idLow, i};
    }

    PopulatedVector<char> repeated(order.size(), 0);
    std::vector<std::size_t> table;  // 1 + index into `dealt`, 0 for a free slot
    for (std::size_t b = 0; b + 1 < bucketStart.size(); ++b) {
        const std::size_t first = bucketStart[b], last = bucketStart[b + 1];
        const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, 2 * (last - first)));
        const int shift = 64 - std::countr_zero(capacity);
        table.assign(capacity, 0);
        for (std::size_t i = first; i < last; ++i) {
            const Entry& e = dealt[i];
            std::size_t slot = ((e.idLow ^ (e.idHigh * kMix)) * kMix) >> shift;
            for (; table[slot] != 0; slot = (slot + 1) & (capacity - 1)) {
                const Entry& seen = dealt[table[slot] - 1];
                if (seen.idHigh == e.idHigh && seen.idLow == e.idLow) break;
            }
            if (table[slot] != 0) {
                repeated[e.position] = 1;
            } else {
                table[slot] = i + 1;
            }
        }
    }
    return repeated;
}

// Adds the entry where a stable sort of the list with the entry appended would put it. `inOrder`
// tells whether the list is sorted already; one a checkpoint brought in may not be, and is then
// sorted whole, as that sort would.
template <class T, class Less>
void insertSorted(std::vector<T>& list, T entry, Less less, bool inOrder) {
    if (!inOrder) {
        list.push_back(std::move(entry));
        std::stable_sort(list.begin(), list.end(), less);
    } else if (list.empty() || !less(entry, list.back())) {
        list.push_back(std::move(entry));  // the usual case: the newest comes last
    } else {
        list.insert(std::upper_bound(list.begin(), list.end(), entry, less), std::move(entry));
    }
}

template <class T, class Less>
void insertSorted(std::vector<T>& list, T entry, Less less) {
    const bool inOrder = std::is_sorted(list.begin(), list.end(), less);
    insertSorted(list, std::move(entry), less, inOrder);
}

bool messageBefore(const TroupeMessageEntry& x, const TroupeMessageEntry& y) {
    return canonicallyBefore(x.ts, x.id, y.ts, y.id);
}

// Inserts make() under the key when the map has no entry there; an existing entry always stays.
template <class Map, class Make>
void insertIfAbsent(Map& map, const typename Map::key_type& key, Make make) {
    const auto at = map.lower_bound(key);
    if (at == map.end() || map.key_comp()(key, at->first)) map.emplace_hint(at, key, make());
}

// Stores make() under the key unless the stored entry was updated after `ts`: the latest entry
// wins, and of equal times the one applied last.
template <class Map, class Make>
void storeUnlessNewer(Map& map, const typename Map::key_type& key, Date ts, Make make) {
    const auto it = map.find(key);
    if (it == map.end() || !(it->second.updatedAt > ts)) map.insert_or_assign(key, make());
}

// A present value replaces the field; an absent one leaves it.
template <class Field, class Value>
void replaceIfPresent(Field& field, const std::optional<Value>& value) {
    if (value) field = *value;
}

// The later of the stored time and the event's.
void raiseTo(Date& stored, Date ts) {
    if (ts > stored) stored = ts;
}

// The first letter with the id, searching flea after flea in map order.
TroupeLetterEntry* findLetter(TroupeSnapshot& s, const Uuid& letterId) {
    for (auto& [fleaId, letters] : s.lettersByFlea) {
        for (auto& letter : letters) {
            if (letter.id == letterId) return &letter;
        }
    }
    return nullptr;
}

// What a whole fold keeps beside its snapshot so that a long log stays fast: for each flea's
// conversation, the message ids it holds and whether it is in order, so that a new message needs
// neither a scan nor a sort. Built for a flea when a message first reaches it; forgotten when a
// checkpoint replaces the snapshot.
struct Index {
    struct Conversation {
        std::unordered_set<Uuid> ids;
        bool inOrder = true;
    };
    std::unordered_map<Uuid, Conversation> conversations;
};

// apply() with the index a whole fold keeps beside its snapshot (none for a single event).
void applyIndexed(const TroupeEvent& event, TroupeSnapshot& snapshot, Index* index);
// Adds a message to the flea's conversation unless its id is already there, keeping the list in
// canonical order.
void appendMessage(TroupeSnapshot& snapshot, const Uuid& fleaId, TroupeMessageEntry entry, Index* index = nullptr);
// Merges a device's pre-troupe state: unknown fleas and milestones join, counters rise to the
// legacy values, surprises are counted again, portable settings are taken over.
void applyLegacy(const TroupeLegacyStateSnapshot& legacy, TroupeSnapshot& snapshot);

// One rule per payload case; `e` is the event being applied.
struct Rules {
    TroupeSnapshot& s;
    const TroupeEvent& e;
    Index* index;

    // Awards held for a flea not created yet go to it now.
    void giveHeld(const Uuid& fleaId) {
        const auto held = s.heldXPByFlea.find(fleaId);
        if (held == s.heldXPByFlea.end()) return;
        auto& xp = s.fleas.at(fleaId).xp;
        xp = saturatingAdd(xp, held->second);
        s.heldXPByFlea.erase(held);
    }

    TroupeFlea* live(const Uuid& fleaId) {
        const auto it = s.fleas.find(fleaId);
        return it == s.fleas.end() || it->second.tombstoned ? nullptr : &it->second;
    }

    // A second creation never overwrites a flea nor revives a deleted one. The first takes the
    // awards held for it.
    void operator()(const TroupeFleaCreated& b) {
        if (s.fleas.contains(b.fleaId)) return;
        // Normalised, so the voice numbers are clamped even when the body's were decoded out of range.
        s.fleas.emplace(b.fleaId, TroupeFleaConversions::record(b));
        giveHeld(b.fleaId);
    }

    void operator()(const TroupeFleaRenamed& b) {
        if (auto* f = live(b.fleaId)) f->name = b.newName;
    }

    // Present fields replace, absent ones stay; nothing is clamped or cleared here.
    void operator()(const TroupeFleaRecustomized& b) {
        auto* f = live(b.fleaId);
        if (!f) return;
        replaceIfPresent(f->hatKind, b.hatKind);
        replaceIfPresent(f->bodyColorIndex, b.bodyColorIndex);
        replaceIfPresent(f->traits, b.traits);
        replaceIfPresent(f->voiceStyle, b.voiceStyle);
        replaceIfPresent(f->voicePitchSemitones, b.voicePitchSemitones);
        replaceIfPresent(f->voiceTempo, b.voiceTempo);
        replaceIfPresent(f->voiceTexture, b.voiceTexture);
        replaceIfPresent(f->ambition, b.ambition);
        replaceIfPresent(f->superstitions, b.superstitions);
        replaceIfPresent(f->currentActKey, b.currentActKey);
        replaceIfPresent(f->currentActName, b.currentActName);
        replaceIfPresent(f->actLineageLabel, b.actLineageLabel);
    }

    void operator()(const TroupeFleaDeleted& b) {
        const auto it = s.fleas.find(b.fleaId);
        if (it != s.fleas.end()) it->second.tombstoned = true;
    }

    // Experience stops at the 64-bit maximum rather than wrapping around. An award for a flea the
    // log has not created yet is held until its creation: computers that saw the two in another
    // order, or in the same second, still agree.
    void operator()(const TroupeXPEarned& b) {
        if (b.amount < 1) return;
        if (b.fleaId) {
            const auto it = s.fleas.find(*b.fleaId);
            if (it == s.fleas.end()) {
                auto& held = s.heldXPByFlea[*b.fleaId];
                held = saturatingAdd(held, b.amount);
            } else if (!it->second.tombstoned) {
                it->second.xp = saturatingAdd(it->second.xp, b.amount);
            }
            return;
        }
        for (auto& [id, f] : s.fleas) {
            if (!f.tombstoned) f.xp = saturatingAdd(f.xp, b.amount);
        }
    }

    // A node is paid for once. A negative cost counts as a free node: paying for a node must never
    // add experience.
    void operator()(const TroupeNodeUnlocked& b) {
        auto* f = live(b.fleaId);
        if (!f || !f->unlockedNodeIds.insert(b.nodeId).second) return;
        const std::int64_t cost = std::max<std::int64_t>(b.xpCost, 0);
        f->xp = std::max<std::int64_t>(0, saturatingSubtract(f->xp, cost));
    }

    void operator()(const TroupeActAssigned& b) {
        if (auto* f = live(b.fleaId)) f->discoveredAct = b.actKey;
    }

    void operator()(const TroupeCumulativeStatTick& b) { s.stats.apply(b.stat, b.delta); }

    void operator()(const TroupeMilestoneEarned& b) { s.milestonesEarned.insert(b.milestoneId); }

    // The acknowledging device is the body's, not the writer's; the milestone need not be earned.
    void operator()(const TroupeMilestoneAcknowledged& b) {
        s.milestoneAcksByDevice[b.milestoneId].insert(b.ackDeviceId);
    }

    void operator()(const TroupeSurpriseEventFired& b) {
        auto& count = s.surpriseEventsFired[b.eventKind];
        count = saturatingAdd(count, 1);
    }

    // A null value is stored as the null value; it does not remove the key.
    void operator()(const TroupeSettingChanged& b) {
        if (troupePortableSettingKeys().contains(b.key)) s.portableSettings.insert_or_assign(b.key, b.value);
    }

    void operator()(const TroupeDeviceSessionStart& b) {
        const auto it = s.devices.find(e.deviceId);
        if (it == s.devices.end()) {
            s.devices.emplace(e.deviceId, TroupeDeviceSeen{e.deviceId, b.deviceKind, b.deviceName, e.ts});
            return;
        }
        auto& device = it->second;
        device.deviceKind = b.deviceKind;
        replaceIfPresent(device.deviceName, b.deviceName);
        raiseTo(device.lastSeen, e.ts);
    }

    // An end says nothing of the device's kind: a device first met here is entered as the first
    // kind, without a name, until one of its session starts tells.
    void operator()(const TroupeDeviceSessionEnd&) {
        const auto it = s.devices.find(e.deviceId);
        if (it == s.devices.end()) {
            s.devices.emplace(e.deviceId, TroupeDeviceSeen{e.deviceId, TroupeDeviceKind::iPhone, std::nullopt, e.ts});
            return;
        }
        raiseTo(it->second.lastSeen, e.ts);
    }

    // A legacy flea comes with its whole experience, which counts the awards held for it already.
    void operator()(const TroupeLegacyStateSnapshot& b) {
        applyLegacy(b, s);
        for (const auto& f : b.fleas) s.heldXPByFlea.erase(f.fleaId);
    }

    // Everything is replaced, `lastEventTs` and `eventCount` included.
    void operator()(const TroupeCheckpointPayload& b) {
        s = b.snapshotBlob();
        if (index) *index = {};
    }

    void operator()(const TroupeFleaMessageFromUser& b) {
        appendMessage(s, b.fleaId,
                      TroupeMessageEntry{b.messageId, TroupeMessageEntry::Speaker::user, b.body, e.ts, std::nullopt,
                                         b.conversationId},
                      index);
    }

    void operator()(const TroupeFleaMessageFromFlea& b) {
        appendMessage(s, b.fleaId,
                      TroupeMessageEntry{b.messageId, TroupeMessageEntry::Speaker::flea, b.body, e.ts, b.modelTier,
                                         b.conversationId},
                      index);
    }

    // Letters stay in `writtenAt` order; of equal times the one applied first comes first.
    void operator()(const TroupeLetterWritten& b) {
        auto& letters = s.lettersByFlea[b.fleaId];
        for (const auto& letter : letters) {
            if (letter.id == b.letterId) return;
        }
        insertSorted(
            letters,
            TroupeLetterEntry{
                b.letterId, b.fleaId, b.body, b.periodStart, b.periodEnd, e.ts, b.anniversaryKind, {}, std::nullopt},
            [](const TroupeLetterEntry& x, const TroupeLetterEntry& y) {
                return timeKey(x.writtenAt) < timeKey(y.writtenAt);
            });
    }

    // The reading device is the writer of the event.
    void operator()(const TroupeLetterRead& b) {
        if (auto* letter = findLetter(s, b.letterId)) letter->readBy.insert(e.deviceId);
    }

    // The first acknowledgement wins.
    void operator()(const TroupeLetterAcknowledged& b) {
        auto* letter = findLetter(s, b.letterId);
        if (letter && !letter->acknowledgedAt) letter->acknowledgedAt = e.ts;
    }

    void operator()(const TroupeConversationStarted&) {}

    // One entry per flea and kind, stamped with the first event's time.
    void operator()(const TroupeAnniversaryTriggered& b) {
        for (const auto& seen : s.anniversariesSeen) {
            if (seen.fleaId == b.fleaId && seen.kind == b.anniversaryKind) return;
        }
        insertSorted(s.anniversariesSeen, TroupeAnniversaryEntry{b.fleaId, b.anniversaryKind, e.ts},
                     [](const TroupeAnniversaryEntry& x, const TroupeAnniversaryEntry& y) {
                         return canonicallyBefore(x.firstSeenAt, x.fleaId, y.firstSeenAt, y.fleaId);
                     });
    }

    // The latest anchor wins (of equal times, the one applied last); one anchor per flea.
    void operator()(const TroupeFleaSpatialAnchorSet& b) {
        storeUnlessNewer(s.spatialAnchorsByFlea, b.fleaId, e.ts, [&] {
            return TroupeSpatialAnchorEntry{b.fleaId, b.roomId, b.transform, b.surfaceKind, e.ts};
        });
    }

    // Clears only the anchor in the named room, and never one set after the event.
    void operator()(const TroupeFleaSpatialAnchorCleared& b) {
        const auto it = s.spatialAnchorsByFlea.find(b.fleaId);
        if (it == s.spatialAnchorsByFlea.end() || it->second.updatedAt > e.ts || it->second.roomId != b.roomId) return;
        s.spatialAnchorsByFlea.erase(it);
    }

    // The latest registration wins, as for anchors.
    void operator()(const TroupeSpatialRoomRegistered& b) {
        storeUnlessNewer(s.spatialRooms, b.roomId, e.ts, [&] {
            return TroupeSpatialRoomEntry{b.roomId, b.name, b.actKeysForRoom, b.rotationDateUTC, e.ts};
        });
    }

    // The first share under a code wins.
    void operator()(const TroupeLetterShared& b) {
        insertIfAbsent(s.sharedLetters, b.shareCode, [&] {
            return TroupeSharedLetterEntry{b.shareCode, b.letterId, b.fleaId, b.bodyExcerpt, e.ts};
        });
    }
};

}  // namespace

std::vector<TroupeEvent> TroupeFold::sorted(std::span<const TroupeEvent> events) {
    std::vector<TroupeEvent> out;
    out.reserve(events.size());
    for (const auto& key : canonicalOrder(events, false)) out.push_back(events[key.index]);
    return out;
}

void TroupeFold::sortInPlace(std::vector<TroupeEvent>& events) {
    const auto order = canonicalOrder(events, false);
    // Each cycle of the permutation is followed once: position `at` takes the event that belongs
    // there, which frees the position that event came from.
    std::vector<bool> placed(events.size(), false);
    for (std::size_t start = 0; start < events.size(); ++start) {
        if (placed[start]) continue;
        TroupeEvent held = std::move(events[start]);
        std::size_t at = start;
        while (true) {
            placed[at] = true;
            const std::size_t from = order[at].index;
            if (from == start) {
                events[at] = std::move(held);
                break;
            }
            events[at] = std::move(events[from]);
            at = from;
        }
    }
}

bool TroupeFold::canonicallyBefore(const TroupeEvent& a, const TroupeEvent& b) {
    return tinkertent::canonicallyBefore(a.ts, a.id, b.ts, b.id);
}

namespace {

// Folds the events at the positions of `order` that are not repeated, up to the first `limit` of
// them; the positions of the rest, in order.
std::vector<std::size_t> foldPrefix(std::span<const TroupeEvent> events, const PopulatedVector<OrderKey>& order,
                                    const PopulatedVector<char>& repeated, std::size_t limit,
                                    TroupeSnapshot& snapshot) {
    Index index;
    std::int64_t appliedCount = 0;
    std::vector<std::size_t> rest;
    // The events lie scattered in memory in canonical order: ask for those a few steps ahead early.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i + kAhead < order.size()) {
            const char* ahead = reinterpret_cast<const char*>(&events[order[i + kAhead].index]);
            for (std::size_t line = 0; line < sizeof(TroupeEvent); line += 64) __builtin_prefetch(ahead + line);
        }
        if (repeated[i]) continue;
        if (static_cast<std::size_t>(appliedCount) == limit) {
            rest.push_back(order[i].index);
            continue;
        }
        applyIndexed(events[order[i].index], snapshot, &index);
        ++appliedCount;
    }
    snapshot.eventCount = appliedCount;
    return rest;
}

}  // namespace

TroupeSnapshot TroupeFold::fold(std::span<const TroupeEvent> events) {
    // Events of a newer schema are neither applied nor counted, nor do they hold back their id.
    const auto order = canonicalOrder(events, true);
    TroupeSnapshot snapshot;
    (void)foldPrefix(events, order, repeatedIds(order), events.size(), snapshot);
    return snapshot;
}

TroupeFold::Split TroupeFold::foldKeepingRecent(std::span<TroupeEvent> events, std::size_t recentCount) {
    const auto order = canonicalOrder(events, true);
    const auto repeated = repeatedIds(order);
    const auto applied = static_cast<std::size_t>(std::count(repeated.begin(), repeated.end(), 0));
    Split split;
    const std::size_t baseCount = applied > recentCount ? applied - recentCount : 0;
    for (const std::size_t at : foldPrefix(events, order, repeated, baseCount, split.base)) {
        split.recent.push_back(std::move(events[at]));
    }
    return split;
}

void TroupeFold::apply(const TroupeEvent& event, TroupeSnapshot& snapshot) { applyIndexed(event, snapshot, nullptr); }

namespace {

void applyIndexed(const TroupeEvent& event, TroupeSnapshot& snapshot, Index* index) {
    if (!snapshot.lastEventTs || event.ts > *snapshot.lastEventTs) snapshot.lastEventTs = event.ts;
    event.payload.visit(Rules{snapshot, event, index});
}

void appendMessage(TroupeSnapshot& snapshot, const Uuid& fleaId, TroupeMessageEntry entry, Index* index) {
    auto& messages = snapshot.conversationsByFlea[fleaId];
    if (!index) {
        for (const auto& m : messages) {
            if (m.id == entry.id) return;
        }
        insertSorted(messages, std::move(entry), messageBefore);
        return;
    }
    auto [it, fresh] = index->conversations.try_emplace(fleaId);
    auto& known = it->second;
    if (fresh) {
        for (const auto& m : messages) known.ids.insert(m.id);
        known.inOrder = std::is_sorted(messages.begin(), messages.end(), messageBefore);
    }
    if (!known.ids.insert(entry.id).second) return;
    insertSorted(messages, std::move(entry), messageBefore, known.inOrder);
    known.inOrder = true;
}

void applyLegacy(const TroupeLegacyStateSnapshot& legacy, TroupeSnapshot& snapshot) {
    // Known fleas, tombstoned ones included, are left exactly as they are.
    for (const auto& f : legacy.fleas) {
        insertIfAbsent(snapshot.fleas, f.fleaId, [&] { return TroupeFleaConversions::record(f); });
    }

    if (legacy.stats) {
        // Counters only rise to the legacy values, and stay finite so the snapshot can be written.
        const auto raise = [](double& counter, double legacyValue) {
            counter = std::max(counter, finiteClamped(legacyValue));
        };
        auto& stats = snapshot.stats;
        raise(stats.clicks, static_cast<double>(legacy.stats->clicks));
        raise(stats.keystrokes, static_cast<double>(legacy.stats->keystrokes));
        raise(stats.sessions, static_cast<double>(legacy.stats->sessions));
        raise(stats.hoursSeconds, legacy.stats->hoursSeconds);
        raise(stats.mouseDistance, legacy.stats->mouseDistance);
        raise(stats.combos, static_cast<double>(legacy.stats->combos));
    }

    snapshot.milestonesEarned.insert(legacy.milestonesEarned.begin(), legacy.milestonesEarned.end());

    for (const auto& kind : legacy.surpriseEventsFired) {
        auto& count = snapshot.surpriseEventsFired[kind];
        count = saturatingAdd(count, 1);
    }

    for (const auto& [key, value] : legacy.portableSettings) {
        if (troupePortableSettingKeys().contains(key)) snapshot.portableSettings.insert_or_assign(key, value);
    }
}

}  // namespace

}  // namespace tinkertent
