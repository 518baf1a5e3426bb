#include "host/core/K2Memory.h"

#include "KeptMemory.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "host/base/PoolPeers.h"
#include "host/base/PoolPoisoning.h"

// Every block carries a header in front of it with its size class, so that a freed small block can be kept for the
// next allocation of its class: implementation objects come and go by the thousand (a command per character or
// per match), and reusing their blocks costs a fraction of the general allocator's round trip. The host makes its
// objects on one thread; each thread keeps blocks of its own all the same (a block may be freed on any thread: it
// joins that thread's kept ones), and gives them back when it ends. Under AddressSanitizer the blocks are kept
// the same way and poisoned while kept, so that a use of a freed block is reported.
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

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    FreeBlock* heads[kClasses];
    std::uint32_t counts[kClasses];
    bool ending;  // the thread is ending: blocks freed now go back at once
};

// Plain data, so that it is usable until the thread's very end; initial-exec, as the host library is loaded with
// the program, so that reaching it costs no call.
thread_local Pool tPool __attribute__((tls_model("initial-exec"))) = {};

// The class of a size (1 .. kClasses), or 0 for a block that is not kept.
std::size_t ClassOf(std::size_t size) { return size <= kClasses * kGrain ? (size + kGrain - 1) / kGrain : 0; }

std::size_t BlockBytes(std::size_t cls) { return kHeader + cls * kGrain; }

// Gives a thread's kept blocks back when it ends (made when the thread first keeps one); blocks freed later in
// the thread's end go back at once.
struct PoolEnd {
    PoolEnd() = default;
    PoolEnd(const PoolEnd&) = delete;
    PoolEnd& operator=(const PoolEnd&) = delete;
    ~PoolEnd()
    {
        Pool& pool = tPool;
        pool.ending = true;
        for (std::size_t c = 0; c < kClasses; ++c) {
            while (FreeBlock* head = pool.heads[c]) {
                host::pool::Unpoison(head, BlockBytes(c + 1));
                pool.heads[c] = head->next;
                ::operator delete(head);
            }
            pool.counts[c] = 0;
        }
    }
};

// The allocator that serves the blocks instead of the kept lists and operator new, in the benchmark build alone.
const host::pool::Peer* Peer() { return host::pool::PeerFor<2>("GALLEY_SMALL_BLOCKS"); }

}  // namespace

void* K2Memory::RTLCompatibleNewDelegate(std::size_t size)
{
    if (const host::pool::Peer* peer = Peer()) {
        // The header holds the block's size, which the peer takes back with the block.
        void* block = peer->allocate(kHeader + size);
        *static_cast<std::size_t*>(block) = kHeader + size;
        CountBlocks(1);
        return static_cast<char*>(block) + kHeader;
    }
    const std::size_t cls = ClassOf(size == 0 ? 1 : size);
    void* block = nullptr;
    if (cls) {
        Pool& pool = tPool;
        if (FreeBlock* head = pool.heads[cls - 1]) {
            host::pool::Unpoison(head, BlockBytes(cls));
            pool.heads[cls - 1] = head->next;
            --pool.counts[cls - 1];
            block = head;
        }
    }
    if (!block) block = ::operator new(cls ? BlockBytes(cls) : kHeader + size);
    *static_cast<std::size_t*>(block) = cls;
    CountBlocks(1);
    return static_cast<char*>(block) + kHeader;
}

void K2Memory::RTLCompatibleDeleteDelegate(void* memory)
{
    if (!memory) return;
    CountBlocks(-1);
    void* block = static_cast<char*>(memory) - kHeader;
    if (const host::pool::Peer* peer = Peer()) return peer->release(block, *static_cast<std::size_t*>(block));
    const std::size_t cls = *static_cast<std::size_t*>(block);
    if (cls) {
        Pool& pool = tPool;
        if (pool.counts[cls - 1] < kKeptPerClass && !pool.ending) {
            if (!pool.heads[cls - 1]) {
                static thread_local PoolEnd end;
                (void)end;
            }
            auto* free = static_cast<FreeBlock*>(block);
            free->next = pool.heads[cls - 1];
            pool.heads[cls - 1] = free;
            ++pool.counts[cls - 1];
            host::pool::Poison(block, BlockBytes(cls));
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
