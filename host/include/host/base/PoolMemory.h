#pragma once
// The process's pool: memory for what is made by the hundred thousand (records and the nodes of the persistent
// lists that hold them, tile outlines and the lists and working arrays of a tiling), with one policy for how
// memory is taken from the system, prepared and kept:
// - objects of up to kLargestPooled bytes are cut from 2 MiB blocks, one size to a block, and a freed object's
//   room serves the next of its size;
// - objects of kOwnMappingFrom bytes or more are mapped on their own and go back when freed; those in between
//   come from operator new;
// - what the system hands out is prepared by Prepare (as huge pages where whole ones fit, populated in one
//   call): an own mapping always, a block once the pool holds kPreparedFrom bytes of blocks, so that a small
//   document holds no more than it touches;
// - a block none of whose objects is in use is kept for objects of any size (one per size at once, and up to
//   kKeptBytes over all sizes), so that the memory of what went (a tiling undone and dropped) serves the next
//   without being cleared by the system again; beyond that it goes back, and Trim gives back every kept block
//   (closing a document does).
// An object may be given back on any thread. Under AddressSanitizer the pool is the same, and what it holds free
// is poisoned (with a poisoned gap after every pooled object), so that a use after free or past an object's end is
// reported. When the system refuses memory, Allocate throws std::bad_alloc and the pool is as it was.
#include <cstddef>
#include <new>

namespace host::pool {

inline constexpr std::size_t kBlockBytes = std::size_t(2) << 20;
inline constexpr std::size_t kLargestPooled = std::size_t(16) << 10;
inline constexpr std::size_t kOwnMappingFrom = std::size_t(1) << 20;
inline constexpr std::size_t kPreparedFrom = 4 * kBlockBytes;
inline constexpr std::size_t kKeptBytes = std::size_t(1) << 30;

// Room for `size` bytes, aligned on 16, and giving it back with the same size.
void* Allocate(std::size_t size);
void Release(void* p, std::size_t size) noexcept;
// Prepares [p, p + bytes) before it is first written whole: the whole 2 MiB pages inside as huge pages (when
// there are any), and the whole 4 KiB pages inside populated in one call, which costs a fraction of a fault on
// each page's first touch. Advice only: what the process already holds keeps its contents, and a refusal
// changes nothing.
void Prepare(void* p, std::size_t bytes);
// The bytes of the blocks and own mappings the pool holds now (in use or kept).
std::size_t HeldBytes();
// Gives back every block none of whose objects is in use.
void Trim() noexcept;

// An allocator over the pool (std::allocate_shared, containers).
template <class T>
struct Allocator {
    static_assert(alignof(T) <= 16);
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / 2 / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { Release(p, n * sizeof(T)); }
    template <class U>
    friend bool operator==(const Allocator&, const Allocator<U>&) noexcept
    {
        return true;
    }
};

}  // namespace host::pool
