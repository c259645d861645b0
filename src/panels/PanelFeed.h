#pragma once
// The sums the panels make of the host's ring of spoken lines, and the ways they write an age and
// name an action. Pure functions of plain inputs, shared by the panels that show them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ExportSources.h"

namespace tinkertent::PanelFeed {

// Lines of the ring by kind; counted over the whole ring, whatever the day.
struct DayStats {
    std::int64_t total = 0;
    std::int64_t signatures = 0;  // perform_signature
    std::int64_t bits = 0;        // attempt_bit
    std::int64_t duets = 0;       // initiate_duet
    std::int64_t refusals = 0;    // refuse
    std::int64_t diary = 0;       // diary lines
    bool operator==(const DayStats&) const = default;
};
DayStats dayStats(const std::vector<RecentLine>& lines);

// Lines per minute over the last `minutes` minutes, oldest first and the current minute last: a
// line whose age is at least 0 and below minutes × 60 seconds counts in bucket
// minutes − 1 − (age in whole minutes). Only the flea's own lines when one is named.
std::vector<std::int64_t> perMinute(const std::vector<RecentLine>& lines, int minutes, Date now,
                                    const std::optional<std::string>& flea = std::nullopt);

// The last `count` elements, newest first.
template <class T>
std::vector<T> newestFirst(const std::vector<T>& ring, std::size_t count) {
    std::vector<T> out;
    for (auto it = ring.rbegin(); it != ring.rend() && out.size() < count; ++it) out.push_back(*it);
    return out;
}

// The flea's lines, in ring order.
std::vector<RecentLine> linesOf(const std::vector<RecentLine>& lines, const std::string& flea);

// The text with every "_" turned into a space.
std::string spaced(std::string raw);

// How an action is named where its words differ between the panels and the chapter.
struct ActionWords {
    const char* bit = "tries something";  // "attempt_bit"
    const char* refuse = "refused";       // "refuse"
};
// A line's action (`RecentLine::diary` for a diary line) as a word: a signature as "signature",
// a duet as "duet", applause as "applauds", a pre-action ritual as "ritual", the bit and the
// refusal by `words`; any other action as its raw value with spaces, a diary line as "diary".
std::string actionLabel(std::optional<AgentAction> action, ActionWords words = {});

// Ages, by the panel that writes them (`seconds` is now minus the line's time):
// "just now" below 5 s (and for the future), "12s ago", "3m ago", "2h ago" from 60 minutes.
std::string thoughtsAge(double seconds);
// Whole seconds: "59s ago", then whole minutes without an hour form: "120m ago".
std::string innerLifeAge(double seconds);
// "now" below a minute, then whole minutes: "125m".
std::string chipAge(double seconds);
// Whole seconds: "59s", "59m", "1h", followed by `suffix` (" ago" in the timeline, none in the
// inspector).
std::string wholeAge(double seconds, const std::string& suffix);

}  // namespace tinkertent::PanelFeed
