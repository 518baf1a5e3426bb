#include "host/base/PoolMemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <mutex>
#include <new>

#include "host/base/PoolPeers.h"
#include "host/base/PoolPoisoning.h"

namespace host::pool {
namespace {

constexpr std::size_t kBlock = kBlockBytes;
constexpr std::size_t kPage = 4096;
constexpr std::size_t kAlign = 16;
constexpr std::size_t kSmallestBlock = std::size_t(128) << 10;

constexpr std::size_t Rounded(std::size_t bytes, std::size_t to) { return (bytes + to - 1) & ~(to - 1); }

// The allocators that serve the pool's memory instead, in the benchmark build alone.
const Peer* ObjectPeer() { return PeerFor<0>("GALLEY_POOL_MEMORY"); }
const Peer* CutPeer() { return PeerFor<1>("GALLEY_CUT_MEMORY"); }

// ---- Regions: what the pool takes from the system, prepares and keeps.

// `bytes` (a multiple of kPage) on a block boundary, within the mapping [raw, raw + rawBytes).
struct Region {
    char* start;
    std::size_t bytes;
    void* raw;
    std::size_t rawBytes;
};

// A kept region, linked through a head at its start; `carried` once a trim kept it.
struct Kept {
    Region region;
    Kept* older;
    Kept* newer;
    bool carried = false;
};

// Plain data with constant initialisation, so that memory given back during the program's exit still finds it.
std::mutex gRegionLock;
std::size_t gInUse = 0;
std::size_t gPeakInUse = 0;
std::size_t gKept = 0;
Kept* gOldest = nullptr;
Kept* gNewest = nullptr;

void AddInUse(std::size_t bytes)
{
    gInUse += bytes;
    gPeakInUse = std::max(gPeakInUse, gInUse);
}

void Unlink(Kept* k)
{
    (k->older ? k->older->newer : gOldest) = k->newer;
    (k->newer ? k->newer->older : gNewest) = k->older;
    gKept -= k->region.bytes;
}

// Gives a region back to the system; under AddressSanitizer, clean for whatever is mapped there next.
void Unmap(const Region& region) noexcept
{
    Unpoison(region.start, region.bytes);
    munmap(region.raw, region.rawBytes);
}

// `bytes` mapped afresh on a block boundary, and prepared when `prepared`. A `trimmed` region (and any of a
// block or more) gives back the mapping around it at once; another keeps it (never touched, it holds no memory)
// and gives it back with the region: unmapping costs more than mapping, the more so for each small block.
Region Map(std::size_t bytes, bool trimmed, bool prepared)
{
    void* p = mmap(nullptr, bytes + kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = Rounded(start, kBlock);
    Region region{reinterpret_cast<char*>(aligned), bytes, p, bytes + kBlock};
    if (trimmed || bytes >= kBlock) {
        if (aligned > start) munmap(p, aligned - start);
        munmap(reinterpret_cast<void*>(aligned + bytes), start + kBlock - aligned);
        region.raw = region.start;
        region.rawBytes = bytes;
    }
    if (prepared) Prepare(region.start, bytes);
    return region;
}

bool Trimmed(const Region& region) { return region.raw == region.start; }

// A region of `bytes`, a kept one of that size if there is one (the one kept last), all of it poisoned. A region
// mapped afresh is prepared when it is to be `written` whole (cut storage is cut from its start on, an own mapping
// holds one object), or once the pool holds kPreparedFrom: a block of objects by size is written here and there
// as objects of its size come, and a small document should hold no more than it touches.
Region TakeRegion(std::size_t bytes, bool trimmed, bool written)
{
    trimmed = trimmed || bytes >= kBlock;
    bool prepared;
    {
        const std::lock_guard<std::mutex> hold(gRegionLock);
        for (Kept* k = gNewest; k; k = k->older) {
            if (k->region.bytes != bytes || Trimmed(k->region) != trimmed) continue;
            const Region region = k->region;
            Unlink(k);
            Poison(region.start, sizeof(Kept));
            AddInUse(bytes);
            return region;
        }
        prepared = written || gInUse + gKept >= kPreparedFrom;
    }
    const Region region = Map(bytes, trimmed, prepared);
    Poison(region.start, bytes);
    const std::lock_guard<std::mutex> hold(gRegionLock);
    AddInUse(bytes);
    return region;
}

// Keeps a region for the next one of its size, the oldest kept going back to the system to make room. Taken
// by value: the region may hold what describes it (a block's head), which its own head overwrites.
void GiveRegion(const Region region) noexcept
{
    Poison(region.start, region.bytes);
    Kept* gone = nullptr;  // linked through `older`
    {
        const std::lock_guard<std::mutex> hold(gRegionLock);
        gInUse -= region.bytes;
        if (region.bytes <= kKeptBytes) {
            while (gKept + region.bytes > kKeptBytes) {
                Kept* oldest = gOldest;
                Unlink(oldest);
                oldest->older = gone;
                gone = oldest;
            }
            Unpoison(region.start, sizeof(Kept));
            auto* k = new (region.start) Kept{region, gNewest, nullptr};
            (gNewest ? gNewest->newer : gOldest) = k;
            gNewest = k;
            gKept += region.bytes;
        }
    }
    if (region.bytes > kKeptBytes) Unmap(region);
    while (gone) {
        const Region r = gone->region;
        gone = gone->older;
        Unmap(r);
    }
}

// Storage with a region of its own, from its start and size alone; `root` when it may hold pointers to the heap.
// `asked` of its bytes are in use (the rest poisoned).
void* TakeOwn(std::size_t bytes, bool root, std::size_t asked)
{
    const Region region = TakeRegion(Rounded(bytes, kPage), true, true);
    Unpoison(region.start, asked);
    if (root) AddRootRegion(region.start, region.bytes);
    return region.start;
}

void GiveOwn(void* p, std::size_t bytes, bool root) noexcept
{
    const std::size_t pages = Rounded(bytes, kPage);
    if (root) RemoveRootRegion(p, pages);
    GiveRegion(Region{static_cast<char*>(p), pages, p, pages});
}

// ---- Objects by size.

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = kLargestPooled / kGrain;
// Under AddressSanitizer a poisoned gap follows every object, so that a write past its end is reported.
constexpr std::size_t kGap = kPoisonedGap;

struct FreeSlot {
    FreeSlot* next;
};
struct SizeClass;
// The head of a block, at its start (an object finds its block's head below it): the objects of one size are cut
// from it one after the other, and those given back are kept in its own list, so that the block is known to be
// unused when the last of its objects comes back.
struct Block {
    SizeClass* owner;
    FreeSlot* free = nullptr;
    char* next;
    char* end;
    std::size_t live = 0;
    Block* prev = nullptr;  // in the owner's list of blocks with room
    Block* after = nullptr;
    bool listed = false;
};
constexpr std::size_t kHead = Rounded(sizeof(Block), 64);

// The blocks of one size: those with room, first the one cut from last, and the one that went unused and is
// kept for the next objects of the size.
struct SizeClass {
    std::size_t stride = 0;
    Block* room = nullptr;
    Block* kept = nullptr;
};

std::mutex gClassLock;  // taken before gRegionLock
SizeClass gClasses[kClasses];

Block* NewBlock(SizeClass& owner)
{
    char* memory = TakeRegion(kBlock, true, false).start;
    AddRootRegion(memory, kBlock);  // objects point to heap memory of their own
    Unpoison(memory, kHead);
    return new (memory) Block{.owner = &owner, .next = memory + kHead, .end = memory + kBlock};
}

void FreeBlock(Block* block) noexcept
{
    RemoveRootRegion(block, kBlock);
    GiveRegion(Region{reinterpret_cast<char*>(block), kBlock, block, kBlock});
}

void List(SizeClass& c, Block* b)
{
    b->prev = nullptr;
    b->after = c.room;
    if (c.room) c.room->prev = b;
    c.room = b;
    b->listed = true;
}

void Unlist(SizeClass& c, Block* b)
{
    if (b->prev) b->prev->after = b->after;
    else c.room = b->after;
    if (b->after) b->after->prev = b->prev;
    b->prev = b->after = nullptr;
    b->listed = false;
}

bool Full(const Block* b, std::size_t stride) { return !b->free && static_cast<std::size_t>(b->end - b->next) < stride; }

// Makes an object's room free for the next object of its size (under gClassLock).
void FreeObject(void* p, std::size_t size) noexcept
{
    auto* b = reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(p) & ~(kBlock - 1));
    SizeClass& c = *b->owner;
    assert(c.stride == size + kGap && b->live > 0);
    Unpoison(p, sizeof(FreeSlot));
    b->free = new (p) FreeSlot{b->free};
    Poison(p, sizeof(FreeSlot));
    --b->live;
    if (!b->listed) List(c, b);
    if (b->live > 0) return;
    // Unused: kept for the size when it is the only one so, given back to the regions otherwise.
    if (!c.kept) {
        c.kept = b;
        return;
    }
    Unlist(c, b);
    FreeBlock(b);
}

// Under AddressSanitizer an object given back waits, poisoned, until kQuarantined objects or kQuarantinedBytes
// came back after it before its room serves another, so that a use after it was freed is reported though an
// object of its size came since (under gClassLock).
constexpr std::size_t kQuarantined = 4096;
constexpr std::size_t kQuarantinedBytes = std::size_t(1) << 20;
struct Quarantine {
    struct Object {
        void* p;
        std::size_t size;
    };
    static constexpr std::size_t kRing = kPoisoning ? kQuarantined : 1;
    Object ring[kRing];
    std::size_t first = 0, count = 0, bytes = 0;

