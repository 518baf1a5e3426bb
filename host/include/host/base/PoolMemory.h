#pragma once
// The process's pool: memory for what is made by the hundred thousand (records and the nodes of the persistent
// lists that hold them; tile outlines, their lists and a tiling's working arrays). All of it is taken from the
// system in regions on 2 MiB boundaries, under one policy:
// - a region is prepared by Prepare (as huge pages where whole ones fit, populated in one call) when it is
//   mapped, so that a big run does not fault its memory in page by page: at once when it is to be written whole
//   (cut storage, an object of its own), a block of objects by size once the pool holds kPreparedFrom bytes,
//   so that a small document holds no more than it touches;
// - a region given back is kept for the next one of its size (up to kKeptBytes over all sizes, the oldest going
//   back to the system first), so that the memory of what went (a tiling undone and dropped) serves the next
//   without being cleared by the system again; Trim gives back everything kept but what it is asked to carry
//   (closing a document carries a few blocks for the next, once).
// Two ways of cutting objects from the regions:
// - Allocate: objects of up to kLargestPooled bytes by size, one size to a 2 MiB block, a freed object's room
//   serving the next of its size; a block none of whose objects is in use stays with its size while it is the
//   only one so. Larger objects come from operator new, and those of kOwnMappingFrom bytes or more have a
//   region of their own.
// - Cut: storage one piece after the other from the calling thread's current block of its use (Use), for what
//   a run makes together and hands out together; a block goes back when the last storage cut from it is freed
//   and no thread cuts from it any more. Storage of half a block or more has a region of its own. A run that
//   knows about how much it holds asks for smaller blocks (CuttingRun).
// Memory may be given back on any thread. Under AddressSanitizer the pool is the same but for four things, so
// that it reports what plain allocation would: only the bytes asked for are usable (not the rounding up to 16);
// a poisoned gap follows every object and every piece of cut storage; an object given back waits in a bounded
// quarantine (the last 4,096 objects or 1 MiB given back; emptied by Trim, or when the system refuses a block)
// before its room serves another; and giving back an object or a piece of storage that is free already stops
// the program with a report (it would otherwise serve two objects at once later). What the pool holds free is
// poisoned, so that a use after free or past an object's end is reported. When the system refuses memory, Allocate and Cut throw std::bad_alloc and the pool
// is as it was.
#include <cstddef>
#include <new>

