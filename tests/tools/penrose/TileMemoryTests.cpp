// The pool's cut storage behind outlines, their lists and a tiling's working arrays: storage cut from shared
// blocks keeps every outline's points whatever happens to its neighbours, whichever thread frees them, and
// the memory goes back to the pool once nothing holds it.
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "host/base/PoolMemory.h"
#include "host/base/PoolPoisoning.h"
#include "tools/penrose/PenroseGeometry.h"
#include "tools/penrose/PenroseTilings.h"
#include "tools/penrose/PointContainers.h"

namespace penrose {
namespace {

Outline Numbered(std::size_t n, std::size_t points)
{
    Outline outline;
    for (std::size_t k = 0; k < points; ++k) outline.push_back({double(n), double(k)});
    return outline;
}

bool HoldsNumbered(const Outline& outline, std::size_t n, std::size_t points)
{
    if (outline.size() != points) return false;
    for (std::size_t k = 0; k < points; ++k)
        if (!(outline[k] == Point{double(n), double(k)})) return false;
    return true;
}

TEST(TileMemory, OutlinesKeepTheirPointsWhileOthersComeAndGoOnAnyThread)
{
    // The count starts and ends with this thread cutting from no block (the other threads let go of theirs
    // when they end), whatever size of block the tests before left it cutting from.
    host::pool::LetGoOfCurrentBlocks();
    const std::size_t before = host::pool::InUseBytes();
    constexpr std::size_t kTiles = 60'000;  // some 6 MiB of points: several blocks, and a list mapped on its own
    {
        OutlineList tiles;
        PointArray<std::uint32_t> working(300'000, 7);  // a working array between them
        for (std::size_t n = 0; n < kTiles; ++n) tiles.push_back(Numbered(n, 4 + n % 7));
        // Every other outline freed here, the rest of the first half on another thread.
        for (std::size_t n = 0; n < kTiles; n += 2) tiles[n] = Outline();
        std::thread([&] {
            for (std::size_t n = 1; n < kTiles / 2; n += 2) tiles[n] = Outline();
        }).join();
        working = {};
        // Outlines made after the frees, on this thread and on one that ends before they are read.
        OutlineList later;
        for (std::size_t n = 0; n < 1000; ++n) later.push_back(Numbered(kTiles + n, 10));
        std::thread([&] {
            for (std::size_t n = 0; n < 1000; ++n) later.push_back(Numbered(kTiles + 1000 + n, 3));
        }).join();

        for (std::size_t n = kTiles / 2 + 1; n < kTiles; n += 2)
            ASSERT_TRUE(HoldsNumbered(tiles[n], n, 4 + n % 7)) << n;
        for (std::size_t n = 0; n < 2000; ++n) ASSERT_TRUE(HoldsNumbered(later[n], kTiles + n, n < 1000 ? 10 : 3)) << n;
        host::pool::LetGoOfCurrentBlocks();
    }
    EXPECT_EQ(host::pool::InUseBytes(), before);
}

TEST(TileMemory, LettingGoOfTheCurrentBlocksKeepsWhatIsHeldAndGivesBackTheRest)
{
    host::pool::LetGoOfCurrentBlocks();
    const std::size_t before = host::pool::InUseBytes();
    {
        const Outline held = Numbered(1, 5);
        PointArray<std::uint32_t> working(100, 3);
        host::pool::LetGoOfCurrentBlocks();
        const Outline later = Numbered(2, 7);  // from a block of its own
        working = PointArray<std::uint32_t>();
        host::pool::LetGoOfCurrentBlocks();
        EXPECT_TRUE(HoldsNumbered(held, 1, 5));
        EXPECT_TRUE(HoldsNumbered(later, 2, 7));
    }
    EXPECT_EQ(host::pool::InUseBytes(), before);
}

// A small run maps blocks sized to it, not 2 MiB ones; what it made, whether cut from its blocks or mapped
// on its own, goes back whole when freed after the run, when the thread maps 2 MiB blocks again.
TEST(TileMemory, ASmallRunHoldsBlocksSizedToItAndGivesThemBackAfterItEnds)
{
    host::pool::LetGoOfCurrentBlocks();
    const std::size_t before = host::pool::InUseBytes();
    {
        OutlineList kept;
        PointArray<std::uint32_t> wide;
        {
            const host::pool::CuttingRun run(1 << 20);
            kept.reserve(3000);  // 72 KiB: on its own in a run of 128 KiB blocks
            for (std::size_t n = 0; n < 3000; ++n) kept.push_back(Numbered(n, 4 + n % 3));
            wide.assign(40'000, 9);  // 160 KiB of working storage, on its own
            PointArray<std::uint32_t> small(1000, 5);
            // (Under AddressSanitizer the gaps after the outlines take up to two blocks more.)
            EXPECT_LT(host::pool::InUseBytes() - before, (std::size_t(1) << 20) + (host::pool::kPoisoning ? std::size_t(256) << 10 : 0));
        }
        const Outline later = Numbered(7, 5);  // after the run, from the block the run last cut from
        for (std::size_t n = 0; n < 3000; ++n) ASSERT_TRUE(HoldsNumbered(kept[n], n, 4 + n % 3)) << n;
        EXPECT_EQ(wide[39'999], 9u);
        EXPECT_TRUE(HoldsNumbered(later, 7, 5));
        host::pool::LetGoOfCurrentBlocks();
    }
    EXPECT_EQ(host::pool::InUseBytes(), before);
}

// A run that knows how much output it cuts maps no more for it than that, though its blocks are 2 MiB;
// output beyond what it expected still comes, and all of it goes back once freed.
TEST(TileMemory, ARunThatKnowsItsOutputLeavesNoMostlyEmptyOutputBlock)
{
    constexpr std::size_t kTiles = 5000;
    constexpr std::size_t kPoints = 5;  // 80 bytes each
    const auto made = [](std::size_t n) {
        Outline outline(kPoints);
        for (std::size_t k = 0; k < kPoints; ++k) outline[k] = {double(n), double(k)};
        return outline;
    };
    host::pool::LetGoOfCurrentBlocks();
    const std::size_t before = host::pool::InUseBytes();
    {
        std::vector<Outline> kept;
        kept.reserve(kTiles + 100);
        {
            const host::pool::CuttingRun run(0, kTiles * kPoints * sizeof(Point));
            for (std::size_t n = 0; n < kTiles; ++n) kept.push_back(made(n));
            // 400,000 bytes and a head (under AddressSanitizer, and a poisoned gap after each outline)
            EXPECT_LE(host::pool::InUseBytes() - before, (std::size_t(100) << 12) + kTiles * host::pool::kPoisonedGap);
            for (std::size_t n = kTiles; n < kTiles + 100; ++n) kept.push_back(made(n));
        }
        for (std::size_t n = 0; n < kept.size(); ++n) ASSERT_TRUE(HoldsNumbered(kept[n], n, kPoints)) << n;
        host::pool::LetGoOfCurrentBlocks();
    }
    EXPECT_EQ(host::pool::InUseBytes(), before);
}

// A kite-and-dart tiling knows how many outlines it writes before it writes them: the blocks it cuts them from
// are no larger than they take (their heads and page rounding aside; under AddressSanitizer, with the gaps), even
// where its blocks are 2 MiB.
TEST(TileMemory, AKiteAndDartTilingMapsNoMoreForItsOutlinesThanTheyTake)
{
    for (const double edge : {2.2, 1.8}) {  // some 76,000 and 114,000 tiles: 2 MiB blocks
        host::pool::LetGoOfCurrentBlocks();
        const std::size_t before = host::pool::InUseBytes();
        {
            const Tiling tiling = GenerateKiteDartTilingEven(Rect{0, 0, 800, 600}, edge, nullptr, nullptr);
            ASSERT_FALSE(tiling.tiles.empty());
            host::pool::LetGoOfCurrentBlocks();
            const std::size_t outlines = tiling.tiles.size() * (4 * sizeof(Point) + host::pool::kPoisonedGap);
            const std::size_t list = tiling.tiles.size() * sizeof(Outline);
            EXPECT_LE(host::pool::InUseBytes() - before, outlines + list + (std::size_t(8) << 12)) << tiling.tiles.size() << " tiles";
        }
        EXPECT_EQ(host::pool::InUseBytes(), before);
    }
}

// A run gives back its working memory when it ends: afterwards only what it returned holds blocks, so
// letting go of the thread's current blocks gives back nothing more.
TEST(TileMemory, ARunHoldsNoWorkingBlockOnceItEnds)
{
    const Rect bounds{0, 0, 400, 300};
    OutlineList a, b, c, d;
    const std::function<Tiling()> runs[] = {
        [&] { return GenerateKiteDartTilingEven(bounds, 4, &a, &b); },
        [&] { return GenerateRhombTilingOdd(bounds, 4, nullptr, nullptr); },
        [&] { return GenerateDecoratedTilingEven(bounds, 4, &a, &b, &c, &d); },
        [&] { return GeneratePenroseP1FromStar(bounds, 4, &a, &b, &c, &d); },
    };
    for (const auto& run : runs) {
        host::pool::LetGoOfCurrentBlocks();
        const Tiling tiling = run();
        ASSERT_FALSE(tiling.tiles.empty());
        const std::size_t held = host::pool::InUseBytes();
        host::pool::LetGoOfCurrentBlocks();
        EXPECT_EQ(host::pool::InUseBytes(), held) << &run - runs;
    }
}

}  // namespace
}  // namespace penrose
