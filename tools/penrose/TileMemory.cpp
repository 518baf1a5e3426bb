#include "tools/penrose/TileMemory.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace penrose::tile_memory {
namespace {

// Under AddressSanitizer every storage comes from operator new, where the sanitizer sees its bounds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMapped = false;
#else
constexpr bool kMapped = true;
#endif

constexpr std::size_t kBlock = std::size_t(2) << 20;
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

// `bytes` (a multiple of kPage) mapped on a block boundary and populated: whole blocks as huge pages, the
// rest in pages. The hints may be refused (no huge
// pages, an older kernel): the memory is then faulted in as it is used, as any memory.
char* Map(std::size_t bytes)
{
    void* p = mmap(nullptr, bytes + kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = Rounded(start, kBlock);
    if (aligned > start) munmap(p, aligned - start);
    if (start + kBlock > aligned) munmap(reinterpret_cast<void*>(aligned + bytes), start + kBlock - aligned);
    auto* region = reinterpret_cast<char*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(region, bytes, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    madvise(region, bytes, MADV_POPULATE_WRITE);
#endif
    AddMapped(bytes);
    return region;
}

void Unmap(void* region, std::size_t bytes) noexcept
{
    munmap(region, bytes);
    gMapped.fetch_sub(bytes, std::memory_order_relaxed);
}

// Regions given back, kept for the next ones of the same size asked for (up to kCachedBytes in all): a
// session that makes one tiling after another reuses them without clearing fresh pages each time.
constexpr std::size_t kCachedBytes = 4 * kBlock;
struct Kept {
    void* region;
    std::size_t bytes;
};
std::mutex gCacheLock;
Kept gKept[kCachedBytes / kOwnMappingFrom];
std::size_t gKeptCount = 0;
std::size_t gKeptBytes = 0;

// `bytes` (a multiple of kPage) on a block boundary, a kept region of that size if there is one.
char* NewRegion(std::size_t bytes)
{
    {
        const std::lock_guard<std::mutex> lock(gCacheLock);
        for (std::size_t i = gKeptCount; i-- > 0;) {
            if (gKept[i].bytes != bytes) continue;
            void* region = gKept[i].region;
            gKept[i] = gKept[--gKeptCount];
            gKeptBytes -= bytes;
            AddMapped(bytes);
            return static_cast<char*>(region);
        }
    }
    return Map(bytes);
}

void ReleaseRegion(void* region, std::size_t bytes) noexcept
{
    {
        const std::lock_guard<std::mutex> lock(gCacheLock);
        if (gKeptBytes + bytes <= kCachedBytes) {
            gKept[gKeptCount++] = {region, bytes};
            gKeptBytes += bytes;
            gMapped.fetch_sub(bytes, std::memory_order_relaxed);
            return;
        }
    }
    Unmap(region, bytes);
}

// The head of a block: one reference per storage cut from it still in use, plus one while a thread cuts
// from it.
struct BlockHead {
    std::atomic<std::size_t> references;
};
constexpr std::size_t kHeadRoom = Rounded(sizeof(BlockHead), kAlign);

void Drop(BlockHead* head) noexcept
{
    if (head && head->references.fetch_sub(1, std::memory_order_acq_rel) == 1) ReleaseRegion(head, kBlock);
}

// The block a thread cuts from.
struct Cutter {
    BlockHead* head = nullptr;
    char* next = nullptr;
    char* end = nullptr;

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
            char* block = NewRegion(kBlock);
            auto* fresh = new (block) BlockHead{1};
            Drop(head);
            head = fresh;
            next = block + kHeadRoom;
            end = block + kBlock;
        }
        head->references.fetch_add(1, std::memory_order_relaxed);
        void* p = next;
        next += bytes;
        return p;
    }
};
thread_local Cutter tCutters[2];  // by Use

}  // namespace

void* Allocate(std::size_t bytes, Use use)
{
    bytes = Rounded(bytes, kAlign);
    if (!kMapped) return ::operator new(bytes);
    if (bytes >= kOwnMappingFrom) return NewRegion(Rounded(bytes, kPage));
    return tCutters[use == Use::Output ? 0 : 1].Cut(bytes);
}

void Release(void* p, std::size_t bytes) noexcept
{
    bytes = Rounded(bytes, kAlign);
    if (!kMapped) {
        ::operator delete(p);
        return;
    }
    if (bytes >= kOwnMappingFrom) {
        ReleaseRegion(p, Rounded(bytes, kPage));
        return;
    }
    Drop(reinterpret_cast<BlockHead*>(reinterpret_cast<std::uintptr_t>(p) & ~(kBlock - 1)));
}

void LetGoOfCurrentBlocks() noexcept
{
    for (Cutter& cutter : tCutters) cutter.LetGo();
}

void LetGoOfCurrentBlock(Use use) noexcept { tCutters[use == Use::Output ? 0 : 1].LetGo(); }

void Trim() noexcept
{
    LetGoOfCurrentBlocks();
    const std::lock_guard<std::mutex> lock(gCacheLock);
    for (; gKeptCount > 0; --gKeptCount) munmap(gKept[gKeptCount - 1].region, gKept[gKeptCount - 1].bytes);
    gKeptBytes = 0;
}

std::size_t MappedBytes() { return gMapped.load(std::memory_order_relaxed); }

std::size_t PeakMappedBytes() { return gMappedPeak.load(std::memory_order_relaxed); }

void ResetPeakMappedBytes() { gMappedPeak.store(MappedBytes(), std::memory_order_relaxed); }

}  // namespace penrose::tile_memory
