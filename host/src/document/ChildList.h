#pragma once
// The ordered children of a record, and the other lists of UIDs a record holds (a story's frames and tables).
// Few entries are a plain vector; past kSmall they move into a persistent sequence, so that copying the record
// (every command that changes it copies it once while a kept state shares it) costs O(1) and adding, inserting
// or removing one entry O(log n) however many the list holds.
#include <algorithm>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "host/base/UIDRef.h"
#include "Persistent.h"

namespace host::doc {

// A few UIDs in one block of their own (its size and room at its head) held by one pointer: every record holds three
// lists of UIDs, most of them empty or short, so that a list costs a pointer where it holds nothing.
class SmallUids {
public:
    SmallUids() = default;
    SmallUids(const SmallUids& other) { Assign(other.data(), other.size()); }
    SmallUids(SmallUids&& other) noexcept : fBlock(std::exchange(other.fBlock, nullptr)) {}
    SmallUids& operator=(const SmallUids& other)
    {
        if (this != &other) Assign(other.data(), other.size());
        return *this;
    }
    SmallUids& operator=(SmallUids&& other) noexcept
    {
        if (this != &other) {
            Free(fBlock);
            fBlock = std::exchange(other.fBlock, nullptr);
        }
        return *this;
    }
    ~SmallUids() { Free(fBlock); }

    SmallUids(const std::vector<UID>& items) { Assign(items.data(), items.size()); }
    SmallUids& operator=(const std::vector<UID>& items)
    {
        Assign(items.data(), items.size());
        return *this;
    }

