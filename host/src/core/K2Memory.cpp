#include "host/core/K2Memory.h"

#include "KeptMemory.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

// Every block carries a header in front of it with its size class, so that a freed small block can be kept for the
// next allocation of its class: implementation objects come and go by the thousand (a command per character or
// per match), and reusing their blocks costs a fraction of the general allocator's round trip. The host makes its
// objects on one thread; each thread keeps blocks of its own all the same (those of a thread that ends stay
// allocated). Builds with the address sanitizer keep none, so that it sees every use of a freed block.
namespace {

// The blocks allocated through the delegates. Exact while blocks are made and freed on one thread, as the host does:
// kept without a locked read-modify-write, which would cost more than the rest of a small block's round trip.
std::atomic<std::size_t> gAllocatedBlocks{0};

void CountBlocks(std::ptrdiff_t change)
{
    gAllocatedBlocks.store(gAllocatedBlocks.load(std::memory_order_relaxed) + static_cast<std::size_t>(change),
                           std::memory_order_relaxed);
}

// Never destroyed: a keeper may go during the program's exit.
std::vector<const K2Memory::Keeper*>& Keepers()
{
    static auto* keepers = new std::vector<const K2Memory::Keeper*>;
    return *keepers;
}

constexpr std::size_t kHeader = 16;  // keeps the block's alignment
constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 16;  // blocks up to kClasses * kGrain bytes are kept
constexpr std::uint32_t kKeptPerClass = 256;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    FreeBlock* heads[kClasses];
    std::uint32_t counts[kClasses];
};

// Plain data, so that it is usable until the thread's very end; initial-exec, as the host library is loaded with
// the program, so that reaching it costs no call.
thread_local Pool tPool __attribute__((tls_model("initial-exec"))) = {};

// The class of a size (1 .. kClasses), or 0 for a block that is not kept.
std::size_t ClassOf(std::size_t size) { return size <= kClasses * kGrain ? (size + kGrain - 1) / kGrain : 0; }

}  // namespace

void* K2Memory::RTLCompatibleNewDelegate(std::size_t size)
{
    const std::size_t cls = ClassOf(size == 0 ? 1 : size);
    void* block = nullptr;
    if (kKeepBlocks && cls) {
        Pool& pool = tPool;
        if (FreeBlock* head = pool.heads[cls - 1]) {
            pool.heads[cls - 1] = head->next;
            --pool.counts[cls - 1];
            block = head;
        }
    }
    if (!block) block = ::operator new(kHeader + (cls ? cls * kGrain : size));
    *static_cast<std::size_t*>(block) = cls;
    CountBlocks(1);
    return static_cast<char*>(block) + kHeader;
}

void K2Memory::RTLCompatibleDeleteDelegate(void* memory)
{
    if (!memory) return;
    CountBlocks(-1);
    void* block = static_cast<char*>(memory) - kHeader;
    const std::size_t cls = *static_cast<std::size_t*>(block);
    if (kKeepBlocks && cls) {
        Pool& pool = tPool;
        if (pool.counts[cls - 1] < kKeptPerClass) {
            auto* free = static_cast<FreeBlock*>(block);
            free->next = pool.heads[cls - 1];
            pool.heads[cls - 1] = free;
            ++pool.counts[cls - 1];
            return;
        }
    }
    ::operator delete(block);
}

void K2Memory::AddKeeper(const Keeper* keeper) { Keepers().push_back(keeper); }

void K2Memory::RemoveKeeper(const Keeper* keeper) { std::erase(Keepers(), keeper); }

std::size_t K2Memory::LiveAllocations()
{
    std::size_t live = gAllocatedBlocks.load(std::memory_order_relaxed);
    for (const Keeper* keeper : Keepers()) live -= keeper->KeptBlocks();
    return live;
}
