#pragma once
// An allocator for large buffers that are filled right after they are made and then read in no
// particular order (a long log's decoded events, sort keys, id tables). Blocks of 1 MiB and more
// get their own mapping, aligned for 2 MiB pages where the system offers them, with every page
// made present at once: one call instead of a page fault per 4 KiB, and few address-translation
// misses when the block is read at random, which on virtual machines costs more than the reads.
// Smaller blocks come from the usual heap.

#include <cstddef>
#include <memory>
#include <vector>

namespace tinkertent {

namespace populated {
// Throws std::bad_alloc when the system refuses. Without `present`, pages become present only as
// they are first written.
void* map(std::size_t bytes, bool present = true);
void unmap(void* p, std::size_t bytes);
inline constexpr std::size_t kThreshold = std::size_t{1} << 20;
}  // namespace populated

template <class T, bool present = true>
struct PopulatedAllocator {
    using value_type = T;

    PopulatedAllocator() = default;
    template <class U>
    PopulatedAllocator(const PopulatedAllocator<U, present>&) {}
    template <class U>
    struct rebind {
        using other = PopulatedAllocator<U, present>;
    };

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < populated::kThreshold) return std::allocator<T>().allocate(n);
        return static_cast<T*>(populated::map(bytes, present));
    }
    void deallocate(T* p, std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < populated::kThreshold) {
            std::allocator<T>().deallocate(p, n);
        } else {
            populated::unmap(p, bytes);
        }
    }

    template <class U>
    bool operator==(const PopulatedAllocator<U, present>&) const {
        return true;
    }
};

template <class T>
using PopulatedVector = std::vector<T, PopulatedAllocator<T>>;

// The same large blocks, with pages made present only as they are first written: for a vector
// reserved for an estimate that may be well above what it comes to hold, which then costs only
// address space.
template <class T>
using ReservedVector = std::vector<T, PopulatedAllocator<T, false>>;

}  // namespace tinkertent
