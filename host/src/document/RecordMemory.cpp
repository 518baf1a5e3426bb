#include "RecordMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace host::doc::record_memory {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kBlocks = false;
#else
constexpr bool kBlocks = true;
#endif
#else
constexpr bool kBlocks = true;
#endif

constexpr std::size_t kBlock = std::size_t(2) << 20;
constexpr std::size_t kClasses = 24;  // records, their parts and the nodes of their lists

struct FreeSlot {
    FreeSlot* next;
};
// The objects of one size: those given back, and the rest of the block being cut. Plain data, so that a
// thread's classes need no destruction (records may go after the thread's other data at exit).
struct SizeClass {
    std::size_t size = 0;
    FreeSlot* free = nullptr;
    char* next = nullptr;
    char* end = nullptr;
};
thread_local SizeClass tClasses[kClasses];

std::size_t Rounded(std::size_t size) { return (size + 15) & ~std::size_t(15); }

// A block aligned on its size, mapped whole. The hints may be refused (no huge pages, an older kernel): the
// block is then faulted in as it is used, as any memory.
char* NewBlock()
{
    void* p = mmap(nullptr, 2 * kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (start + kBlock - 1) & ~(kBlock - 1);
    if (aligned > start) munmap(p, aligned - start);
    munmap(reinterpret_cast<void*>(aligned + kBlock), start + kBlock - aligned);
    auto* block = reinterpret_cast<char*>(aligned);
    madvise(block, kBlock, MADV_HUGEPAGE);
    Populate(block, kBlock);
    return block;
}

SizeClass* ClassOf(std::size_t size)
{
    for (SizeClass& c : tClasses) {
        if (c.size == size) return &c;
        if (c.size == 0) {
            c.size = size;
            return &c;
        }
    }
    return nullptr;
}

}  // namespace

void* Allocate(std::size_t size)
{
    size = Rounded(size);
    SizeClass* c = kBlocks ? ClassOf(size) : nullptr;
    if (!c) return ::operator new(size);
    if (c->free) {
        FreeSlot* slot = c->free;
        c->free = slot->next;
        return slot;
    }
    if (c->next == nullptr || c->next + size > c->end) {
        c->next = NewBlock();
        c->end = c->next + kBlock;
    }
    void* p = c->next;
    c->next += size;
    return p;
}

void Populate(void* p, std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    constexpr std::uintptr_t kPage = 4096;
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t from = (start + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t to = (start + bytes) & ~(kPage - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)p;
    (void)bytes;
#endif
}

void Release(void* p, std::size_t size)
{
    size = Rounded(size);
    SizeClass* c = kBlocks ? ClassOf(size) : nullptr;
    if (!c) {
        ::operator delete(p);
        return;
    }
    c->free = new (p) FreeSlot{c->free};
}

}  // namespace host::doc::record_memory