    std::size_t size() const { return fBlock ? fBlock->size : 0; }
    bool empty() const { return size() == 0; }
    const UID* data() const { return fBlock ? Items(fBlock) : nullptr; }
    const UID* begin() const { return data(); }
    const UID* end() const { return data() + size(); }
    UID operator[](std::size_t i) const { return Items(fBlock)[i]; }
    void push_back(UID item) { Replace(size(), 0, &item, 1); }
    friend bool operator==(const SmallUids& a, const SmallUids& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }
    // [at, at + erase) gives way to items[0, n) (which may be the list's own).
    void Replace(std::size_t at, std::size_t erase, const UID* items, std::size_t n)
    {
        const std::size_t old = size(), now = old - erase + n;
        if (now == 0) {
            clear();
            return;
        }
        UID* own = fBlock ? Items(fBlock) : nullptr;
        const bool inside = own && items >= own && items < own + old;
        if (fBlock && now <= fBlock->room && !inside) {
            std::memmove(own + at + n, own + at + erase, (old - at - erase) * sizeof(UID));
            std::copy_n(items, n, own + at);
            fBlock->size = static_cast<uint32_t>(now);
            return;
        }
        Block* block = Make(std::max(now, std::min<std::size_t>(2 * old, now + old)));
        UID* to = Items(block);
        std::copy_n(own, at, to);
        std::copy_n(items, n, to + at);
        std::copy_n(own + at + erase, old - at - erase, to + at + n);
        block->size = static_cast<uint32_t>(now);
        Free(std::exchange(fBlock, block));
    }
    void Assign(const UID* items, std::size_t n) { Replace(0, size(), items, n); }
    void clear() { Free(std::exchange(fBlock, nullptr)); }

private:
    struct Block {
        uint32_t size;
        uint32_t room;
    };
    static UID* Items(Block* block) { return reinterpret_cast<UID*>(block + 1); }
    static const UID* Items(const Block* block) { return reinterpret_cast<const UID*>(block + 1); }
    static Block* Make(std::size_t room)
    {
        auto* block = static_cast<Block*>(::operator new(sizeof(Block) + room * sizeof(UID)));
        block->size = 0;
        block->room = static_cast<uint32_t>(room);
        return block;
    }
    static void Free(Block* block)
    {
        ::operator delete(block);
    }
    Block* fBlock = nullptr;
};
static_assert(sizeof(UID) == 4 && alignof(UID) <= alignof(uint32_t));

// A set of UIDs gathered at once (the children a many-child erase removes, the records a command changed): one bit
// each over their range where that range is dense enough (many siblings or records made one after another), sorted
// for a binary search otherwise.
class UIDSet {
public:
    explicit UIDSet(std::span<const UID> uids)
    {
        if (uids.empty()) return;
        const auto [low, high] = std::minmax_element(uids.begin(), uids.end());
        fLow = low->Get();
        const std::size_t range = std::size_t(high->Get()) - fLow + 1;
        if (range / 64 <= uids.size() * 4) {
            fBits.resize(range / 64 + 1);
            for (UID uid : uids) {
                const std::size_t at = uid.Get() - fLow;
                fBits[at / 64] |= uint64_t(1) << (at % 64);
            }
        } else {
            fSorted.assign(uids.begin(), uids.end());
            std::sort(fSorted.begin(), fSorted.end());
            fSorted.erase(std::unique(fSorted.begin(), fSorted.end()), fSorted.end());
        }
    }
    bool Holds(UID uid) const
    {
        if (fBits.empty()) return std::binary_search(fSorted.begin(), fSorted.end(), uid);
        const uint32_t raw = uid.Get();
        if (raw < fLow) return false;
        const std::size_t at = raw - fLow;
        return at / 64 < fBits.size() && (fBits[at / 64] >> (at % 64) & 1) != 0;
    }
    // Each UID of the set once, in order.
    std::vector<UID> Sorted() const
    {
        if (fBits.empty()) return fSorted;
        std::vector<UID> uids;
        for (std::size_t word = 0; word < fBits.size(); ++word) {
            for (uint64_t bits = fBits[word]; bits != 0; bits &= bits - 1) {
                uids.emplace_back(static_cast<uint32_t>(fLow + word * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
            }
        }
        return uids;
    }

private:
    uint32_t fLow = 0;
    std::vector<uint64_t> fBits;
    std::vector<UID> fSorted;
};

class ChildList {
public:
    static constexpr std::size_t kSmall = 32;

    ChildList() = default;
    ChildList(std::initializer_list<UID> items) { Assign(items.begin(), items.size()); }
    explicit ChildList(const std::vector<UID>& items) { Assign(items.data(), items.size()); }
    ChildList& operator=(const std::vector<UID>& items)
    {
        Assign(items.data(), items.size());
        return *this;
    }
    ChildList& operator=(std::initializer_list<UID> items)
    {
        Assign(items.begin(), items.size());
        return *this;
    }
    operator std::vector<UID>() const { return ToVector(); }
    std::vector<UID> ToVector() const { return Large() ? fSeq.ToVector() : std::vector<UID>(fSmall.data(), fSmall.data() + fSmall.size()); }

    std::size_t size() const { return Large() ? fSeq.size() : fSmall.size(); }
    bool empty() const { return size() == 0; }
    UID operator[](std::size_t i) const { return Large() ? fSeq[i] : fSmall[i]; }
    UID front() const { return (*this)[0]; }
    UID back() const { return (*this)[size() - 1]; }

    // The contiguous stretch holding child i: its items, their count and the index of the first.
    struct Span {
        const UID* items = nullptr;
        std::size_t size = 0;
        std::size_t start = 0;
    };
    Span SpanAt(std::size_t i) const
    {
        if (!Large()) return {fSmall.data(), fSmall.size(), 0};
        const auto chunk = fSeq.Find(i);
        return {chunk.items, chunk.size, chunk.start};
    }

    void push_back(UID child) { Insert(size(), child); }
    void Insert(std::size_t at, UID child)
    {
        if (Large()) {
            fSeq.Insert(at, child);
            return;
        }
        fSmall.Replace(at, 0, &child, 1);
        if (fSmall.size() > kSmall) Grow();
    }
    // Replaces entries [at, at + erase) by items[0, n).
    void Replace(std::size_t at, std::size_t erase, const UID* items, std::size_t n)
    {
        if (Large()) {
            fSeq.Replace(at, erase, items, n);
            return;
        }
        fSmall.Replace(at, erase, items, n);
        if (fSmall.size() > kSmall) Grow();
    }
    void EraseAt(std::size_t at)
    {
        if (Large()) fSeq.Erase(at, 1);
        else fSmall.Replace(at, 1, nullptr, 0);
    }
    // Removes every occurrence of `child`; the number removed. For many children, Erase(span) below.
    std::size_t Erase(UID child)
    {
        std::size_t removed = 0;
        for (std::ptrdiff_t at = IndexOf(child); at >= 0; at = IndexOf(child, static_cast<std::size_t>(at))) {
            EraseAt(static_cast<std::size_t>(at));
            ++removed;
        }
        return removed;
    }
    // Removes every occurrence of each of `children` in one pass over the list (erasing them one by one would
    // pass over it once per child); the number removed. The list is left as it was when none is there.
    std::size_t Erase(std::span<const UID> children)
    {
        if (children.empty() || empty()) return 0;
        if (children.size() == 1) return Erase(children.front());
        const UIDSet gone(children);
        std::vector<UID> kept;
        kept.reserve(size());
        const auto keep = [&](const UID* items, std::size_t n) {
            for (std::size_t k = 0; k < n; ++k) {
                if (!gone.Holds(items[k])) kept.push_back(items[k]);
            }
        };
        if (Large()) fSeq.ForEachChunk(keep);
        else keep(fSmall.data(), fSmall.size());
        const std::size_t removed = size() - kept.size();
        if (removed > 0) Assign(kept.data(), kept.size());
        return removed;
    }
    void clear()
    {
        fSmall.clear();
        fSeq.clear();
    }
    // The index of the first `child` at or after `from`, or -1.
    std::ptrdiff_t IndexOf(UID child, std::size_t from = 0) const
    {
        std::ptrdiff_t found = -1;
        const auto scan = [&](const UID* items, std::size_t n, std::size_t start) {
            for (std::size_t k = 0; k < n && found < 0; ++k) {
                if (items[k] == child) found = static_cast<std::ptrdiff_t>(start + k);
            }
        };
        if (!Large()) {
            if (from < fSmall.size()) scan(fSmall.data() + from, fSmall.size() - from, from);
            return found;
        }
        std::size_t start = from;
        fSeq.ForEachChunk(from, fSeq.size(), [&](const UID* items, std::size_t n) {
            if (found < 0) scan(items, n, start);
            start += n;
        });
        return found;
    }

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = UID;
        using difference_type = std::ptrdiff_t;
        using pointer = const UID*;
        using reference = const UID&;
        const_iterator() = default;
        const_iterator(const ChildList* list, std::size_t i) : fList(list), fIndex(i) {}
        reference operator*() const
        {
            if (fIndex < fSpan.start || fIndex >= fSpan.start + fSpan.size) fSpan = fList->SpanAt(fIndex);
            return fSpan.items[fIndex - fSpan.start];
        }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return *(*this + n); }
        const_iterator& operator++()
        {
            ++fIndex;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++fIndex;
            return old;
        }
        const_iterator& operator--()
        {
            --fIndex;
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator old = *this;
            --fIndex;
            return old;
        }
        const_iterator& operator+=(difference_type n)
        {
            fIndex = static_cast<std::size_t>(static_cast<difference_type>(fIndex) + n);
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b)
        {
            return static_cast<difference_type>(a.fIndex) - static_cast<difference_type>(b.fIndex);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.fIndex == b.fIndex; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.fIndex <=> b.fIndex; }
        std::size_t Index() const { return fIndex; }

    private:
        const ChildList* fList = nullptr;
        std::size_t fIndex = 0;
        mutable Span fSpan;
    };
    using iterator = const_iterator;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    // Inserts before `at` (end(): appends).
    void insert(const_iterator at, UID child) { Insert(at.Index(), child); }

    friend bool operator==(const ChildList& a, const ChildList& b)
    {
        if (a.Large() && b.Large()) return a.fSeq == b.fSeq;
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i]) return false;
        }
        return true;
    }

private:
    void Assign(const UID* items, std::size_t n)
    {
        clear();
        if (n > kSmall) {
            fSeq = PersistentSeq<UID>(items, n);
        } else {
            fSmall.Assign(items, n);
        }
    }
    void Grow()
    {
        fSeq = PersistentSeq<UID>(fSmall.data(), fSmall.size());
        fSmall.clear();
    }

    // The large form holds its entries in fSeq (fSmall empty), the small one in fSmall (fSeq empty): a large list
    // emptied is a small one.
    bool Large() const { return !fSeq.empty(); }
    SmallUids fSmall;
    PersistentSeq<UID> fSeq;
};

}  // namespace host::doc
