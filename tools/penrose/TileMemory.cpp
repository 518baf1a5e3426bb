#include "tools/penrose/TileMemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>

// Free storage is poisoned for AddressSanitizer (the macros do nothing in other builds).
#include <sanitizer/asan_interface.h>

#include "host/base/PoolPeers.h"

namespace penrose::tile_memory {
namespace {

namespace pool {
void Poison(const void* p, std::size_t bytes) { ASAN_POISON_MEMORY_REGION(p, bytes); }
void Unpoison(const void* p, std::size_t bytes) { ASAN_UNPOISON_MEMORY_REGION(p, bytes); }
}  // namespace pool

// Every region starts on a kBlock boundary, so that storage cut from a block finds the block's head below
// it and own mappings (which start on the boundary, where no cut storage does) are told from cut storage.
constexpr std::size_t kBlock = std::size_t(2) << 20;
constexpr std::size_t kSmallestBlock = std::size_t(128) << 10;
constexpr std::size_t kPage = 4096;
constexpr std::size_t kAlign = 16;

std::atomic<std::size_t> gMapped{0};
std::atomic<std::size_t> gMappedPeak{0};

void AddMapped(std::size_t bytes)
{
    const std::size_t now = gMapped.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    std::size_t peak = gMappedPeak.load(std::memory_order_relaxed);
    while (peak < now && !gMappedPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

constexpr std::size_t Rounded(std::size_t bytes, std::size_t to) { return (bytes + to - 1) & ~(to - 1); }

// A region of `bytes` (a multiple of kPage) on a block boundary, within the mapping [raw, raw + rawBytes).
struct Region {
    char* start;
    std::size_t bytes;
    void* raw;
    std::size_t rawBytes;
};

// `bytes` mapped on a block boundary and populated: whole blocks as huge pages, the rest in pages. The
// hints may be refused (no huge pages, an older kernel): the memory is then faulted in as it is used, as
// any memory. A `trimmed` region (and any of 2 MiB or more) gives back the mapping around it at once;
// another one keeps it (never touched, it holds no memory) and gives it back with the region: unmapping
// costs more than mapping, the more so for each small block.
Region Map(std::size_t bytes, bool trimmed)
{
    void* p = mmap(nullptr, bytes + kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = Rounded(start, kBlock);
    Region region{reinterpret_cast<char*>(aligned), bytes, p, bytes + kBlock};
    if (trimmed || bytes >= kBlock) {
        if (aligned > start) munmap(p, aligned - start);
        if (start + kBlock > aligned) munmap(reinterpret_cast<void*>(aligned + bytes), start + kBlock - aligned);
        region.raw = region.start;
        region.rawBytes = bytes;
#ifdef MADV_HUGEPAGE
        madvise(region.start, bytes, MADV_HUGEPAGE);
#endif
    }
#ifdef MADV_POPULATE_WRITE
    madvise(region.start, bytes, MADV_POPULATE_WRITE);
#endif
    pool::Poison(region.start, bytes);  // nothing of it is in use yet
    AddMapped(bytes);
    return region;
}

// Gives a region back to the system; under AddressSanitizer, clean for whatever is mapped there next.
void UnmapRaw(const Region& region) noexcept
{
    pool::Unpoison(region.start, region.bytes);
    munmap(region.raw, region.rawBytes);
}

void Unmap(const Region& region) noexcept
{
    UnmapRaw(region);
    gMapped.fetch_sub(region.bytes, std::memory_order_relaxed);
}

// Regions given back, kept for the next ones of the same size asked for (up to kCachedBytes in all): a
// session that makes one tiling after another reuses them without clearing fresh pages each time. They
// are kept in the order they came back, and the oldest go back to the system to make room, so that the
// sizes of the runs made last are the ones kept.
constexpr std::size_t kCachedBytes = 4 * kBlock;
std::mutex gCacheLock;
Region gKept[kCachedBytes / kSmallestBlock];  // oldest first
std::size_t gKeptCount = 0;
std::size_t gKeptBytes = 0;

// `bytes` (a multiple of kPage) on a block boundary, a kept region of that size if there is one.
Region NewRegion(std::size_t bytes, bool trimmed)
{
    {
        const std::lock_guard<std::mutex> lock(gCacheLock);
        for (std::size_t i = gKeptCount; i-- > 0;) {
            if (gKept[i].bytes != bytes || (gKept[i].raw == gKept[i].start) != (trimmed || bytes >= kBlock)) continue;
            const Region region = gKept[i];
            std::copy(gKept + i + 1, gKept + gKeptCount, gKept + i);
            --gKeptCount;
            gKeptBytes -= bytes;
            AddMapped(bytes);
            return region;
        }
    }
    return Map(bytes, trimmed);
}

void ReleaseRegion(const Region& region) noexcept
{
    pool::Poison(region.start, region.bytes);
    if (region.bytes > kCachedBytes) {
        Unmap(region);
        return;
    }
    Region oldest[std::size(gKept)];
    std::size_t evicted = 0;
    {
        const std::lock_guard<std::mutex> lock(gCacheLock);
        while (gKeptBytes + region.bytes > kCachedBytes || gKeptCount == std::size(gKept)) {
            oldest[evicted++] = gKept[0];
            gKeptBytes -= gKept[0].bytes;
            std::copy(gKept + 1, gKept + gKeptCount, gKept);
            --gKeptCount;
        }
        gKept[gKeptCount++] = region;
        gKeptBytes += region.bytes;
        gMapped.fetch_sub(region.bytes, std::memory_order_relaxed);
    }
    for (std::size_t i = 0; i < evicted; ++i) UnmapRaw(oldest[i]);
}

// The head of a block: its size, and one reference per storage cut from it still in use, plus one while
// a thread cuts from it.
struct BlockHead {
    std::atomic<std::size_t> references;
    std::size_t bytes;
    void* raw;
    std::size_t rawBytes;
};
constexpr std::size_t kHeadRoom = Rounded(sizeof(BlockHead), kAlign);
static_assert(kHeadRoom == 32);  // two slot chunks of just below 64 KiB fill a 128 KiB block

void Drop(BlockHead* head) noexcept
{
    if (head && head->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ReleaseRegion({reinterpret_cast<char*>(head), head->bytes, head->raw, head->rawBytes});
}

// The size of the blocks a thread maps next, and what it maps on its own.
thread_local std::size_t tBlockBytes = kBlock;

// Storage of half a block or more (kOwnMappingFrom in 2 MiB blocks) is mapped on its own.
std::size_t OwnMappingFrom() { return tBlockBytes / 2; }

// The output storage the current run of a thread still expects to cut, while it expects any.
thread_local bool tOutputExpected = false;
thread_local std::size_t tOutputLeft = 0;

// The size of a fresh block for `bytes` of storage: tBlockBytes, or, while a run expects less output than
// that, room for what it still expects (so that its last output block holds little more than it needs);
// once the run has cut all it expected, tBlockBytes again.
std::size_t FreshBlockBytes(std::size_t bytes, bool output)
{
    if (!output || !tOutputExpected || tOutputLeft == 0) return tBlockBytes;
    const std::size_t wanted = Rounded(std::max(bytes, tOutputLeft) + kHeadRoom, kPage);
    return std::min(wanted, tBlockBytes);
}

// The block a thread cuts from.
struct Cutter {
    BlockHead* head = nullptr;
    char* next = nullptr;
    char* end = nullptr;
    bool output = false;

    ~Cutter() { LetGo(); }

    void LetGo() noexcept
    {
        Drop(head);
        head = nullptr;
        next = end = nullptr;
    }

    void* Cut(std::size_t bytes)
    {
        if (!head || static_cast<std::size_t>(end - next) < bytes) {
            const Region block = NewRegion(FreshBlockBytes(bytes, output), false);
            pool::Unpoison(block.start, kHeadRoom);
            auto* fresh = new (block.start) BlockHead{1, block.bytes, block.raw, block.rawBytes};
            Drop(head);
            head = fresh;
            next = block.start + kHeadRoom;
            end = block.start + block.bytes;
        }
        head->references.fetch_add(1, std::memory_order_relaxed);
        if (output) tOutputLeft -= std::min(tOutputLeft, bytes);
        void* p = next;
        next += bytes;
        pool::Unpoison(p, bytes);
        return p;
    }
};
thread_local Cutter tCutters[2] = {Cutter{.output = true}, Cutter{}};  // by Use

// The allocator that serves tile memory instead of the blocks, in the benchmark build alone.
const host::pool::Peer* Peer() { return host::pool::PeerFor<1>("GALLEY_TILE_MEMORY"); }

}  // namespace

void* Allocate(std::size_t bytes, Use use)
{
    bytes = Rounded(bytes, kAlign);
    if (const host::pool::Peer* peer = Peer()) return peer->allocate(bytes);
    if (bytes >= OwnMappingFrom()) {
        // Trimmed to its pages, so that it is known again from its start and size alone.
        char* start = NewRegion(Rounded(bytes, kPage), true).start;
        pool::Unpoison(start, bytes);
        return start;
    }
    return tCutters[use == Use::Output ? 0 : 1].Cut(bytes);
}

void Release(void* p, std::size_t bytes) noexcept
{
    bytes = Rounded(bytes, kAlign);
    if (const host::pool::Peer* peer = Peer()) return peer->release(p, bytes);
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    if (at % kBlock == 0) {
        const std::size_t pages = Rounded(bytes, kPage);
        ReleaseRegion(Region{static_cast<char*>(p), pages, p, pages});
        return;
    }
    pool::Poison(p, bytes);
    Drop(reinterpret_cast<BlockHead*>(at & ~(kBlock - 1)));
}

void LetGoOfCurrentBlocks() noexcept
{
    for (Cutter& cutter : tCutters) cutter.LetGo();
}

void LetGoOfCurrentBlock(Use use) noexcept { tCutters[use == Use::Output ? 0 : 1].LetGo(); }

std::size_t BlockBytesFor(std::size_t expectedBytes)
{
    std::size_t bytes = kSmallestBlock;
    while (bytes < kBlock && 2 * bytes * kBlocksPerRun <= expectedBytes) bytes *= 2;
    return bytes;
}

WorkingRun::WorkingRun(std::size_t expectedBytes, std::size_t expectedOutputBytes)
    : outerBlockBytes_(tBlockBytes), outerOutputExpected_(tOutputExpected), outerOutputLeft_(tOutputLeft)
{
    if (expectedBytes != 0) tBlockBytes = BlockBytesFor(expectedBytes);
    if (expectedOutputBytes != 0) {
        tOutputExpected = true;
        tOutputLeft = expectedOutputBytes;
    }
}

WorkingRun::~WorkingRun()
{
    LetGoOfCurrentBlock(Use::Working);
    tBlockBytes = outerBlockBytes_;
    tOutputExpected = outerOutputExpected_;
    tOutputLeft = outerOutputLeft_;
}

void Trim() noexcept
{
    LetGoOfCurrentBlocks();
    const std::lock_guard<std::mutex> lock(gCacheLock);
    for (; gKeptCount > 0; --gKeptCount) UnmapRaw(gKept[gKeptCount - 1]);
    gKeptBytes = 0;
}

std::size_t MappedBytes() { return gMapped.load(std::memory_order_relaxed); }

std::size_t PeakMappedBytes() { return gMappedPeak.load(std::memory_order_relaxed); }

void ResetPeakMappedBytes() { gMappedPeak.store(MappedBytes(), std::memory_order_relaxed); }

}  // namespace penrose::tile_memory
