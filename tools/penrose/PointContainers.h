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
    const std::vector<Point>& points() const { return points_; }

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

    std::vector<Slot> slots_;  // a power of two in size, at most half full
    std::vector<Point> points_;
};

// A multimap from a point key to values. The values of one key form a run in the order in which they were
// inserted; runs come in the order in which their keys were first inserted.
template <class V>
class PointMultimap {
public:
    void insert(const Point& key, V value)
    {
        keyOf_.push_back(keys_.add(key));
        values_.push_back(std::move(value));
        grouped_ = false;
    }

    std::size_t size() const { return values_.size(); }
    std::size_t keyCount() const { return keys_.size(); }

    // The run of `key` (empty when the key is absent); its first element is the first value inserted.
    std::span<V> find(const Point& key)
    {
        const auto number = keys_.indexOf(key);
        if (!number) return {};
        Group();
        return Run(*number);
    }

    // Calls visit(key, run) for every key, runs in order of first insertion.
    template <class Visit>
    void ForEachRun(Visit&& visit)
    {
        Group();
        const auto& keys = keys_.points();
        for (std::uint32_t number = 0; number < keys.size(); ++number) visit(keys[number], Run(number));
    }

private:
    std::span<V> Run(std::uint32_t number)
    {
        return {values_.data() + offsets_[number], values_.data() + offsets_[number + 1]};
    }

    // A stable counting sort by key number: runs adjacent, insertion order kept within each run.
    void Group()
    {
        if (grouped_) return;
        const std::size_t keys = keys_.size();
        offsets_.assign(keys + 1, 0);
        for (std::uint32_t k : keyOf_) ++offsets_[k + 1];
        for (std::size_t k = 0; k < keys; ++k) offsets_[k + 1] += offsets_[k];
        std::vector<std::size_t> next(offsets_.begin(), offsets_.end() - 1);
        std::vector<V> sorted(values_.size());
        std::vector<std::uint32_t> sortedKeys(values_.size());
        for (std::size_t i = 0; i < values_.size(); ++i) {
            const std::size_t to = next[keyOf_[i]]++;
            sorted[to] = std::move(values_[i]);
            sortedKeys[to] = keyOf_[i];
        }
        values_ = std::move(sorted);
        keyOf_ = std::move(sortedKeys);
        grouped_ = true;
    }

    PointSet keys_;
    std::vector<std::uint32_t> keyOf_;  // key number of each value
    std::vector<V> values_;
    std::vector<std::size_t> offsets_;  // run of key k: values_[offsets_[k], offsets_[k + 1])
    bool grouped_ = false;
};

}  // namespace penrose
