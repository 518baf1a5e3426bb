#pragma once
// What the persistent containers are built of: their nodes' memory, the reference to a node, and the element
// types whose leaves are listed while they live or keep their lineage.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#include "host/base/PoolMemory.h"

namespace host::doc {

namespace persistent_detail {

// The memory of the nodes: taken with the records' from 2 MiB blocks (a new tree of a long text does not fault
// its memory in page by page) and kept for new nodes when nodes go. A container takes another source of the
// same shape (static `Allocate(size)` and `Release(p, size)`) as its last template argument.
struct RecordNodes {
    static void* Allocate(std::size_t size) { return pool::Allocate(size); }
    static void Release(void* p, std::size_t size) noexcept { pool::Release(p, size); }
};

// Ends a node of a tree whose nodes are a `Leaf` or an `Inner` (told apart by `leaf`) and gives its memory back
// to `Memory`.
template <class Leaf, class Inner, class Memory, class Node>
void DestroyNode(Node* node)
{
    if (node->leaf) {
        auto* leaf = static_cast<Leaf*>(node);
        leaf->~Leaf();
        Memory::Release(leaf, sizeof(Leaf));
    } else {
        auto* inner = static_cast<Inner*>(node);
        inner->~Inner();
        Memory::Release(inner, sizeof(Inner));
    }
}

// Starts fetching the cache line of `p` without waiting for it. Kept by the compiler, unlike a plain prefetch
// at the end of a way read only to find what to fetch (a loop without effects may be dropped whole).
inline void FetchLine(const void* p)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p);
    asm volatile("" : : "r"(p));
#endif
}

// Copies n elements that do not overlap: the few an edit writes (up to four) one by one, where a call of memcpy
// would cost more than the copy; more with memcpy.
template <class T>
[[gnu::always_inline]] inline void CopyElements(T* to, const T* from, std::size_t n)
{
    switch (n) {
        case 4: to[3] = from[3]; [[fallthrough]];
        case 3: to[2] = from[2]; [[fallthrough]];
        case 2: to[1] = from[1]; [[fallthrough]];
        case 1: to[0] = from[0]; [[fallthrough]];
        case 0: return;
        default: std::memcpy(static_cast<void*>(to), static_cast<const void*>(from), n * sizeof(T));
    }
}

// Constructs a `N` in memory from `Memory`, which goes back if the constructor throws.
template <class N, class Memory>
N* NewNode()
{
    void* p = Memory::Allocate(sizeof(N));
    try {
        return new (p) N();
    } catch (...) {
        Memory::Release(p, sizeof(N));
        throw;
    }
}

}  // namespace persistent_detail

// An intrusive reference to a node with a `refs` count and a static `Destroy(N*)`.
template <class N>
class NodeRef {
public:
    NodeRef() = default;
    explicit NodeRef(N* node) : fNode(node)
    {
        if (fNode) ++fNode->refs;
    }
    NodeRef(const NodeRef& other) : fNode(other.fNode)
    {
        if (fNode) ++fNode->refs;
    }
    NodeRef(NodeRef&& other) noexcept : fNode(other.fNode) { other.fNode = nullptr; }
    NodeRef& operator=(const NodeRef& other)
    {
        if (other.fNode) ++other.fNode->refs;
        Drop(std::exchange(fNode, other.fNode));
        return *this;
    }
    NodeRef& operator=(NodeRef&& other) noexcept
    {
        if (this != &other) Drop(std::exchange(fNode, std::exchange(other.fNode, nullptr)));
        return *this;
    }
    ~NodeRef() { Drop(fNode); }
    N* get() const { return fNode; }
    N* operator->() const { return fNode; }
    N& operator*() const { return *fNode; }
    explicit operator bool() const { return fNode != nullptr; }
    bool Shared() const { return fNode && fNode->refs > 1; }
    friend bool operator==(const NodeRef& a, const NodeRef& b) { return a.fNode == b.fNode; }

private:
    static void Drop(N* node)
    {
        if (node && --node->refs == 0) N::Destroy(node);
    }
    N* fNode = nullptr;
};

// A measure that counts nothing beyond the elements.
template <class T>
struct NoMeasure {
    static NoMeasure Of(const T&) { return {}; }
    friend NoMeasure operator+(NoMeasure, NoMeasure) { return {}; }
    friend bool operator==(NoMeasure, NoMeasure) = default;
};

namespace persistent_detail {
// The live leaves of the sequences of one listed element type.
struct LeafList {
    std::mutex lock;
    void* first = nullptr;
};
}  // namespace persistent_detail

// Element types whose sequences' leaves are listed while they live (see PersistentSeq::ForEachLiveLeaf): types
// that refer to values kept elsewhere (interned), so that what every live sequence of the type holds can be
// read without knowing who holds the sequences (documents, kept states, buffers, commands waiting to run). A
// listed type specialises this with `kListed = true` and `static persistent_detail::LeafList& Leaves()`,
// defined in one library, so that every module (a test, a plug-in) lists its leaves in the same list.
template <class T>
struct LeafListing {
    static constexpr bool kListed = false;
};

namespace persistent_detail {
// Ids for the contents of leaves are below this.
inline constexpr uint64_t kLeafVersions = uint64_t(1) << 48;

// `n` ids for the contents of leaves, unique in the process, from the one returned on; 0 (none) once there are
// no more.
uint64_t TakeLeafVersions(uint64_t n);

// An id for a leaf's contents, never given before (taken from the process's ids a batch at a time), or 0 (none)
// once there are no more.
inline uint64_t NewLeafVersion()
{
    constexpr uint64_t kBatch = 4096;
    // Read at every write of a text leaf: the initial-exec model makes each read one load from the thread's own
    // block, where the library's default model calls the dynamic linker for it (16 bytes of the static block
    // kept for libraries, also in one loaded later).
    [[gnu::tls_model("initial-exec")]] thread_local uint64_t next = 0, end = 0;
    if (next == end) {
        next = TakeLeafVersions(kBatch);
        end = next == 0 ? 0 : next + kBatch;
        if (next == 0) return 0;
    }
    return next++;
}
}  // namespace persistent_detail

// Element types whose sequences' leaves know the leaf they were copied from and where they were written since,
// so that a sequence compared with one it was made from by edits in place reads only what the edits wrote (see
// ForEachDifference): the characters of a text, which the history compares with the text after each change.
template <class T>
struct LeafLineage {
    static constexpr bool kKept = false;
};
template <>
struct LeafLineage<char32_t> {
    static constexpr bool kKept = true;
};

// Element types whose sequences remember where their last edit in place was made (see PersistentSeq::FindKey), so
// that the next look-up by `Key` that lands in the same leaf is not walked down from the root again: runs, which
// tools set character after character. A type that keeps it specialises this with `kKept = true` and the key.
template <class T>
struct LeafFinger {
    static constexpr bool kKept = false;
    using Key = void;
};

}  // namespace host::doc
