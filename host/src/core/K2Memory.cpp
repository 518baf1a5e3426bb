#include "host/core/K2Memory.h"

#include "KeptMemory.h"

#include <atomic>
#include <cstddef>
#include <new>
#include <vector>

// Implementation objects come from operator new (its own per-thread caches serve a block of a size that was just
// freed as fast as a list of our own did); the host counts the blocks it hands out, so that a test can assert that
// an operation gave back every block it took.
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

}  // namespace

void* K2Memory::RTLCompatibleNewDelegate(std::size_t size)
{
    void* block = ::operator new(size == 0 ? 1 : size);
    CountBlocks(1);
    return block;
}

void K2Memory::RTLCompatibleDeleteDelegate(void* memory)
{
    if (!memory) return;
    CountBlocks(-1);
    ::operator delete(memory);
}

void K2Memory::AddKeeper(const Keeper* keeper) { Keepers().push_back(keeper); }

void K2Memory::RemoveKeeper(const Keeper* keeper) { std::erase(Keepers(), keeper); }

std::size_t K2Memory::LiveAllocations()
{
    std::size_t live = gAllocatedBlocks.load(std::memory_order_relaxed);
    for (const Keeper* keeper : Keepers()) live -= keeper->KeptBlocks();
    return live;
}
