#pragma once
// A flea's partner and how many times the flea sought it out in the last week (joined, watched
// or asked for a duet), as the host's bond query answers.

#include <cstdint>
#include <string>

namespace tinkertent {

struct BondCount {
    std::string partner;  // the partner's flea id
    std::int64_t count = 0;
    bool operator==(const BondCount&) const = default;
};

}  // namespace tinkertent
