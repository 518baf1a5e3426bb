#pragma once
// Containers keyed by point position. Two points are the same key when PointEqual holds for them (both
// coordinate differences below 1e-8), whichever side of a hash cell's border either lies on: the points
// that one tiling reaches along different paths differ in their last bits, and a key that depended on
// the cell would split them.
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "tools/penrose/PenroseGeometry.h"

namespace penrose {

// Working arrays of a run (the containers' own among them): cut from the pool's blocks, so that they are
// not faulted in page by page, in blocks apart from the outlines a run returns.
template <class T>
using PointArray = std::vector<T, host::pool::CutAllocator<T, host::pool::Use::Working>>;

// A set of points, each stored point numbered in the order of insertion.
class PointSet {
public:
    // Adds the point unless a stored point is PointEqual to it; true when it was added.
    bool insert(const Point& p);
    bool contains(const Point& p) const { return indexOf(p).has_value(); }
    // The stored point equal to p, if any.
    std::optional<Point> find(const Point& p) const;
    void clear();
    std::size_t size() const { return points_.size(); }
    // Room for n points without growing the table.
    void reserve(std::size_t n);

    // The number of the stored point equal to p, if any.
    std::optional<std::uint32_t> indexOf(const Point& p) const;
    // The number of the stored point equal to p, storing p under the next number when there is none.
    std::uint32_t add(const Point& p);
    const PointArray<Point>& points() const { return points_; }

private:
    // An open-addressed table over the grid cells: each used slot holds the number of a stored point and
    // the upper half of its cell's hash. Points of one cell follow each other along the probe sequence.
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t number = kEmpty;
    };
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

    void Place(std::uint64_t cellHash, std::uint32_t number);
    void Grow();
    void Rehash(std::size_t slots);

    PointArray<Slot> slots_;  // a power of two in size, at most half full
    PointArray<Point> points_;
};

// A map from keys of a point and a small kind (0 to 255) to numbers, from which a key can also be taken
// out again: it holds only the keys in use at one time, however many come and go. Points match as in
// PointSet, and only under the same kind.
class PointKeyTable {
public:
    static constexpr std::size_t kAbsent = std::size_t(-1);

    // The position of the key PointEqual to p under `kind`, or kAbsent.
    std::size_t find(const Point& p, std::uint8_t kind) const;
    std::uint32_t value(std::size_t at) const { return entries_[at].value; }
    // Stores `value` under (p, kind), which must not be stored yet.
    void insert(const Point& p, std::uint8_t kind, std::uint32_t value);
    // Takes out the key at a position that find gave (positions found before no longer hold).
    void erase(std::size_t at);
    std::size_t size() const { return count_; }
    // Takes out every key and gives back the table's room.
    void clear();

private:
    struct Entry {
        Point key;
        std::uint32_t kind = 0;
        std::uint32_t value = kEmpty;
    };
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

    std::size_t Home(const Point& p, std::uint32_t kind) const;
    void Place(const Entry& entry);
    void Rehash(std::size_t size);

    PointArray<Entry> entries_;  // a power of two in size, at most half full; linear probing
    std::size_t count_ = 0;
};

// Points held elsewhere, each under a number below 2^31 that the holder gives out: a PointGrid can store
// the number in place of a copy of the point. The holder may keep the point itself or work it out from
// what it keeps.
class PointSource {
public:
    virtual Point PointAt(std::uint32_t ref) const = 0;

protected:
    ~PointSource() = default;
};

// A set of points over a region, bucketed by a grid of square cells in row order, so that points near
// each other are stored near each other: growth that works along a front looks them up without leaving
// the cache. Points may lie outside the region (they share its border cells). Equality as in PointSet.
class PointGrid {
public:
    // A grid of 256 cells along the region's longer side.
    explicit PointGrid(const Rect& region, const PointSource* source = nullptr);
    // Cells of about `cell` on a side (never fewer than one per side, nor more than 2^22 in all).
    // Points inserted by reference are looked up in `source`.
    PointGrid(const Rect& region, double cell, const PointSource* source = nullptr);

