#pragma once
// Blocks of K2Memory that the host keeps for reuse (the memory of a disposed boss's implementation objects):
// while kept, a block does not count as allocated (K2Memory::LiveAllocations).
namespace K2Memory {
void Keep(void* memory);
// The block is in use again.
void TakeBack(void* memory);
}  // namespace K2Memory
