#pragma once
// Memory for tile outlines and the lists that hold them. A tiling makes its outlines by the hundred
// thousand and hands them out together, and memory fresh from the system costs a page fault per 4 KiB on
// first touch. So the storage comes from the system in 2 MiB blocks, each mapped and populated in one call
// (as one huge page where the system gives them):
// - storage of less than kOwnMappingFrom bytes (half a block, when a run asks for smaller blocks) is cut
//   from the calling thread's current block of its use,
//   one piece after the other (storage given back is not cut again); outlines and their lists (what a run
//   returns) and a run's working arrays have blocks of their own, so that a run's working memory goes
//   back whole when the run ends;
//   a block is given back when the last storage cut from it is freed and no thread cuts from it any more
//   (so one long-lived outline keeps its whole block);
// - storage of kOwnMappingFrom bytes or more (a long list of outlines; half a block in a run of smaller
//   blocks) is mapped on its own on a 2 MiB boundary, rounded up to whole pages (its whole 2 MiB blocks
//   as huge pages), and given back when freed;
// - a run that knows about how much it will hold asks for blocks sized to it (WorkingRun), from 128 KiB
//   to 2 MiB, each on a 2 MiB boundary all the same, so that a small run does not hold mostly empty
//   2 MiB blocks;
// - up to 8 MiB of what is given back is kept for reuse by a later request of the same size, the rest goes
//   back to the system;
// - under AddressSanitizer the blocks are the same, laid out the same, and what is not in use (storage freed,
//   the rest of a block, regions kept for reuse) is poisoned, so that a use after free is reported.
#include <cstddef>
#include <new>

namespace penrose {

namespace tile_memory {
inline constexpr std::size_t kOwnMappingFrom = std::size_t(1) << 20;

enum class Use { Output, Working };

// Room for `bytes` bytes (more than zero), aligned on 16; Release takes the same size back.
void* Allocate(std::size_t bytes, Use use);
void Release(void* p, std::size_t bytes) noexcept;
// The calling thread stops cutting from its current blocks: each goes back once the storage cut from it is
// freed (at once when there is none), and the thread's next storage comes from a fresh block.
void LetGoOfCurrentBlocks() noexcept;
// The same for the calling thread's current block of one use only.
void LetGoOfCurrentBlock(Use use) noexcept;
// The size of the blocks for a run that holds about `expectedBytes` at most: the largest of 128 KiB, 256 KiB,
// ... 2 MiB of which kBlocksPerRun fit in that, so that the room left in a run's last blocks is a small
// part of what it holds. All of a run's blocks have the one size, so that the blocks its working memory
// gives back during the run are taken again by its output, not mapped afresh.
inline constexpr std::size_t kBlocksPerRun = 8;
std::size_t BlockBytesFor(std::size_t expectedBytes);
// A run's storage: while it lasts, the calling thread maps blocks of the size BlockBytesFor gives for what
// the run expects to hold (output and working memory together; 0 keeps the size as it is), and storage of
// half such a block or more on its own. When the run ends, the thread lets go of its current working block,
// so that the run's working memory goes back whole once freed, not when the thread next needs a block.
// A run that also knows about how much output storage it cuts (expectedOutputBytes, its outlines' points)
// maps each output block to hold no more than the output it still expects (at least the storage asked for),
// so that its last output block is not left mostly empty. Output beyond what it expected comes in blocks
// of the run's size.
class WorkingRun {
public:
    explicit WorkingRun(std::size_t expectedBytes = 0, std::size_t expectedOutputBytes = 0);
    WorkingRun(const WorkingRun&) = delete;
    WorkingRun& operator=(const WorkingRun&) = delete;
    ~WorkingRun();

private:
    std::size_t outerBlockBytes_;
    bool outerOutputExpected_;
    std::size_t outerOutputLeft_;
};
// Lets go of the calling thread's current blocks and gives the kept memory back to the system.
void Trim() noexcept;
// The bytes of all blocks and own mappings in use now, over all threads (kept memory not counted).
std::size_t MappedBytes();
// The most that MappedBytes has been since the last ResetPeakMappedBytes (or the start).
std::size_t PeakMappedBytes();
void ResetPeakMappedBytes();
}  // namespace tile_memory

template <class T, tile_memory::Use kUse = tile_memory::Use::Output>
struct TileAllocator {
    static_assert(alignof(T) <= 16);
    using value_type = T;

    TileAllocator() = default;
    template <class U>
    TileAllocator(const TileAllocator<U, kUse>&) noexcept
    {
    }
    template <class U>
    struct rebind {
        using other = TileAllocator<U, kUse>;
    };

    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / 2 / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(tile_memory::Allocate(n * sizeof(T), kUse));
    }
    void deallocate(T* p, std::size_t n) noexcept { tile_memory::Release(p, n * sizeof(T)); }

    template <class U>
    friend bool operator==(const TileAllocator&, const TileAllocator<U, kUse>&) noexcept
    {
        return true;
    }
};

}  // namespace penrose
