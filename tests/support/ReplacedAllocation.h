#pragma once
// Replaces the program's operator new and delete, for a test that counts or refuses allocations: include it in
// one source of a test program built with ENABLE_EXPORTS (so that the libraries' allocations come here too; they
// are built with hidden visibility, and the sized and aligned forms are not declared by <new> in every mode).
// Every allocation is first shown to OnAllocation(), which that source defines and which may throw
// std::bad_alloc to refuse it.
#include <cstddef>
#include <cstdlib>
#include <new>

void OnAllocation();

namespace galley::test {

inline void* ReplacedAllocate(std::size_t size, std::size_t alignment = 0)
{
    OnAllocation();
    if (size == 0) size = 1;
    void* p = alignment > alignof(std::max_align_t) ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                                                     : std::malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace galley::test

#define GALLEY_REPLACED [[gnu::visibility("default")]]
GALLEY_REPLACED void* operator new(std::size_t size) { return galley::test::ReplacedAllocate(size); }
GALLEY_REPLACED void* operator new[](std::size_t size) { return galley::test::ReplacedAllocate(size); }
GALLEY_REPLACED void* operator new(std::size_t size, std::align_val_t a) { return galley::test::ReplacedAllocate(size, static_cast<std::size_t>(a)); }
GALLEY_REPLACED void* operator new[](std::size_t size, std::align_val_t a) { return galley::test::ReplacedAllocate(size, static_cast<std::size_t>(a)); }
GALLEY_REPLACED void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return galley::test::ReplacedAllocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
GALLEY_REPLACED void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
GALLEY_REPLACED void operator delete(void* p) noexcept { std::free(p); }
GALLEY_REPLACED void operator delete[](void* p) noexcept { std::free(p); }
GALLEY_REPLACED void operator delete(void* p, std::size_t) noexcept { std::free(p); }
GALLEY_REPLACED void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
GALLEY_REPLACED void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
GALLEY_REPLACED void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
GALLEY_REPLACED void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
GALLEY_REPLACED void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#undef GALLEY_REPLACED