    // Adds the point unless a stored point is PointEqual to it; true when it was added.
    bool insert(const Point& p);
    // The same for the point that the source holds under `ref` (p is that point, to rounding): the grid
    // keeps only the number, and the source must hold the point there as long as the grid is used.
    bool insert(const Point& p, std::uint32_t ref);
    bool contains(const Point& p) const;
    std::size_t size() const { return entries_.size(); }
    // Room for n points, `copies` of them inserted as copies (all of them when not given).
    void reserve(std::size_t n, std::size_t copies = std::size_t(-1));

private:
    static constexpr std::uint32_t kEnd = 0xFFFFFFFF;
    static constexpr std::uint32_t kCopy = 0x80000000;  // set on the number of a copy held by the grid

    struct Entry {
        std::uint32_t next;  // the point stored before it in its cell, or kEnd
        std::uint32_t ref;   // a number in the source, or kCopy and the copy's place in points_
    };

    std::size_t ColumnOf(double x) const;
    std::size_t RowOf(double y) const;
    Point At(const Entry& entry) const
    {
        return entry.ref & kCopy ? points_[entry.ref & ~kCopy] : source_->PointAt(entry.ref);
    }
    void Add(const Point& p, std::uint32_t ref);

    double left_, top_, cellWidth_, cellHeight_;
    std::size_t columns_, rows_;
    const PointSource* source_ = nullptr;
    PointArray<std::uint32_t> heads_;  // per cell: its most recent point, or kEnd
    PointArray<Entry> entries_;         // per point, in the order of insertion
    PointArray<Point> points_;          // the copies
};

// A multimap from a point key to values. The values of one key form a run in the order in which they were
// inserted; runs come in the order in which their keys were first inserted. Values stay where they were
// inserted, each linked to the next value of its key, so that no second copy of them is ever made.
template <class V>
class PointMultimap {
public:
    void insert(const Point& key, V value)
    {
        const std::uint32_t number = keys_.add(key);
        const auto at = static_cast<std::uint32_t>(values_.size());
        if (number == runs_.size()) {
            runs_.push_back({at, at, 1});
        } else {
            next_[runs_[number].last] = at;
            runs_[number].last = at;
            ++runs_[number].count;
        }
        values_.push_back(std::move(value));
        next_.push_back(kEnd);
    }

    std::size_t size() const { return values_.size(); }
    std::size_t keyCount() const { return keys_.size(); }
    // Room for `values` values under `keys` keys.
    void reserve(std::size_t values, std::size_t keys)
    {
        keys_.reserve(keys);
        runs_.reserve(keys);
        values_.reserve(values);
        next_.reserve(values);
    }

    // The run of `key` (empty when the key is absent); its first element is the first value inserted.
    // The run is a copy, valid until the next call of find or ForEachRun that finds a run.
    std::span<V> find(const Point& key)
    {
        const auto number = keys_.indexOf(key);
        if (!number) return {};
        return Gather(*number);
    }

    // How many keys have a run whose length `counts` holds for.
    template <class Counts>
    std::size_t CountRuns(Counts&& counts) const
    {
        std::size_t n = 0;
        for (const Run& run : runs_) n += counts(static_cast<std::size_t>(run.count)) ? 1 : 0;
        return n;
    }

    // Calls visit(key, run) for every key, runs in order of first insertion (each run a copy, as in find).
    template <class Visit>
    void ForEachRun(Visit&& visit)
    {
        const auto& keys = keys_.points();
        for (std::uint32_t number = 0; number < keys.size(); ++number) visit(keys[number], Gather(number));
    }

private:
    static constexpr std::uint32_t kEnd = 0xFFFFFFFF;

    struct Run {
        std::uint32_t first;
        std::uint32_t last;
        std::uint32_t count;
    };

    std::span<V> Gather(std::uint32_t number)
    {
        run_.clear();
        run_.reserve(runs_[number].count);
        for (std::uint32_t at = runs_[number].first; at != kEnd; at = next_[at]) run_.push_back(values_[at]);
        return run_;
    }

    PointSet keys_;
    PointArray<Run> runs_;              // per key number: its first and last value, and how many
    PointArray<V> values_;              // in insertion order
    PointArray<std::uint32_t> next_;    // the next value of the same key, or kEnd
    PointArray<V> run_;                 // the run last gathered
};

}  // namespace penrose