namespace host::pool {

inline constexpr std::size_t kBlockBytes = std::size_t(2) << 20;
inline constexpr std::size_t kLargestPooled = std::size_t(16) << 10;
inline constexpr std::size_t kOwnMappingFrom = std::size_t(1) << 20;
inline constexpr std::size_t kPreparedFrom = 4 * kBlockBytes;
inline constexpr std::size_t kKeptBytes = std::size_t(1) << 30;

// A test's seam: called before every allocation of the pool (Allocate, Cut) while set; it may throw
// std::bad_alloc to refuse it, as the system would, and the pool is then as it was. Null (none) but in tests.
using AllocationHook = void (*)();
void SetAllocationHook(AllocationHook hook) noexcept;

// Room for `size` bytes, aligned on 16, and giving it back with the same size.
void* Allocate(std::size_t size);
void Release(void* p, std::size_t size) noexcept;

// What cut storage is for: what a run hands out, or its working memory, each from blocks of its own so that the
// working memory goes back whole when the run ends.
enum class Use { Output, Working };
// Storage of `bytes` (more than zero), aligned on 16; Uncut takes the same size back.
void* Cut(std::size_t bytes, Use use);
void Uncut(void* p, std::size_t bytes) noexcept;
// The calling thread stops cutting from its current block of `use` (of both uses): each goes back once the
// storage cut from it is freed (at once when there is none), and the thread's next storage comes from a fresh
// block.
void LetGoOfCurrentBlock(Use use) noexcept;
void LetGoOfCurrentBlocks() noexcept;
// The size of the blocks for a run that holds about `expectedBytes` at most: the largest of 128 KiB, 256 KiB,
// ... 2 MiB of which kBlocksPerRun fit in that, so that the room left in a run's last blocks is a small part
// of what it holds. All of a run's blocks have the one size, so that the blocks its working memory gives back
// during the run are taken again by its output.
inline constexpr std::size_t kBlocksPerRun = 8;
std::size_t BlockBytesFor(std::size_t expectedBytes);
// A run's storage: while it lasts, the calling thread cuts from blocks of the size BlockBytesFor gives for what
// the run expects to hold (output and working memory together; 0 keeps the size as it is). When it ends, the
// thread lets go of its current working block. A run that also knows about how much output it cuts
// (expectedOutputBytes) takes each output block no larger than the output it still expects (at least the
// storage asked for), so that its last output block is not left mostly empty.
class CuttingRun {
public:
    explicit CuttingRun(std::size_t expectedBytes = 0, std::size_t expectedOutputBytes = 0);
    CuttingRun(const CuttingRun&) = delete;
    CuttingRun& operator=(const CuttingRun&) = delete;
    ~CuttingRun();

private:
    std::size_t outerBlockBytes_;
    bool outerOutputExpected_;
    std::size_t outerOutputLeft_;
};

// Prepares [p, p + bytes) before it is first written whole: the whole 2 MiB pages inside as huge pages (when
// there are any), and the whole 4 KiB pages inside populated in one call, which costs a fraction of a fault on
// each page's first touch. Advice only: what the process already holds keeps its contents, and a refusal
// changes nothing.
void Prepare(void* p, std::size_t bytes);
// The bytes of the regions the pool holds now: in use, or in use and kept.
std::size_t InUseBytes();
std::size_t HeldBytes();
// The most that InUseBytes has been since the last ResetPeakInUseBytes (or the start).
std::size_t PeakInUseBytes();
void ResetPeakInUseBytes();
// Lets go of the calling thread's current blocks and gives back what is kept (under AddressSanitizer, after
// emptying the quarantine): everything, or all but `carried` bytes of the whole blocks (2 MiB) kept last, which
// serve the next blocks taken as they are, prepared already. A block carried so through one trim goes back at the
// next if nothing took it in between, so that what a trim carries is held idle once at most.
void Trim(std::size_t carried = 0) noexcept;
// What closing a document carries through its trim: about the blocks a document of a few thousand tables takes
// afresh, which the next document would otherwise have the system clear and fault in again (less than the heap
// keeps of its top at its largest trim threshold).
inline constexpr std::size_t kCarriedAcrossClose = std::size_t(32) << 20;

// An allocator of objects by size (std::allocate_shared, containers of records).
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

// An allocator of the pool that takes at least kBytes for one object, so that objects of a few nearby sizes made
// together (a record and its parts) share one size of the pool, and a document holds one block for them, not one
// a size.
template <class T, std::size_t kBytes>
struct AtLeastAllocator {
    static_assert(alignof(T) <= 16);
    using value_type = T;
    template <class U>
    struct rebind {
        using other = AtLeastAllocator<U, kBytes>;
    };
    AtLeastAllocator() = default;
    template <class U>
    AtLeastAllocator(const AtLeastAllocator<U, kBytes>&) noexcept
    {
    }
    static std::size_t Bytes(std::size_t n) { return n * sizeof(T) < kBytes ? kBytes : n * sizeof(T); }
    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / 2 / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(Allocate(Bytes(n)));
    }
    void deallocate(T* p, std::size_t n) noexcept { Release(p, Bytes(n)); }
    template <class U>
    friend bool operator==(const AtLeastAllocator&, const AtLeastAllocator<U, kBytes>&) noexcept
    {
        return true;
    }
};

// An allocator of cut storage for one use (the containers of a run).
template <class T, Use kUse = Use::Output>
struct CutAllocator {
    static_assert(alignof(T) <= 16);
    using value_type = T;
    CutAllocator() = default;
    template <class U>
    CutAllocator(const CutAllocator<U, kUse>&) noexcept
    {
    }
    template <class U>
    struct rebind {
        using other = CutAllocator<U, kUse>;
    };
    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / 2 / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(Cut(n * sizeof(T), kUse));
    }
    void deallocate(T* p, std::size_t n) noexcept { Uncut(p, n * sizeof(T)); }
    template <class U>
    friend bool operator==(const CutAllocator&, const CutAllocator<U, kUse>&) noexcept
    {
        return true;
    }
};

}  // namespace host::pool
