#include "PopulatedAllocator.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif

namespace tinkertent::populated {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Making pages present, and taking them away, holds the process's memory map: another thread that
// needs it meanwhile (the main thread growing its heap) waits. So it is done one huge page a call,
// and none waits for more than a fraction of a millisecond (unless the system is so busy that the
// holder is put aside in the middle of one).
constexpr std::size_t kStep = kHugePage;

std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

}  // namespace

void* map(std::size_t bytes, bool present) {
    const std::size_t length = roundUp(bytes, kHugePage);
    // Map one huge page more than needed and cut the block out at a 2 MiB boundary.
    auto* raw = static_cast<char*>(
        ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto address = reinterpret_cast<std::uintptr_t>(raw);
    char* block = raw + (roundUp(address, kHugePage) - address);
    if (block > raw) ::munmap(raw, static_cast<std::size_t>(block - raw));
    const std::size_t tail = static_cast<std::size_t>(raw + length + kHugePage - (block + length));
    if (tail > 0) ::munmap(block + length, tail);

    ::madvise(block, length, MADV_HUGEPAGE);  // a hint; without huge pages the block still works
    if (!present) return block;
    for (std::size_t at = 0; at < length; at += kStep) {  // the length is a multiple of the step
        if (::madvise(block + at, kStep, MADV_POPULATE_WRITE) != 0) {
            // An older system: touch every page instead.
            const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
            for (std::size_t touched = at; touched < length; touched += page) block[touched] = 0;
            break;
        }
    }
    return block;
}

void unmap(void* p, std::size_t bytes) {
    auto* block = static_cast<char*>(p);
    const std::size_t length = roundUp(bytes, kHugePage);
    for (std::size_t at = 0; at < length; at += kStep) ::munmap(block + at, kStep);
}

}  // namespace tinkertent::populated
