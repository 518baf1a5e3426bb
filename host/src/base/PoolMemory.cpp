#include "host/base/PoolMemory.h"

#include <sys/mman.h>

#include <cassert>
#include <cstdint>
#include <mutex>
#include <new>

#include "host/base/PoolPeers.h"
#include "host/base/PoolPoisoning.h"

namespace host::pool {
namespace {

constexpr std::size_t kBlock = kBlockBytes;
constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = kLargestPooled / kGrain;
constexpr std::size_t kPage = 4096;
// Under AddressSanitizer a poisoned gap follows every object, so that a write past its end is reported.
constexpr std::size_t kGap = kPoisoning ? kGrain : 0;

struct FreeSlot {
    FreeSlot* next;
};
struct SizeClass;
// The head of a block, at its start (blocks are aligned on their size, so an object finds its block's head
// below it): the objects of one size are cut from it one after the other, and those given back are kept in
// its own list, so that the block is known to be unused when the last of its objects comes back.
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
constexpr std::size_t kHead = (sizeof(Block) + 63) & ~std::size_t(63);

// The blocks of one size: those with room, first the one cut from last, and the one that went unused and is
// kept for the next objects of the size.
struct SizeClass {
    std::size_t stride = 0;
    Block* room = nullptr;
    Block* kept = nullptr;
};

// Plain data with constant initialisation, so that objects given back during the program's exit still find it.
std::mutex gLock;
SizeClass gClasses[kClasses];
std::size_t gHeldBytes = 0;
// Unused blocks kept for objects of any size (linked through `after`).
Block* gReserve = nullptr;
std::size_t gReserveBytes = 0;

std::size_t Rounded(std::size_t size) { return (size + kGrain - 1) & ~(kGrain - 1); }

// The allocator that serves the pool's memory instead, in the benchmark build alone.
const Peer* PoolPeer() { return PeerFor<0>("GALLEY_POOL_MEMORY"); }

// `bytes` (a multiple of kPage) on a block boundary, or nullptr when the system refuses them.
char* MapAligned(std::size_t bytes)
{
    void* p = mmap(nullptr, bytes + kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (start + kBlock - 1) & ~(kBlock - 1);
    if (aligned > start) munmap(p, aligned - start);
    munmap(reinterpret_cast<void*>(aligned + bytes), start + kBlock - aligned);
    return reinterpret_cast<char*>(aligned);
}

// A block aligned on its size: a kept one, or one mapped afresh. The hints may be refused (no huge pages, an
// older kernel): the block is then faulted in as it is used, as any memory.
Block* NewBlock(SizeClass& owner)
{
    char* memory;
    if (gReserve) {
        memory = reinterpret_cast<char*>(gReserve);
        gReserve = gReserve->after;
        gReserveBytes -= kBlock;
    } else {
        memory = MapAligned(kBlock);
        if (!memory) throw std::bad_alloc();
        if (gHeldBytes >= kPreparedFrom) Prepare(memory, kBlock);
        AddRootRegion(memory, kBlock);  // objects point to heap memory of their own
        gHeldBytes += kBlock;
    }
    Unpoison(memory, kHead);
    Poison(memory + kHead, kBlock - kHead);
    return new (memory) Block{.owner = &owner, .next = memory + kHead, .end = memory + kBlock};
}

void FreeBlock(Block* block)
{
    RemoveRootRegion(block, kBlock);
    Unpoison(block, kBlock);  // the next mapping here starts clean
    munmap(block, kBlock);
    gHeldBytes -= kBlock;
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

std::size_t PageRounded(std::size_t size) { return (size + kPage - 1) & ~(kPage - 1); }

// An object mapped on its own, prepared as a whole: it is about to be written.
void* MapOwn(std::size_t size)
{
    const std::size_t bytes = PageRounded(size);
    char* memory = MapAligned(bytes);
    if (!memory) throw std::bad_alloc();
    Prepare(memory, bytes);
    AddRootRegion(memory, bytes);
    const std::lock_guard<std::mutex> hold(gLock);
    gHeldBytes += bytes;
    return memory;
}

void UnmapOwn(void* p, std::size_t size) noexcept
{
    const std::size_t bytes = PageRounded(size);
    RemoveRootRegion(p, bytes);
    munmap(p, bytes);
    const std::lock_guard<std::mutex> hold(gLock);
    gHeldBytes -= bytes;
}

}  // namespace

void* Allocate(std::size_t size)
{
    size = Rounded(size == 0 ? 1 : size);
    if (const Peer* peer = PoolPeer()) return peer->allocate(size);
    if (size >= kOwnMappingFrom) return MapOwn(size);
    if (size > kLargestPooled) return ::operator new(size);
    const std::lock_guard<std::mutex> hold(gLock);
    SizeClass& c = gClasses[size / kGrain - 1];
    c.stride = size + kGap;
    Block* b = c.room;
    if (!b) {
        b = NewBlock(c);
        List(c, b);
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
    Unpoison(p, size);
    return p;
}

void Release(void* p, std::size_t size) noexcept
{
    size = Rounded(size == 0 ? 1 : size);
    if (const Peer* peer = PoolPeer()) return peer->release(p, size);
    if (size >= kOwnMappingFrom) return UnmapOwn(p, size);
    if (size > kLargestPooled) {
        ::operator delete(p);
        return;
    }
    const std::lock_guard<std::mutex> hold(gLock);
    auto* b = reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(p) & ~(kBlock - 1));
    SizeClass& c = *b->owner;
    assert(c.stride == size + kGap && b->live > 0);
    Poison(p, size);
    Unpoison(p, sizeof(FreeSlot));
    b->free = new (p) FreeSlot{b->free};
    Poison(p, sizeof(FreeSlot));
    --b->live;
    if (!b->listed) List(c, b);
    if (b->live > 0) return;
    // Unused: kept for the size when it is the only one so, for any size while the reserve has room, given back
    // otherwise.
    if (!c.kept) {
        c.kept = b;
        return;
    }
    Unlist(c, b);
    if (gReserveBytes + kBlock <= kKeptBytes) {
        b->after = gReserve;
        gReserve = b;
        gReserveBytes += kBlock;
        return;
    }
    FreeBlock(b);
}

void Trim() noexcept
{
    const std::lock_guard<std::mutex> hold(gLock);
    while (Block* b = gReserve) {
        gReserve = b->after;
        FreeBlock(b);
    }
    gReserveBytes = 0;
    for (SizeClass& c : gClasses) {
        if (Block* b = c.kept) {
            c.kept = nullptr;
            Unlist(c, b);
            FreeBlock(b);
        }
    }
}

void Prepare(void* p, std::size_t bytes)
{
    const auto start = reinterpret_cast<std::uintptr_t>(p);
#ifdef MADV_HUGEPAGE
    const std::uintptr_t hugeFrom = (start + kBlock - 1) & ~(kBlock - 1);
    const std::uintptr_t hugeTo = (start + bytes) & ~(kBlock - 1);
    if (hugeTo > hugeFrom) madvise(reinterpret_cast<void*>(hugeFrom), hugeTo - hugeFrom, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    const std::uintptr_t from = (start + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t to = (start + bytes) & ~(kPage - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#endif
}

std::size_t HeldBytes()
{
    const std::lock_guard<std::mutex> hold(gLock);
    return gHeldBytes;
}

}  // namespace host::pool
