#pragma once
// Memory for records, which tools make by the hundred thousand (a page item per tile, per cell, per glyph), and
// for the nodes of the persistent lists that hold them and their text:
// taken from the system in 2 MiB blocks, and kept for new records when records go. Once the pool holds a few
// blocks, a new block is mapped whole (as one huge page where the system gives them), so that a big run of
// records does not fault its memory in page by page; the first blocks are faulted in as they are used, so
// that a small document holds no more than it touches. A block none of whose objects is in use is kept for
// objects of any size (one per size at once, and up to kReserveBytes over all sizes), so that the memory of
// records that went (a tiling undone and dropped) serves the next ones without being cleared by the system
// again; beyond that it goes back, and Trim gives back every kept block (closing a document does). One pool for
// the process: an object may be given back on any thread. Under AddressSanitizer the pool is the same, and
// what it holds free is poisoned (with a poisoned gap after every object), so that a use after free or past an
// object's end is reported.
#include <cstddef>
#include <memory>
#include <new>

namespace host::doc {

namespace record_memory {
// Room for one object of `size` bytes (a multiple of 16 once rounded up), and giving it back.
void* Allocate(std::size_t size);
void Release(void* p, std::size_t size) noexcept;
// Asks the system for the whole 4 KiB pages inside [p, p + bytes) in one call, before they are first written:
// a fresh page reaches the process far more cheaply than by a fault on its first touch. Advice only: what
// the process already holds keeps its contents, and a refusal changes nothing.
void Populate(void* p, std::size_t bytes);
// The bytes of the blocks the pool holds now (in use or kept).
std::size_t HeldBytes();
// The most bytes of unused blocks kept for later objects.
inline constexpr std::size_t kReserveBytes = std::size_t(1) << 30;
// Gives back every block none of whose objects is in use.
void Trim() noexcept;
}  // namespace record_memory

// An allocator for records (std::allocate_shared) and for what a record holds in arrays of its own (path
// points): storage up to the pool's largest size comes from the blocks.
template <class T>
struct RecordAllocator {
    static_assert(alignof(T) <= 16);
    using value_type = T;
    RecordAllocator() = default;
    template <class U>
    RecordAllocator(const RecordAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / 2 / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(record_memory::Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { record_memory::Release(p, n * sizeof(T)); }
    template <class U>
    friend bool operator==(const RecordAllocator&, const RecordAllocator<U>&) noexcept
    {
        return true;
    }
};

}  // namespace host::doc
