#pragma once
// Blocks of K2Memory that the host keeps for reuse (the memory of a disposed boss's implementation objects):
// while kept, a block does not count as allocated (K2Memory::LiveAllocations).
#include <atomic>
#include <cstddef>

namespace K2Memory {
namespace detail {
// The blocks allocated through the delegates and not kept. Exact while blocks are made and freed on one thread, as
// the host does: kept without a locked read-modify-write, which would cost more than the rest of a kept block's
// round trip.
extern std::atomic<std::size_t> gLiveBlocks;

inline void CountBlocks(std::ptrdiff_t change)
{
    gLiveBlocks.store(gLiveBlocks.load(std::memory_order_relaxed) + static_cast<std::size_t>(change), std::memory_order_relaxed);
}
}  // namespace detail

inline void Keep(void*) { detail::CountBlocks(-1); }
// The block is in use again.
inline void TakeBack(void*) { detail::CountBlocks(1); }
}  // namespace K2Memory
