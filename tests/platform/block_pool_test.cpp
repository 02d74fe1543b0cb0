#include "platform/machine/block_pool.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Block {
    unsigned char* bytes;
    std::size_t size;
    unsigned char mark;
};

Block allocate(std::size_t size, unsigned char mark) {
    auto* bytes = static_cast<unsigned char*>(::operator new(size));
    std::memset(bytes, mark, size);
    return {bytes, size, mark};
}

bool intact(const Block& b) {
    for (std::size_t i = 0; i < b.size; ++i)
        if (b.bytes[i] != b.mark) return false;
    return true;
}

}  // namespace

// Blocks of every size up to past the largest small one, freed every other
// way and taken again: no block may overlap another (a block shorter than
// asked for, or one handed out twice, spoils its neighbour's bytes), and
// each comes from the pool exactly when it is small.
TEST(BlockPool, BlocksOfEverySizeStayApartThroughFreeingAndReuse) {
    if (!blockPoolInUse()) GTEST_SKIP() << "the sanitizer's allocator is in use";
    std::vector<Block> blocks;
    for (int round = 0; round < 40; ++round)
        for (std::size_t size = 1; size <= 300; ++size)
            blocks.push_back(allocate(size, static_cast<unsigned char>(size + round)));
    for (const Block& b : blocks) {
        EXPECT_EQ(fromBlockPool(b.bytes), b.size <= 256) << b.size;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.bytes) % alignof(std::max_align_t), 0u) << b.size;
    }
    // Every third block freed, sized and unsized in turn, then taken again.
    for (std::size_t i = 0; i < blocks.size(); i += 3) {
        if (i % 2) ::operator delete(blocks[i].bytes, blocks[i].size);
        else ::operator delete(blocks[i].bytes);
        blocks[i] = allocate(blocks[i].size, static_cast<unsigned char>(~blocks[i].mark));
    }
    for (const Block& b : blocks) ASSERT_TRUE(intact(b)) << "a block of " << b.size << " bytes was overwritten";
    for (const Block& b : blocks) ::operator delete(b.bytes);
}

TEST(BlockPool, ZeroBytesAndTheStandardContainersAreServed) {
    void* none = ::operator new(0);
    void* other = ::operator new(0);
    EXPECT_NE(none, other);  // each new gives a block of its own, even of no bytes
    ::operator delete(none);
    ::operator delete(other);
    auto names = std::make_unique<std::vector<std::string>>();
    for (int i = 0; i < 1000; ++i) names->push_back("a name long enough to leave the string itself " + std::to_string(i));
    EXPECT_EQ(names->back(), "a name long enough to leave the string itself 999");
    if (blockPoolInUse()) {
        EXPECT_TRUE(fromBlockPool(names->front().data()));
    }
}

// The lists take no lock: a block asked for on a second thread ends the
// program with a message instead of corrupting them.
TEST(BlockPoolDeathTest, ASecondThreadEndsTheProgram) {
    if (!blockPoolInUse()) GTEST_SKIP() << "the sanitizer's allocator is in use";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::thread other([] {
                volatile auto* p = new int(1);
                delete p;
            });
            other.join();
        },
        "a second thread used the block pool");
}
