#pragma once
// The allocators the pool is measured against, in the benchmark build alone (GALLEY_POOL_PEERS, the `bench`
// preset): an environment variable names the allocator that serves the pool's memory in its stead for the whole
// process (GALLEY_POOL_MEMORY: objects by size; GALLEY_CUT_MEMORY: cut storage), so that one build runs a
// workload through the pool and through each peer, one process after the other. Every other build always runs
// the pool.
//   malloc    operator new / delete (glibc)
//   pmr       one std::pmr::unsynchronized_pool_resource for each variable, over new / delete
//   mimalloc  mi_malloc / mi_free, from the library GALLEY_MIMALLOC names (default libmimalloc.so.2), opened
//             at run time: the pool's memory alone comes from it, every other allocation from glibc.
//   host      the pool's objects by size (Allocate), for its cut storage (GALLEY_CUT_MEMORY only).
//   monotonic one std::pmr::monotonic_buffer_resource over a kept upstream (an unsynchronized_pool_resource,
//             which keeps what it is given back): what is freed is never reused, so it suits cut storage alone
//             (GALLEY_CUT_MEMORY only), and the process holds all it ever cut.
#include <cstddef>

#ifdef GALLEY_POOL_PEERS
#include "host/base/PoolMemory.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <memory_resource>
#include <new>
#include <string_view>
#endif

namespace host::pool {

struct Peer {
    void* (*allocate)(std::size_t bytes);
    void (*release)(void* p, std::size_t bytes);
};

#ifdef GALLEY_POOL_PEERS
namespace peers {
template <int kPool>
std::pmr::unsynchronized_pool_resource& Resource()
{
    static auto* resource = new std::pmr::unsynchronized_pool_resource;  // never destroyed
    return *resource;
}

inline std::pmr::monotonic_buffer_resource& Monotonic()
{
    static auto* upstream = new std::pmr::unsynchronized_pool_resource;               // never destroyed
    static auto* resource = new std::pmr::monotonic_buffer_resource(upstream);  // never destroyed
    return *resource;
}

inline void* (*gMiMalloc)(std::size_t) = nullptr;
inline void (*gMiFree)(void*) = nullptr;

inline void OpenMimalloc()
{
    if (gMiMalloc) return;
    const char* path = std::getenv("GALLEY_MIMALLOC");
    void* library = dlopen(path ? path : "libmimalloc.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library) {
        gMiMalloc = reinterpret_cast<void* (*)(std::size_t)>(dlsym(library, "mi_malloc"));
        gMiFree = reinterpret_cast<void (*)(void*)>(dlsym(library, "mi_free"));
    }
    if (!gMiMalloc || !gMiFree) {
        std::fprintf(stderr, "mimalloc: %s\n", dlerror());
        std::abort();
    }
}
}  // namespace peers

// The peer the environment variable `variable` names, or nullptr for the pool itself. `kPool` tells the
// variables apart (each has a pmr resource of its own).
template <int kPool>
const Peer* PeerFor(const char* variable)
{
    static const Peer* const peer = [variable]() -> const Peer* {
        static const Peer kMalloc{[](std::size_t n) { return ::operator new(n); },
                                  [](void* p, std::size_t) { ::operator delete(p); }};
        static const Peer kPmr{[](std::size_t n) { return peers::Resource<kPool>().allocate(n, 16); },
                               [](void* p, std::size_t n) { peers::Resource<kPool>().deallocate(p, n, 16); }};
        static const Peer kMimalloc{[](std::size_t n) {
                                        void* p = peers::gMiMalloc(n);
                                        if (!p) throw std::bad_alloc();
                                        return p;
                                    },
                                    [](void* p, std::size_t) { peers::gMiFree(p); }};
        static const Peer kHost{[](std::size_t n) { return Allocate(n); },
                                [](void* p, std::size_t n) { Release(p, n); }};
        static const Peer kMonotonic{[](std::size_t n) { return peers::Monotonic().allocate(n, 16); },
                                     [](void* p, std::size_t n) { peers::Monotonic().deallocate(p, n, 16); }};
        const char* value = std::getenv(variable);
        const std::string_view name = value ? value : "";
        if (name == "malloc") return &kMalloc;
        if (name == "pmr") return &kPmr;
        if (name == "host") return &kHost;
        if (name == "monotonic") return &kMonotonic;
        if (name == "mimalloc") {
            peers::OpenMimalloc();
            return &kMimalloc;
        }
        return nullptr;
    }();
    return peer;
}
#else
template <int kPool>
constexpr const Peer* PeerFor(const char*)
{
    return nullptr;
}
#endif

}  // namespace host::pool
