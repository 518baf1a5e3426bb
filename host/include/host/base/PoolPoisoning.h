#pragma once
// What a memory pool tells AddressSanitizer and its leak checker, for memory the pool holds itself (blocks
// mapped from the system, objects kept for reuse): which bytes are free (poisoned: any access is reported)
// and which blocks hold pointers to heap objects (root regions: scanned for what they point to). Outside a
// sanitizer build these do nothing and cost nothing.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define HOST_POOL_POISONING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOST_POOL_POISONING 1
#endif
#endif

#ifdef HOST_POOL_POISONING
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>

#include <cstdio>
#include <cstdlib>
#endif

namespace host::pool {

#ifdef HOST_POOL_POISONING
inline constexpr bool kPoisoning = true;
// The poisoned gap a pool leaves after each object or piece of storage, so that a write past its end is reported.
inline constexpr std::size_t kPoisonedGap = 16;
inline void Poison(const void* p, std::size_t bytes) { ASAN_POISON_MEMORY_REGION(p, bytes); }
inline void Unpoison(const void* p, std::size_t bytes) { ASAN_UNPOISON_MEMORY_REGION(p, bytes); }
// Whether [p, p + bytes) is all poisoned.
inline bool Poisoned(const void* p, std::size_t bytes)
{
    const char* c = static_cast<const char*>(p);
    for (std::size_t i = 0; i < bytes; ++i)
        if (!__asan_address_is_poisoned(c + i)) return false;
    return true;
}
inline void AddRootRegion(const void* p, std::size_t bytes) { __lsan_register_root_region(p, bytes); }
inline void RemoveRootRegion(const void* p, std::size_t bytes) { __lsan_unregister_root_region(p, bytes); }
// Stops the program when the memory at `p`, about to be given back, is free already (poisoned: it was given back
// before), with a report of where, as the sanitizer reports a double free of the heap's: queued again, it would
// later serve two objects at once.
inline void CheckNotReleased(const void* p, std::size_t bytes, const char* pool)
{
    if (!__asan_address_is_poisoned(p)) return;
    std::fprintf(stderr, "ERROR: %s: attempting double release of %zu bytes at %p\n", pool, bytes, p);
    __sanitizer_print_stack_trace();
    std::abort();
}
#else
inline constexpr bool kPoisoning = false;
inline constexpr std::size_t kPoisonedGap = 0;
inline void Poison(const void*, std::size_t) {}
inline void Unpoison(const void*, std::size_t) {}
inline bool Poisoned(const void*, std::size_t) { return false; }
inline void AddRootRegion(const void*, std::size_t) {}
inline void RemoveRootRegion(const void*, std::size_t) {}
inline void CheckNotReleased(const void*, std::size_t, const char*) {}
#endif

}  // namespace host::pool