    void Add(void* p, std::size_t size) noexcept
    {
        ring[(first + count) % kRing] = Object{p, size};
        ++count;
        bytes += size;
        while (count > 0 && (count == kRing || bytes > kQuarantinedBytes)) Free();
    }
    void Free() noexcept
    {
        const Object o = ring[first];
        first = (first + 1) % kRing;
        --count;
        bytes -= o.size;
        FreeObject(o.p, o.size);
    }
    void FreeAll() noexcept
    {
        while (count > 0) Free();
    }
};
Quarantine gQuarantine;

// ---- Cut storage.

// The head of a block of cut storage: one reference per storage cut from it still in use, plus one while a thread
// cuts from it.
struct CutHead {
    std::atomic<std::size_t> references;
    Region region;
};
constexpr std::size_t kCutHead = Rounded(sizeof(CutHead), kAlign);

void Drop(CutHead* head) noexcept
{
    if (head && head->references.fetch_sub(1, std::memory_order_acq_rel) == 1) GiveRegion(head->region);
}

// The size of the blocks a thread cuts from next; storage of half that or more has a region of its own.
thread_local std::size_t tBlockBytes = kBlock;
// The output storage the current run of a thread still expects to cut, while it expects any.
thread_local bool tOutputExpected = false;
thread_local std::size_t tOutputLeft = 0;

// The size of a fresh block for `bytes` of storage: tBlockBytes, or, while a run expects less output than that,
// room for what it still expects.
std::size_t FreshBlockBytes(std::size_t bytes, bool output)
{
    if (!output || !tOutputExpected || tOutputLeft == 0) return tBlockBytes;
    // Under AddressSanitizer with a gap after each piece, the pieces taken to be of about this size.
    const std::size_t room = std::max(bytes, tOutputLeft) + (tOutputLeft / bytes + 1) * kPoisonedGap;
    return std::min(Rounded(room + kCutHead, kPage), tBlockBytes);
}

// The block a thread cuts from for one use.
struct Cutter {
    CutHead* head = nullptr;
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

