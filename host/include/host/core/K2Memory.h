#pragma once
#include <cstddef>

// The host's allocator. Implementation objects of plug-ins are allocated and freed through it.
namespace K2Memory {
void* RTLCompatibleNewDelegate(std::size_t size);
void RTLCompatibleDeleteDelegate(void* memory);
// Blocks currently allocated through the delegates (a leak check for tests).
std::size_t LiveAllocations();
}  // namespace K2Memory
