#pragma once
// A set of UUIDs kept in one flat table (open addressing), for sets of a million ids and more,
// such as the ids a long event log has seen: inserting and finding touch one or two cache lines.

#include <cstddef>
#include <cstdint>

#include "PopulatedAllocator.h"
#include "Uuid.h"

namespace tinkertent {

class UuidSet {
public:
    UuidSet() = default;

    // True when the id was not there before.
    bool insert(const Uuid& id);
    bool contains(const Uuid& id) const;
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear();
    // Room for this many ids without growing.
    void reserve(std::size_t count);

    bool operator==(const UuidSet& other) const;

private:
    // A free slot holds the nil UUID, which is kept apart in `hasNil_`.
    struct Slot {
        std::uint64_t high = 0;
        std::uint64_t low = 0;
        bool used() const { return (high | low) != 0; }
    };
    std::size_t slotOf(std::uint64_t high, std::uint64_t low) const;
    void rehash(std::size_t capacity);

    PopulatedVector<Slot> slots_;
    std::size_t size_ = 0;
    bool hasNil_ = false;
};

}  // namespace tinkertent