    // `bytes` rounded, of which `asked` are in use; under AddressSanitizer a poisoned gap follows.
    void* Cut(std::size_t bytes, std::size_t asked)
    {
        if (!head || static_cast<std::size_t>(end - next) < bytes + kPoisonedGap) {
            const Region block = TakeRegion(FreshBlockBytes(bytes, output), false, true);
            Unpoison(block.start, kCutHead);
            auto* fresh = new (block.start) CutHead{1, block};
            Drop(head);
            head = fresh;
            next = block.start + kCutHead;
            end = block.start + block.bytes;
        }
        head->references.fetch_add(1, std::memory_order_relaxed);
        if (output) tOutputLeft -= std::min(tOutputLeft, bytes);
        void* p = next;
        next += bytes + kPoisonedGap;
        Unpoison(p, asked);
        return p;
    }
};
thread_local Cutter tCutters[2] = {Cutter{.output = true}, Cutter{}};  // by Use

Cutter& CutterFor(Use use) { return tCutters[use == Use::Output ? 0 : 1]; }

}  // namespace

namespace {
std::atomic<AllocationHook> gAllocationHook{nullptr};

void OnAllocation()
{
    if (const AllocationHook hook = gAllocationHook.load(std::memory_order_relaxed)) [[unlikely]] hook();
}
}  // namespace

void SetAllocationHook(AllocationHook hook) noexcept { gAllocationHook.store(hook, std::memory_order_relaxed); }

void* Allocate(std::size_t asked)
{
    OnAllocation();
    asked = asked == 0 ? 1 : asked;
    const std::size_t size = Rounded(asked, kGrain);
    if (const Peer* peer = ObjectPeer()) return peer->allocate(size);
    if (size >= kOwnMappingFrom) return TakeOwn(size, true, asked);
    if (size > kLargestPooled) return ::operator new(size);
    const std::lock_guard<std::mutex> hold(gClassLock);
    SizeClass& c = gClasses[size / kGrain - 1];
    c.stride = size + kGap;
    Block* b = c.room;
    if (!b) {
        try {
            b = NewBlock(c);
            List(c, b);
        } catch (const std::bad_alloc&) {
            // What waits in the quarantine serves before the system's refusal fails the pool.
            if (!kPoisoning || gQuarantine.count == 0) throw;
            gQuarantine.FreeAll();
            if (!(b = c.room)) throw;
        }
    }
    if (b == c.kept) c.kept = nullptr;
    void* p;
    if (FreeSlot* slot = b->free) {
        Unpoison(slot, sizeof(FreeSlot));
        b->free = slot->next;
        p = slot;
    } else {
        p = b->next;
        b->next += c.stride;
    }
    ++b->live;
    if (Full(b, c.stride)) Unlist(c, b);
    Unpoison(p, asked);  // not the rounding: a use past the size asked is reported
    return p;
}

void Release(void* p, std::size_t size) noexcept
{
    size = Rounded(size == 0 ? 1 : size, kGrain);
    if (const Peer* peer = ObjectPeer()) return peer->release(p, size);
    if (size >= kOwnMappingFrom) return GiveOwn(p, size, true);
    if (size > kLargestPooled) {
        ::operator delete(p);
        return;
    }
    const std::lock_guard<std::mutex> hold(gClassLock);
    CheckNotReleased(p, size, "pool");
    Poison(p, size);
    if constexpr (kPoisoning) gQuarantine.Add(p, size);
    else FreeObject(p, size);
}

void* Cut(std::size_t asked, Use use)
{
    OnAllocation();
    const std::size_t bytes = Rounded(asked, kAlign);
    if (const Peer* peer = CutPeer()) return peer->allocate(bytes);
    if (bytes >= tBlockBytes / 2) return TakeOwn(bytes, false, asked);
    return CutterFor(use).Cut(bytes, asked);
}

void Uncut(void* p, std::size_t bytes) noexcept
{
    bytes = Rounded(bytes, kAlign);
    if (const Peer* peer = CutPeer()) return peer->release(p, bytes);
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    if (at % kBlock == 0) return GiveOwn(p, bytes, false);  // cut storage never starts a block: its head does
    CheckNotReleased(p, bytes, "pool");
    Poison(p, bytes);
    Drop(reinterpret_cast<CutHead*>(at & ~(kBlock - 1)));
}

void LetGoOfCurrentBlock(Use use) noexcept { CutterFor(use).LetGo(); }

void LetGoOfCurrentBlocks() noexcept
{
    for (Cutter& cutter : tCutters) cutter.LetGo();
}

std::size_t BlockBytesFor(std::size_t expectedBytes)
{
    std::size_t bytes = kSmallestBlock;
    while (bytes < kBlock && 2 * bytes * kBlocksPerRun <= expectedBytes) bytes *= 2;
    return bytes;
}

CuttingRun::CuttingRun(std::size_t expectedBytes, std::size_t expectedOutputBytes)
    : outerBlockBytes_(tBlockBytes), outerOutputExpected_(tOutputExpected), outerOutputLeft_(tOutputLeft)
{
    if (expectedBytes != 0) tBlockBytes = BlockBytesFor(expectedBytes);
    if (expectedOutputBytes != 0) {
        tOutputExpected = true;
        tOutputLeft = expectedOutputBytes;
    }
}

CuttingRun::~CuttingRun()
{
    LetGoOfCurrentBlock(Use::Working);
    tBlockBytes = outerBlockBytes_;
    tOutputExpected = outerOutputExpected_;
    tOutputLeft = outerOutputLeft_;
}

void Prepare(void* p, std::size_t bytes)
{
    const auto start = reinterpret_cast<std::uintptr_t>(p);
#ifdef MADV_HUGEPAGE
    const std::uintptr_t hugeFrom = Rounded(start, kBlock);
    const std::uintptr_t hugeTo = (start + bytes) & ~(kBlock - 1);
    if (hugeTo > hugeFrom) madvise(reinterpret_cast<void*>(hugeFrom), hugeTo - hugeFrom, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    const std::uintptr_t from = Rounded(start, kPage);
    const std::uintptr_t to = (start + bytes) & ~(kPage - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#endif
}

std::size_t InUseBytes()
{
    const std::lock_guard<std::mutex> hold(gRegionLock);
    return gInUse;
}

std::size_t HeldBytes()
{
    const std::lock_guard<std::mutex> hold(gRegionLock);
    return gInUse + gKept;
}

std::size_t PeakInUseBytes()
{
    const std::lock_guard<std::mutex> hold(gRegionLock);
    return gPeakInUse;
}

void ResetPeakInUseBytes()
{
    const std::lock_guard<std::mutex> hold(gRegionLock);
    gPeakInUse = gInUse;
}

void Trim(std::size_t carried) noexcept
{
    LetGoOfCurrentBlocks();
    {
        const std::lock_guard<std::mutex> hold(gClassLock);
        if constexpr (kPoisoning) gQuarantine.FreeAll();
        for (SizeClass& c : gClasses) {
            if (Block* b = c.kept) {
                c.kept = nullptr;
                Unlist(c, b);
                FreeBlock(b);
            }
        }
    }
    Kept* gone = nullptr;  // linked through `older`
    {
        const std::lock_guard<std::mutex> hold(gRegionLock);
        // The whole blocks kept last, that no trim carried yet, stay (up to `carried` bytes); the rest goes.
        std::size_t kept = 0;
        for (Kept* k = gNewest; k;) {
            Kept* const older = k->older;
            const bool stays = !k->carried && k->region.bytes == kBlock && Trimmed(k->region) && kept + kBlock <= carried;
            if (stays) {
                k->carried = true;
                kept += kBlock;
            } else {
                Unlink(k);
                k->older = gone;
                gone = k;
            }
            k = older;
        }
    }
    while (gone) {
        const Region r = gone->region;
        gone = gone->older;
        Unmap(r);
    }
}

}  // namespace host::pool
