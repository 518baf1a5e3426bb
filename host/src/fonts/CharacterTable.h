#pragma once
// A word kept per character, for every character Unicode has, read without a lock: what is learnt of a character
// once (its shaping alone, the face chosen for it) and then asked for every time the character is set.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace host::fonts {

// Pages of characters are made as their first character is kept, under a directory made when the first one is:
// a table that keeps nothing costs one pointer. Find and Keep may be called at any time, from any thread: Find sees
// either nothing or a word kept whole, with all that was written before it was kept (a word may point at what its
// owner made for it); of two Keeps of one character at once, either word stays. Clear, called under its owner's
// lock, forgets every word; the room they took is given back only with the table, since a Find or Keep under way
// may still be reading it.
class CharacterTable {
public:
    CharacterTable() = default;
    CharacterTable(const CharacterTable&) = delete;
    CharacterTable& operator=(const CharacterTable&) = delete;
    ~CharacterTable()
    {
        Free(fDirectory.load(std::memory_order_acquire));
        while (Directory* retired = fRetired) {
            fRetired = retired->retired;
            Free(retired);
        }
    }

    // The word kept for the character; 0 when none is.
    std::uint64_t Find(char32_t c) const
    {
        if (c > kLast) return 0;
        const Directory* directory = fDirectory.load(std::memory_order_acquire);
        const std::atomic<std::uint64_t>* page = directory ? directory->pages[c >> kPageBits].load(std::memory_order_acquire) : nullptr;
        return page ? page[c & kPageMask].load(std::memory_order_acquire) : 0;
    }
    // Keeps a word (not 0) for the character, in place of any kept before.
    void Keep(char32_t c, std::uint64_t word)
    {
        if (c > kLast) return;
        Directory* directory = fDirectory.load(std::memory_order_acquire);
        if (!directory) {
            // Of two made at once, the one stored first is taken.
            auto* made = new Directory;
            if (fDirectory.compare_exchange_strong(directory, made, std::memory_order_acq_rel, std::memory_order_acquire)) directory = made;
            else delete made;
        }
        std::atomic<std::atomic<std::uint64_t>*>& pageOf = directory->pages[c >> kPageBits];
        std::atomic<std::uint64_t>* page = pageOf.load(std::memory_order_acquire);
        if (!page) {
            auto* made = new std::atomic<std::uint64_t>[kPageSize]();
            if (pageOf.compare_exchange_strong(page, made, std::memory_order_acq_rel, std::memory_order_acquire)) page = made;
            else delete[] made;
        }
        page[c & kPageMask].store(word, std::memory_order_release);
    }

    // Forgets every word kept. Called under its owner's lock.
    void Clear()
    {
        if (Directory* directory = fDirectory.exchange(nullptr, std::memory_order_acq_rel)) {
            directory->retired = fRetired;
            fRetired = directory;
        }
    }

private:
    static constexpr char32_t kLast = 0x10FFFF;
    static constexpr unsigned kPageBits = 10;
    static constexpr std::size_t kPageSize = std::size_t(1) << kPageBits;
    static constexpr char32_t kPageMask = kPageSize - 1;
    struct Directory {
        std::array<std::atomic<std::atomic<std::uint64_t>*>, (kLast >> kPageBits) + 1> pages{};
        Directory* retired = nullptr;  // the one cleared before it
    };
    static void Free(Directory* directory)
    {
        if (!directory) return;
        for (auto& page : directory->pages) delete[] page.load(std::memory_order_relaxed);
        delete directory;
    }
    std::atomic<Directory*> fDirectory{nullptr};
    Directory* fRetired = nullptr;  // those cleared, the last first
};

}  // namespace host::fonts
