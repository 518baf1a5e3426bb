#include "host/core/K2Memory.h"

#include <atomic>
#include <new>

namespace {
std::atomic<std::size_t> gLiveBlocks{0};
}

void* K2Memory::RTLCompatibleNewDelegate(std::size_t size)
{
    void* memory = ::operator new(size);
    ++gLiveBlocks;
    return memory;
}

void K2Memory::RTLCompatibleDeleteDelegate(void* memory)
{
    if (!memory) return;
    --gLiveBlocks;
    ::operator delete(memory);
}

std::size_t K2Memory::LiveAllocations() { return gLiveBlocks; }
