#pragma once
// The ring of lines the fleas spoke on the stage, thought bubbles and diary lines alike, oldest
// first: the newest 50 are kept, in the order they were recorded. The panels, the exports, the
// chat and the tray read it; the host's auto-spotlight and diary line count its speakers.
// A line said while the lines were held back (a chat conversation in care) is kept like any
// other, marked: what shows the lines leaves it out (`shown`), what only counts them does not.
//
// Ages are seconds from a line's `at` to the `now` asked with; a line dated after `now` counts as
// fresh.
//
// Thread contract: main thread, like the host that records into it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "RecentLine.h"
#include "platform/foundation/Date.h"

namespace tinkertent {

class SpokenLineRing {
public:
    static constexpr std::size_t capacity = 50;

    struct SpeakerCount {
        std::string fleaID;
        std::int64_t lines = 0;
        bool operator==(const SpeakerCount&) const = default;
    };

    // Appends the line, marked when it was said while the lines were held back; beyond 50 the
    // oldest go.
    void record(RecentLine line, bool heldBack = false);
    const std::vector<RecentLine>& lines() const { return lines_; }
    // The lines that may be shown: those not said while the lines were held back, oldest first.
    std::vector<RecentLine> shown() const;

    // The lines at most `seconds` old; `shownOnly`: of those, the ones `shown` gives.
    std::int64_t countInLast(double seconds, Date now, bool shownOnly = false) const;
    // How many of the lines at most `seconds` old each resident spoke, residents in the order of
    // their first such line; custom fleas are left out.
    std::vector<SpeakerCount> residentCountsInLast(double seconds, Date now) const;

private:
    std::vector<RecentLine> lines_;
    std::vector<bool> heldBack_;  // beside each line: said while the lines were held back
};

}  // namespace tinkertent
