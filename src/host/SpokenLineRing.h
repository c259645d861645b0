#pragma once
// The ring of lines the fleas spoke on the stage, thought bubbles and diary lines alike, oldest
// first: the newest 50 are kept, in the order they were recorded. The panels, the exports, the
// chat and the tray read it; the host's auto-spotlight and diary line count its speakers.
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

    // Appends the line; beyond 50 the oldest go.
    void record(RecentLine line);
    const std::vector<RecentLine>& lines() const { return lines_; }

    // The lines at most `seconds` old.
    std::int64_t countInLast(double seconds, Date now) const;
    // How many of the lines at most `seconds` old each resident spoke, residents in the order of
    // their first such line; custom fleas are left out.
    std::vector<SpeakerCount> residentCountsInLast(double seconds, Date now) const;

private:
    std::vector<RecentLine> lines_;
};

}  // namespace tinkertent
