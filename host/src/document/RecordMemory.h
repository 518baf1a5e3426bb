#pragma once
// Memory for records, which tools make by the hundred thousand (a page item per tile, per cell, per glyph), and
// for the nodes of the persistent lists that hold them and their text:
// taken from the system in 2 MiB blocks mapped whole (as one huge page where the system gives them), so that
// a new record does not fault its memory in page by page, and kept for new records when records go. A block
// none of whose objects is in use goes back to the system (one per size is kept for the next records), so
// that closing a document gives its memory back. One pool for the process: an object may be given back on
// any thread. Under AddressSanitizer the pool is the same, and what it holds free is poisoned (with a poisoned
// gap after every object), so that a use after free or past an object's end is reported.
#include <cstddef>
#include <memory>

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
}  // namespace record_memory

// An allocator for std::allocate_shared of records: single objects come from the blocks.
template <class T>
struct RecordAllocator {
    using value_type = T;
    RecordAllocator() = default;
    template <class U>
    RecordAllocator(const RecordAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        if (n != 1) return std::allocator<T>().allocate(n);
        return static_cast<T*>(record_memory::Allocate(sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n != 1) {
            std::allocator<T>().deallocate(p, n);
            return;
        }
        record_memory::Release(p, sizeof(T));
    }
    template <class U>
    friend bool operator==(const RecordAllocator&, const RecordAllocator<U>&) noexcept
    {
        return true;
    }
};

}  // namespace host::doc
