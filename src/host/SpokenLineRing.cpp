#include "SpokenLineRing.h"

#include <algorithm>
#include <utility>

#include "agent/Residents.h"

namespace tinkertent {

void SpokenLineRing::record(RecentLine line, bool heldBack) {
    lines_.push_back(std::move(line));
    heldBack_.push_back(heldBack);
    if (lines_.size() > capacity) {
        lines_.erase(lines_.begin(), lines_.end() - capacity);
        heldBack_.erase(heldBack_.begin(), heldBack_.end() - capacity);
    }
}

std::vector<RecentLine> SpokenLineRing::shown() const {
    std::vector<RecentLine> out;
    out.reserve(lines_.size());
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (!heldBack_[i]) out.push_back(lines_[i]);
    }
    return out;
}

std::int64_t SpokenLineRing::countInLast(double seconds, Date now, bool shownOnly) const {
    std::int64_t count = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (now - lines_[i].at <= seconds && !(shownOnly && heldBack_[i])) ++count;
    }
    return count;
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
