#pragma once
// Blocks of K2Memory that the host keeps for reuse (the memory of a disposed boss's implementation objects): while
// kept, a block does not count as allocated (K2Memory::LiveAllocations). Whoever keeps blocks says how many it keeps
// when asked, so that keeping one and taking it back costs nothing.
#include <cstddef>

namespace K2Memory {

class Keeper {
public:
    virtual std::size_t KeptBlocks() const = 0;

protected:
    ~Keeper() = default;
};

// A keeper is asked from AddKeeper to RemoveKeeper (on the thread that makes the host's objects).
void AddKeeper(const Keeper* keeper);
void RemoveKeeper(const Keeper* keeper);

}  // namespace K2Memory
