#include <gtest/gtest.h>

#include <random>
#include <set>

#include "platform/foundation/PopulatedAllocator.h"
#include "platform/foundation/UuidSet.h"

using namespace tinkertent;

TEST(UuidSet, AgreesWithAStandardSetThroughGrowth) {
    UuidSet set;
    std::set<Uuid> reference;
    std::mt19937_64 rng(7);
    const auto next = [&] { return rng(); };
    std::vector<Uuid> ids;
    for (int i = 0; i < 5000; ++i) ids.push_back(Uuid::random(next));
    ids.push_back(Uuid{});  // the nil id is a member like any other
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < ids.size(); i += 1 + round) {
            EXPECT_EQ(set.insert(ids[i]), reference.insert(ids[i]).second);
        }
    }
    EXPECT_EQ(set.size(), reference.size());
    for (const Uuid& id : ids) EXPECT_EQ(set.contains(id), reference.count(id) == 1);
    EXPECT_FALSE(set.contains(Uuid::random(next)));

    UuidSet copy;
    copy.reserve(reference.size());
    for (const Uuid& id : reference) copy.insert(id);
    EXPECT_EQ(copy, set);
    copy.insert(Uuid::random(next));
    EXPECT_FALSE(copy == set);
    set.clear();
    EXPECT_TRUE(set.empty());
    EXPECT_FALSE(set.contains(Uuid{}));
}

TEST(PopulatedAllocator, LargeBlocksAreZeroedAndUsable) {
    PopulatedVector<std::uint64_t> big(3 << 20, 0);  // 24 MiB: its own mapping
    EXPECT_EQ(big[12345], 0u);
    for (std::size_t i = 0; i < big.size(); i += 4096) big[i] = i;
    big.resize(big.size() + 10);  // moves to a new block
    EXPECT_EQ(big[4096 * 7], 4096u * 7);
    PopulatedVector<int> small(10, 3);  // from the heap
    EXPECT_EQ(small[9], 3);
}
