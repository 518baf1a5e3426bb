// The process's pool, as records, the nodes of the persistent lists and tile outlines use it: objects keep their
// bytes whichever thread gives their neighbours back, blocks none of whose objects is in use are kept for
// objects of any size and go back to the system when trimmed (a closed document's memory among them), large
// objects are mapped on their own, a refusal of the system leaves the pool as it was, and, in a sanitizer
// build, what the pool holds free is poisoned.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include "DocumentFixture.h"
#include "host/base/PoolMemory.h"
#include "host/base/PoolPoisoning.h"
#include "host/document/IGeometry.h"
#include "tests/support/AddressSpace.h"

namespace host::doc {
namespace {

constexpr std::size_t kBlock = std::size_t(2) << 20;

// Objects of a size no other test uses, filled with a pattern of their own.
constexpr std::size_t kSize = 4000;
void Fill(void* p, std::size_t n) { std::memset(p, static_cast<int>(n % 251), kSize); }
bool Holds(const void* p, std::size_t n)
{
    const auto* c = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < kSize; ++i)
        if (c[i] != n % 251) return false;
    return true;
}

// Some 12 MB of such objects, each filled with its own pattern: several blocks.
constexpr std::size_t kCount = 3000;
std::vector<void*> FilledObjects()
{
    std::vector<void*> objects(kCount);
    for (std::size_t n = 0; n < kCount; ++n) Fill(objects[n] = pool::Allocate(kSize), n);
    return objects;
}

TEST(PoolMemoryTest, UnusedBlocksGoBackAndObjectsKeepTheirBytesWhateverThreadFreesTheirNeighbours)
{
    // Blocks that tests run before this one left unused would take the objects without new ones being mapped.
    pool::Trim();
    const std::size_t before = pool::HeldBytes();
    std::vector<void*> objects = FilledObjects();
    const std::size_t full = pool::HeldBytes();
    EXPECT_GE(full - before, 5 * kBlock);
    pool::Release(objects[0], kSize);
    if constexpr (pool::kPoisoning) {
        // What is free, and the gap after an object in use, are poisoned: a use is reported.
        EXPECT_TRUE(pool::Poisoned(objects[0], kSize));
        EXPECT_TRUE(pool::Poisoned(static_cast<char*>(objects[1]) + kSize, 16));
        EXPECT_FALSE(pool::Poisoned(objects[1], kSize));
        EXPECT_DEATH(static_cast<volatile char*>(objects[0])[100] = 1, "use-after-poison");
    }
    Fill(objects[0] = pool::Allocate(kSize), 0);
    // Every other object given back here and on two threads at once, which also take new ones.
    std::vector<void*> later[2];
    const auto work = [&](std::size_t first, std::vector<void*>& made) {
        for (std::size_t n = first; n < kCount; n += 4) {
            pool::Release(objects[n], kSize);
            made.push_back(pool::Allocate(kSize));
            Fill(made.back(), kCount + n);
        }
    };
    std::thread a(work, 1, std::ref(later[0])), b(work, 3, std::ref(later[1]));
    for (std::size_t n = 0; n < kCount; n += 2) pool::Release(objects[n], kSize);
    a.join();
    b.join();
    std::size_t made = 0;
    for (std::size_t t = 0; t < 2; ++t) {
        for (std::size_t k = 0; k < later[t].size(); ++k) {
            ASSERT_TRUE(Holds(later[t][k], kCount + (2 * t + 1) + 4 * k)) << t << " " << k;
            ++made;
        }
    }
    EXPECT_EQ(made, kCount / 2);
    for (auto& list : later)
        for (void* p : list) pool::Release(p, kSize);
    // All gone: the unused blocks are kept until trimmed.
    pool::Trim();
    EXPECT_LE(pool::HeldBytes(), before);
}

TEST(PoolMemoryTest, BlocksThatWentUnusedServeObjectsOfAnotherSizeUntilTrimmed)
{
    pool::Trim();
    const std::size_t before = pool::HeldBytes();
    const std::size_t full = [] {
        const std::vector<void*> objects = FilledObjects();
        const std::size_t held = pool::HeldBytes();
        for (void* p : objects) pool::Release(p, kSize);
        return held;
    }();
    ASSERT_GE(full - before, 5 * kBlock);
    EXPECT_EQ(pool::HeldBytes(), full) << "blocks that went unused are kept";

    // Records of another size (a path's points, say) take the kept blocks: nothing is mapped afresh, and each
    // object keeps what is written into it. (Under AddressSanitizer the objects freed last wait in a quarantine,
    // and hold their block.)
    constexpr std::size_t kOther = 2992;
    std::vector<unsigned char*> other;
    for (std::size_t n = 0; n * (kOther + 16) < full - before - (pool::kPoisoning ? 3 : 2) * kBlock; ++n) {
        other.push_back(static_cast<unsigned char*>(pool::Allocate(kOther)));
        std::memset(other.back(), static_cast<int>(n % 253), kOther);
    }
    EXPECT_LE(pool::HeldBytes(), full);
    for (std::size_t n = 0; n < other.size(); ++n) {
        ASSERT_EQ(other[n][0], n % 253);
        ASSERT_EQ(other[n][kOther - 1], n % 253);
    }
    for (void* p : other) pool::Release(p, kOther);
    pool::Trim();
    EXPECT_LE(pool::HeldBytes(), before);
}

TEST(PoolMemoryTest, ATrimCarriesTheWholeBlocksItIsAskedToOnceAndTheyServeTheNextObjects)
{
    pool::Trim();
    const std::size_t inUse = pool::InUseBytes();
    constexpr std::size_t kCarried = 3 * kBlock;
    // More blocks than are carried went unused: all but the carried go back.
    for (void* p : FilledObjects()) pool::Release(p, kSize);
    pool::Trim(kCarried);
    EXPECT_EQ(pool::InUseBytes(), inUse);
    EXPECT_EQ(pool::HeldBytes(), inUse + kCarried);

    // Objects of another size take the carried blocks before any is mapped afresh, and keep their bytes.
    constexpr std::size_t kOther = 3008;
    std::vector<unsigned char*> other;
    while (pool::InUseBytes() < inUse + kCarried) {
        other.push_back(static_cast<unsigned char*>(pool::Allocate(kOther)));
        std::memset(other.back(), static_cast<int>(other.size() % 251), kOther);
    }
    EXPECT_EQ(pool::HeldBytes(), inUse + kCarried);
    for (std::size_t n = 0; n < other.size(); ++n) ASSERT_EQ(other[n][kOther - 1], (n + 1) % 251) << n;
    for (void* p : other) pool::Release(p, kOther);

    // Used since, they are carried through the next trim; carried through one and not taken, they go back.
    pool::Trim(kCarried);
    EXPECT_EQ(pool::HeldBytes(), inUse + kCarried);
    pool::Trim(kCarried);
    EXPECT_EQ(pool::HeldBytes(), inUse);
}

TEST(PoolMemoryTest, ArraysOfARecordHoldTheirElementsAndRefuseSizesThatOverflow)
{
    pool::Allocator<PMPathPoint> points;
    PMPathPoint* some = points.allocate(7);
    PMPathPoint* many = points.allocate(1000);  // 48,000 bytes: past the largest size, from the heap
    for (std::size_t i = 0; i < 1000; ++i) many[i] = PMPathPoint(PMPoint(double(i), 1.0));
    for (std::size_t i = 0; i < 7; ++i) some[i] = PMPathPoint(PMPoint(2.0, double(i)));
    EXPECT_EQ(many[999].anchor, PMPoint(999.0, 1.0));
    EXPECT_EQ(some[6].anchor, PMPoint(2.0, 6.0));
    points.deallocate(many, 1000);
    points.deallocate(some, 7);
    // A count whose bytes do not fit a size is refused, not wrapped round to a small block.
    EXPECT_THROW((void)points.allocate(std::size_t(-1) / 16), std::bad_array_new_length);
}

TEST(PoolMemoryTest, ObjectsTooLargeForABlockComeFromTheHeapAndTheLargestFromMappingsOfTheirOwn)
{
    const std::size_t before = pool::HeldBytes();
    std::vector<void*> objects;
    for (int n = 0; n < 200; ++n) {
        objects.push_back(pool::Allocate(40'000));
        std::memset(objects.back(), n, 40'000);
    }
    EXPECT_EQ(pool::HeldBytes(), before);
    for (void* p : objects) pool::Release(p, 40'000);

    // Mapped on its own, on a block boundary (whole huge pages), in use while held; once freed it is kept, and
    // the next object of its size takes it, with nothing mapped afresh.
    constexpr std::size_t kLarge = 3 * kBlock + 100;
    const std::size_t inUse = pool::InUseBytes();
    auto* large = static_cast<unsigned char*>(pool::Allocate(kLarge));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(large) % kBlock, 0u);
    EXPECT_EQ(pool::InUseBytes(), inUse + 3 * kBlock + 4096);
    std::memset(large, 7, kLarge);
    EXPECT_EQ(large[kLarge - 1], 7);
    pool::Release(large, kLarge);
    EXPECT_EQ(pool::InUseBytes(), inUse);
    const std::size_t held = pool::HeldBytes();
    if constexpr (pool::kPoisoning) {
        EXPECT_DEATH(static_cast<volatile unsigned char*>(large)[kBlock] = 1, "use-after-poison");
    }
    void* again = pool::Allocate(kLarge - 50);
    EXPECT_EQ(again, large);
    EXPECT_EQ(pool::HeldBytes(), held);
    pool::Release(again, kLarge - 50);
    pool::Trim();
    EXPECT_EQ(pool::HeldBytes(), pool::InUseBytes());
}

// Storage cut one piece after the other for a run: a freed piece is poisoned while its neighbours keep their
// bytes, and a block goes back to the pool once its last piece is freed and the thread lets go of it.
TEST(PoolMemoryTest, CutStorageIsPoisonedWhenFreedAndItsBlockGoesBackWhenAllOfItIs)
{
    pool::LetGoOfCurrentBlocks();
    const std::size_t before = pool::InUseBytes();
    auto* a = static_cast<unsigned char*>(pool::Cut(100, pool::Use::Output));
    auto* b = static_cast<unsigned char*>(pool::Cut(40, pool::Use::Output));
    auto* w = static_cast<unsigned char*>(pool::Cut(64, pool::Use::Working));
    EXPECT_EQ(b, a + 112 + pool::kPoisonedGap);  // one after the other, on 16 bytes
    EXPECT_NE(reinterpret_cast<std::uintptr_t>(a) / kBlock, reinterpret_cast<std::uintptr_t>(w) / kBlock)
        << "working memory comes from a block of its own";
    std::memset(a, 1, 100);
    std::memset(b, 2, 40);
    std::memset(w, 3, 64);
    EXPECT_EQ(pool::InUseBytes(), before + 2 * kBlock);
    pool::Uncut(a, 100);
    if constexpr (pool::kPoisoning) {
        EXPECT_TRUE(pool::Poisoned(a, 100));
        EXPECT_TRUE(pool::Poisoned(b + 48, 64)) << "the rest of the block is not in use";
        EXPECT_DEATH(static_cast<volatile unsigned char*>(a)[3] = 1, "use-after-poison");
    }
    EXPECT_EQ(b[39], 2);
    pool::Uncut(w, 64);
    pool::LetGoOfCurrentBlock(pool::Use::Working);
    EXPECT_EQ(pool::InUseBytes(), before + kBlock) << "the working block went back";
    pool::LetGoOfCurrentBlocks();
    EXPECT_EQ(b[0], 2) << "the output block is held while a piece of it is";
    EXPECT_EQ(pool::InUseBytes(), before + kBlock);
    pool::Uncut(b, 40);
    EXPECT_EQ(pool::InUseBytes(), before);
}

// Under AddressSanitizer the faults that plain allocation would show are reported in the pool's memory too.
class PoolFaultTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!pool::kPoisoning) GTEST_SKIP() << "a sanitizer build's check";
    }
};

TEST_F(PoolFaultTest, AUseAfterFreeIsReportedThoughAnObjectOfItsSizeCameSince)
{
    auto* gone = static_cast<unsigned char*>(pool::Allocate(48));
    pool::Release(gone, 48);
    std::vector<void*> since;
    for (int n = 0; n < 100; ++n) since.push_back(pool::Allocate(48));
    for (void* p : since) EXPECT_NE(p, gone) << "a freed object's room waits before it is used again";
    EXPECT_DEATH(static_cast<volatile unsigned char*>(gone)[7] = 1, "use-after-poison");
    for (void* p : since) pool::Release(p, 48);
}

// Given back twice, an object would wait in the quarantine twice and later serve two objects at once: the second
// release is reported as plain allocation reports a double free, whether the object still waits or its room
// went back to its block's free list since (4,096 other objects given back after it).
TEST_F(PoolFaultTest, ADoubleReleaseIsReported)
{
    auto* waiting = static_cast<unsigned char*>(pool::Allocate(48));
    pool::Release(waiting, 48);
    EXPECT_DEATH(pool::Release(waiting, 48), "double release of 48 bytes");

    auto* freed = static_cast<unsigned char*>(pool::Allocate(48));
    pool::Release(freed, 48);
    std::vector<void*> since;
    for (int n = 0; n < 5000; ++n) since.push_back(pool::Allocate(48));
    for (void* p : since) pool::Release(p, 48);
    for (void* p : since) ASSERT_NE(p, freed) << "the freed object's room serves another";
    EXPECT_DEATH(pool::Release(freed, 48), "double release of 48 bytes");

    auto* piece = static_cast<unsigned char*>(pool::Cut(64, pool::Use::Output));
    pool::Uncut(piece, 64);
    EXPECT_DEATH(pool::Uncut(piece, 64), "double release of 64 bytes");
}

TEST_F(PoolFaultTest, AWritePastTheSizeAskedIsReportedInsideTheRounding)
{
    for (const std::size_t size : {std::size_t(20), std::size_t(33), std::size_t(5000)}) {
        auto* p = static_cast<unsigned char*>(pool::Allocate(size));
        std::memset(p, 1, size);
        EXPECT_TRUE(pool::Poisoned(p + size, 16 - size % 16)) << size;
        EXPECT_DEATH(static_cast<volatile unsigned char*>(p)[size] = 1, "use-after-poison") << size;
        pool::Release(p, size);
    }
}

TEST_F(PoolFaultTest, AWritePastACutPieceIsReportedBeforeTheNext)
{
    auto* a = static_cast<unsigned char*>(pool::Cut(64, pool::Use::Output));
    auto* b = static_cast<unsigned char*>(pool::Cut(64, pool::Use::Output));
    auto* c = static_cast<unsigned char*>(pool::Cut(10, pool::Use::Output));
    std::memset(a, 1, 64);
    std::memset(b, 2, 64);
    EXPECT_DEATH(static_cast<volatile unsigned char*>(a)[64] = 1, "use-after-poison");
    EXPECT_DEATH(static_cast<volatile unsigned char*>(c)[10] = 1, "use-after-poison");
    EXPECT_EQ(b[0], 2);
    pool::Uncut(a, 64);
    pool::Uncut(b, 64);
    pool::Uncut(c, 10);
}

// Lifts the limit and exits with `code` (the leak checker that runs at the exit needs room of its own).
[[noreturn]] void ExitUnlimited(int code)
{
    galley::test::LiftAddressSpaceLimit();
    std::exit(code);
}

TEST(PoolMemoryTest, WhenTheSystemRefusesMemoryAllocationFailsAndThePoolIsAsItWas)
{
    // In a child process, whose address space is held to what it has once a block of objects of a size of
    // their own has room: the block's objects are made, the next block and a large object are refused, and so is
    // cut storage that needs a block or a mapping; the objects made keep their bytes, and the pool goes on where it
    // stood once an object goes.
    constexpr std::size_t kOdd = 8000;
    EXPECT_EXIT(
        {
            pool::Trim();
            std::vector<void*> objects{pool::Allocate(kOdd)};
            galley::test::LimitAddressSpace(std::size_t(1) << 20);
            bool refused = false;
            while (!refused && objects.size() < kBlock / kOdd + 1) {
                const std::size_t held = pool::HeldBytes();
                try {
                    objects.push_back(pool::Allocate(kOdd));
                    std::memset(objects.back(), static_cast<int>(objects.size()), kOdd);
                } catch (const std::bad_alloc&) {
                    refused = true;
                    if (pool::HeldBytes() != held) ExitUnlimited(3);
                }
            }
            const std::size_t held = pool::HeldBytes();
            try {
                pool::Allocate(std::size_t(64) << 20);
                ExitUnlimited(4);
            } catch (const std::bad_alloc&) {
                if (pool::HeldBytes() != held) ExitUnlimited(5);
            }
            pool::LetGoOfCurrentBlocks();
            const std::size_t inUse = pool::InUseBytes();
            for (const std::size_t bytes : {std::size_t(100), std::size_t(64) << 20}) {
                try {
                    pool::Cut(bytes, pool::Use::Output);
                    ExitUnlimited(8);
                } catch (const std::bad_alloc&) {
                    if (pool::InUseBytes() != inUse) ExitUnlimited(9);
                }
            }
            if (!refused || objects.size() < 200) ExitUnlimited(6);
            for (std::size_t n = 1; n < objects.size(); ++n)
                if (static_cast<unsigned char*>(objects[n])[kOdd - 1] != static_cast<unsigned char>(n + 1)) ExitUnlimited(7);
            pool::Release(objects.back(), kOdd);
            objects.back() = pool::Allocate(kOdd);
            for (void* p : objects) pool::Release(p, kOdd);
            ExitUnlimited(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(PoolMemoryTest, PreparingPagesInAdvanceKeepsWhatTheyHold)
{
    // Ranges over memory already written, with both ends inside a page, one of them across whole huge pages:
    // every byte keeps its value, inside the range and around it.
    for (const std::size_t size : {6 * std::size_t(4096) + 123, 3 * kBlock + 4096 + 77}) {
        std::vector<unsigned char> held(size);
        for (std::size_t i = 0; i < size; ++i) held[i] = static_cast<unsigned char>(i * 7 + 1);
        const std::vector<unsigned char> written = held;
        pool::Prepare(held.data() + 5, size - 300);
        EXPECT_EQ(held, written) << size;
    }
}

}  // namespace
}  // namespace host::doc
