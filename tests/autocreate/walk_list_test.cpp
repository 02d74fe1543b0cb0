#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "autocreate/walk_list.h"

namespace {

// The identities of the folders a walk has taken: a folder met again by any
// path is known, one on another device with the same inode number is not.
TEST(FolderIdentities, KnowsEachFolderOnceByDeviceAndInode) {
    FolderIdentities taken;
    struct Step {
        FolderIdentity identity;
        bool fresh;
    };
    const Step steps[] = {
        {{2049, 12}, true}, {{2049, 12}, false}, {{2050, 12}, true}, {{2050, 12}, false},
        {{2049, 0}, true},  {{2049, 0}, false},  {{2050, 0}, true},  {{0, 12}, true},
        {{0, 12}, false},
    };
    for (const Step& step : steps)
        EXPECT_EQ(taken.insert(step.identity), step.fresh) << step.identity.device << ":" << step.identity.inode;

    // Many folders, as a big tree has: every one fresh once, then known,
    // through every growth of the table.
    for (int round = 0; round < 2; ++round)
        for (std::uint64_t inode = 1000; inode < 60000; inode += 3)
            ASSERT_EQ(taken.insert({2049, inode}), round == 0) << inode << " round " << round;
    EXPECT_FALSE(taken.insert({2049, 12}));
    EXPECT_TRUE(taken.insert({2049, 1001}));

    // In any order, close together and far apart, up to the largest inode.
    FolderIdentities mixed;
    std::set<std::uint64_t> expected;
    std::uint64_t x = 88172645463325252ULL;
    for (int n = 0; n < 20000; ++n) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        const std::uint64_t inode = n % 3 == 0 ? x : n % 3 == 1 ? x % 5000 : ~std::uint64_t{0} - x % 300;
        ASSERT_EQ(mixed.insert({7, inode}), expected.insert(inode).second) << inode;
    }
    for (const std::uint64_t inode : expected) ASSERT_FALSE(mixed.insert({7, inode})) << inode;
}

}  // namespace
