// The pool behind records and the nodes of the persistent lists, as users run it: objects keep their bytes
// whichever thread gives their neighbours back, blocks none of whose objects is in use are kept for objects
// of any size and go back to the system when trimmed (a closed document's memory among them), and, in a
// sanitizer build, what the pool holds free is poisoned.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "DocumentFixture.h"
#include "document/RecordMemory.h"
#include "host/base/PoolPoisoning.h"
#include "host/document/IGeometry.h"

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
    for (std::size_t n = 0; n < kCount; ++n) Fill(objects[n] = record_memory::Allocate(kSize), n);
    return objects;
}

TEST(RecordMemoryTest, UnusedBlocksGoBackAndObjectsKeepTheirBytesWhateverThreadFreesTheirNeighbours)
{
    const std::size_t before = record_memory::HeldBytes();
    std::vector<void*> objects = FilledObjects();
    const std::size_t full = record_memory::HeldBytes();
    EXPECT_GE(full - before, 5 * kBlock);
    record_memory::Release(objects[0], kSize);
    if constexpr (pool::kPoisoning) {
        // What is free, and the gap after an object in use, are poisoned: a use is reported.
        EXPECT_TRUE(pool::Poisoned(objects[0], kSize));
        EXPECT_TRUE(pool::Poisoned(static_cast<char*>(objects[1]) + kSize, 16));
        EXPECT_FALSE(pool::Poisoned(objects[1], kSize));
        EXPECT_DEATH(static_cast<volatile char*>(objects[0])[100] = 1, "use-after-poison");
    }
    Fill(objects[0] = record_memory::Allocate(kSize), 0);
    // Every other object given back here and on two threads at once, which also take new ones.
    std::vector<void*> later[2];
    const auto work = [&](std::size_t first, std::vector<void*>& made) {
        for (std::size_t n = first; n < kCount; n += 4) {
            record_memory::Release(objects[n], kSize);
            made.push_back(record_memory::Allocate(kSize));
            Fill(made.back(), kCount + n);
        }
    };
    std::thread a(work, 1, std::ref(later[0])), b(work, 3, std::ref(later[1]));
    for (std::size_t n = 0; n < kCount; n += 2) record_memory::Release(objects[n], kSize);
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
        for (void* p : list) record_memory::Release(p, kSize);
    // All gone: the unused blocks are kept until trimmed.
    record_memory::Trim();
    EXPECT_LE(record_memory::HeldBytes(), before);
}

TEST(RecordMemoryTest, BlocksThatWentUnusedServeObjectsOfAnotherSizeUntilTrimmed)
{
    record_memory::Trim();
    const std::size_t before = record_memory::HeldBytes();
    const std::size_t full = [] {
        const std::vector<void*> objects = FilledObjects();
        const std::size_t held = record_memory::HeldBytes();
        for (void* p : objects) record_memory::Release(p, kSize);
        return held;
    }();
    ASSERT_GE(full - before, 5 * kBlock);
    EXPECT_EQ(record_memory::HeldBytes(), full) << "blocks that went unused are kept";

    // Records of another size (a path's points, say) take the kept blocks: nothing is mapped afresh, and each
    // object keeps what is written into it.
    constexpr std::size_t kOther = 2992;
    std::vector<unsigned char*> other;
    for (std::size_t n = 0; n * (kOther + 16) < full - before - 2 * kBlock; ++n) {
        other.push_back(static_cast<unsigned char*>(record_memory::Allocate(kOther)));
        std::memset(other.back(), static_cast<int>(n % 253), kOther);
    }
    EXPECT_LE(record_memory::HeldBytes(), full);
    for (std::size_t n = 0; n < other.size(); ++n) {
        ASSERT_EQ(other[n][0], n % 253);
        ASSERT_EQ(other[n][kOther - 1], n % 253);
    }
    for (void* p : other) record_memory::Release(p, kOther);
    record_memory::Trim();
    EXPECT_LE(record_memory::HeldBytes(), before);
}

TEST(RecordMemoryTest, ArraysOfARecordHoldTheirElementsAndRefuseSizesThatOverflow)
{
    RecordAllocator<PMPathPoint> points;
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

TEST(RecordMemoryTest, ObjectsTooLargeForABlockComeFromTheHeap)
{
    const std::size_t before = record_memory::HeldBytes();
    std::vector<void*> objects;
    for (int n = 0; n < 200; ++n) {
        objects.push_back(record_memory::Allocate(40'000));
        std::memset(objects.back(), n, 40'000);
    }
    EXPECT_EQ(record_memory::HeldBytes(), before);
    for (void* p : objects) record_memory::Release(p, 40'000);
}

using RecordMemoryDocumentTest = DocumentFixture;

TEST_F(RecordMemoryDocumentTest, ClosingADocumentGivesItsMemoryBack)
{
    docs.Close();
    const std::size_t before = record_memory::HeldBytes();
    docs.New("Big", 300, 400);
    docs.AddSpread(1);
    std::string text;
    for (int i = 0; text.size() < 8'000'000; ++i) text += "Line " + std::to_string(i) + " of a long story\r";
    const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 290, 390), text);
    for (int i = 0; i < 2000; ++i) docs.AddRectangle(1, PMRect(i % 200, i / 10, i % 200 + 5, i / 10 + 5));
    ASSERT_EQ(docs.Text(docs.StoryOf(frame)).size(), text.size() + 1);
    // 8 million characters in 4-byte elements, and the items: some 32 MiB, less what tests before this one left
    // free in blocks that are still held for their own objects.
    const auto open = static_cast<std::int64_t>(record_memory::HeldBytes());
    const auto start = static_cast<std::int64_t>(before);
    ASSERT_GE(open - start, static_cast<std::int64_t>(12 * kBlock));
    docs.Close();
    // What stays is a block kept per size at most (a few), not the document's.
    EXPECT_LE(static_cast<std::int64_t>(record_memory::HeldBytes()) - start, (open - start) / 4);
}

}  // namespace
}  // namespace host::doc
