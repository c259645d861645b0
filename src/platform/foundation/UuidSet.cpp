#include "UuidSet.h"

#include <bit>

namespace tinkertent {
namespace {
constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;
}  // namespace

std::size_t UuidSet::slotOf(std::uint64_t high, std::uint64_t low) const {
    // Random ids are well spread already; the mix keeps made-up ones (counters) spread too.
    const std::uint64_t h = (low ^ (high * kMix)) * kMix;
    return static_cast<std::size_t>(h >> (64 - std::countr_zero(slots_.size())));
}

void UuidSet::reserve(std::size_t count) {
    const std::size_t wanted = std::bit_ceil(std::max<std::size_t>(16, count + count / 2 + 1));
    if (wanted > slots_.size()) rehash(wanted);
}

void UuidSet::rehash(std::size_t capacity) {
    PopulatedVector<Slot> old;
    old.swap(slots_);
    slots_.assign(capacity, Slot{});
    size_ = 0;
    const bool hadNil = hasNil_;
    hasNil_ = false;
    for (const Slot& s : old) {
        if (s.used()) insert(Uuid::fromHalves(s.high, s.low));
    }
    if (hadNil) insert(Uuid{});
}

bool UuidSet::insert(const Uuid& id) {
    const auto [high, low] = id.halves();
    if ((high | low) == 0) {
        if (hasNil_) return false;
        hasNil_ = true;
        ++size_;
        return true;
    }
    if ((size_ + 1) * 3 > slots_.size() * 2) rehash(std::max<std::size_t>(16, slots_.size() * 2));
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = slotOf(high, low);; i = (i + 1) & mask) {
        Slot& s = slots_[i];
        if (!s.used()) {
            s = Slot{high, low};
            ++size_;
            return true;
        }
        if (s.high == high && s.low == low) return false;
    }
}

bool UuidSet::contains(const Uuid& id) const {
    const auto [high, low] = id.halves();
    if ((high | low) == 0) return hasNil_;
    if (slots_.empty()) return false;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = slotOf(high, low);; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (!s.used()) return false;
        if (s.high == high && s.low == low) return true;
    }
}

void UuidSet::clear() {
    slots_.clear();
    slots_.shrink_to_fit();
    size_ = 0;
    hasNil_ = false;
}

bool UuidSet::operator==(const UuidSet& other) const {
    if (size_ != other.size_ || hasNil_ != other.hasNil_) return false;
    for (const Slot& s : slots_) {
        if (s.used() && !other.contains(Uuid::fromHalves(s.high, s.low))) return false;
    }
    return true;
}

}  // namespace tinkertent
