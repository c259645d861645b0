#include "SpokenLineRing.h"

#include <algorithm>
#include <utility>

#include "agent/Residents.h"

namespace tinkertent {

void SpokenLineRing::record(RecentLine line) {
    lines_.push_back(std::move(line));
    if (lines_.size() > capacity) lines_.erase(lines_.begin(), lines_.end() - capacity);
}

std::int64_t SpokenLineRing::countInLast(double seconds, Date now) const {
    return std::count_if(lines_.begin(), lines_.end(), [&](const RecentLine& l) { return now - l.at <= seconds; });
}

std::vector<SpokenLineRing::SpeakerCount> SpokenLineRing::residentCountsInLast(double seconds, Date now) const {
    std::vector<SpeakerCount> counts;
    for (const RecentLine& line : lines_) {
        if (now - line.at > seconds || !Residents::isResident(line.fleaID)) continue;
        auto it =
            std::find_if(counts.begin(), counts.end(), [&](const SpeakerCount& c) { return c.fleaID == line.fleaID; });
        if (it == counts.end()) {
            counts.push_back({line.fleaID, 1});
        } else {
            it->lines += 1;
        }
    }
    return counts;
}

}  // namespace tinkertent
