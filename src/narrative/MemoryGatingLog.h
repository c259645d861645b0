#pragma once
// A short in-memory record of the memory gate's decisions: one entry per processed event,
// accepted or rejected, with the numbers the gate compared and the tier it chose; the newest 50.
//
// Thread contract: every operation holds the log's lock for its whole work and calls nothing that
// could take it again; readers get copies. Callable from any thread.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

class MemoryGatingLog {
public:
    static constexpr std::int64_t capacity = 50;

    struct Entry {
        Uuid id{};
        std::string eventType{};  // the event type's wire string
        std::string fleaName{};
        std::string outcome{};  // the leading outcome's wire string
        double importance = 0;  // as computed, not clamped
        double threshold = 0;
        bool accepted = false;
        bool pinned = false;                         // always false on a rejected entry
        std::optional<std::string> resultingTier{};  // the tier's wire string; none when rejected
        Date recordedAt{};                           // the event's time

        // The tier when accepted ("accepted" without one); for a rejection below the threshold
        // "below_threshold (i=0.30 < 0.45)" (two decimals, a point whatever the locale), else "rejected".
        std::string reasonLabel() const;
        bool operator==(const Entry&) const = default;

        struct Init {
            std::optional<Uuid> id{};  // none: a fresh random UUID
            std::string eventType{};
            std::string fleaName{};
            std::string outcome{};
            double importance = 0;
            double threshold = 0;
            bool accepted = false;
            bool pinned = false;
            std::optional<std::string> resultingTier{};
            std::optional<Date> recordedAt{};  // none: now
        };
        static Entry make(Init init, const Clock& clock = SystemClock::shared());
    };

    MemoryGatingLog() = default;
    MemoryGatingLog(const MemoryGatingLog&) = delete;
    MemoryGatingLog& operator=(const MemoryGatingLog&) = delete;

    // Appends the entry, dropping the oldest beyond 50.
    void record(Entry entry);

    std::vector<Entry> all() const;       // oldest first
    std::vector<Entry> accepted() const;  // oldest first
    std::vector<Entry> rejected() const;  // oldest first
    std::int64_t count() const;
    void resetForTesting();

private:
    std::vector<Entry> filtered(int acceptedWanted) const;  // -1: all

    mutable std::mutex lock_;
    std::deque<Entry> entries_;
};

}  // namespace tinkertent
