// The host's small-block allocator as users run it: a freed block is kept for the next block of its size,
// and while kept it is poisoned in a sanitizer build, so that a use of it is reported.
#include <gtest/gtest.h>

#include <cstring>

#include "host/base/PoolPoisoning.h"
#include "host/core/K2Memory.h"

namespace {

TEST(K2MemoryTest, AFreedBlockIsKeptPoisonedAndServesTheNextOfItsSize)
{
    void* block = K2Memory::RTLCompatibleNewDelegate(40);
    std::memset(block, 1, 40);
    K2Memory::RTLCompatibleDeleteDelegate(block);
    if constexpr (host::pool::kPoisoning) {
        EXPECT_TRUE(host::pool::Poisoned(block, 40));
        EXPECT_DEATH(static_cast<volatile char*>(block)[8] = 1, "use-after-poison");
    }
    void* next = K2Memory::RTLCompatibleNewDelegate(36);  // the same size class
    EXPECT_EQ(next, block);
    std::memset(next, 2, 36);
    EXPECT_FALSE(host::pool::Poisoned(next, 36));
    K2Memory::RTLCompatibleDeleteDelegate(next);
}

}  // namespace
